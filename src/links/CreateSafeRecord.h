#pragma once

// The "Create Access-Restricted URL" window for one history record: its model, filled with the
// record's name and when it was uploaded, and its picture (the record's preview, 64 points).

#include "store/Upload.h"

#include <QImage>
#include <QString>
#include <memory>

namespace sv {

class CreateSafeViewModel;

namespace createsaferecord {

// `timePhrase`: when the record was uploaded, as a relative phrase ("2 hours ago").
CreateSafeViewModel* model(const std::shared_ptr<Upload>& upload, const QString& timePhrase);
// Null without a preview (the window shows the file's icon then).
QImage picture(const Upload* upload);

} // namespace createsaferecord
} // namespace sv

#pragma once

// What other applications hand over to be uploaded (the D-Bus interface's UploadText and
// UploadFiles, the desktop's file-manager actions): a text becomes a text file in the support
// folder, files are uploaded the first now and the rest queued, or as one archive when
// `zipMultipleFiles` is on.

#include <QString>
#include <QStringList>

namespace sv {

class VXServicesProvider {
public:
    VXServicesProvider() = delete;

    // Main thread. Empty text does nothing.
    static void uploadTextFromServicesMenu(const QString& text);
    static void uploadFileFromServicesMenu(const QStringList& paths);
};

} // namespace sv

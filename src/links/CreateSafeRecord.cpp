#include "links/CreateSafeRecord.h"

#include "links/CreateSafeViewModel.h"

namespace sv::createsaferecord {

CreateSafeViewModel* model(const std::shared_ptr<Upload>& upload, const QString& timePhrase) {
    auto* made = new CreateSafeViewModel(upload, upload ? upload->directUrl : QString());
    made->setUp(upload ? upload->originalFilename : QString(), timePhrase);
    return made;
}

QImage picture(const Upload* upload) {
    QImage preview;
    if (!upload || upload->previewImage.isEmpty() || !preview.loadFromData(upload->previewImage))
        return {};
    return preview.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace sv::createsaferecord

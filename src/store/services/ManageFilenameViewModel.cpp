#include "store/services/ManageFilenameViewModel.h"

#include "platform/NotificationCenter.h"

namespace sv {

ManageFilenameViewModel::ManageFilenameViewModel(QObject* parent)
    : ManageFilenameViewModel(ManageFilenameHelper::Stores::standard(), parent) {}

ManageFilenameViewModel::ManageFilenameViewModel(const ManageFilenameHelper::Stores& stores,
                                                 QObject* parent)
    : QObject(parent)
    , m_stores(stores) {}

void ManageFilenameViewModel::setPreviewFilename(const QString& name) {
    m_previewFilename = name;
    Q_EMIT previewFilenameChanged();
}

void ManageFilenameViewModel::setPreviewFilenameCapture(const QString& name) {
    m_previewFilenameCapture = name;
    Q_EMIT previewFilenameCaptureChanged();
}

void ManageFilenameViewModel::refreshPreviews(const std::optional<QString>& config,
                                              const std::optional<QString>& captureConfig) {
    if (config)
        m_cachedConfig = config;
    if (captureConfig)
        m_cachedCaptureConfig = captureConfig;
    setPreviewFilename(ManageFilenameHelper::processFilename(
        kSampleName, m_cachedConfig.value_or(QString()), QString(), false, std::nullopt, m_stores));
    setPreviewFilenameCapture(ManageFilenameHelper::processFilename(
        kSampleCaptureName, m_cachedCaptureConfig.value_or(QString()), QString(), false,
        std::nullopt, m_stores));
}

void ManageFilenameViewModel::closeEditor() {
    NotificationCenter::defaultCenter().post(kCloseNotification);
}

} // namespace sv

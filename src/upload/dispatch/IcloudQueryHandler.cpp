#include "upload/dispatch/IcloudQueryHandler.h"

#include "platform/Log.h"

#include <QFileInfo>

namespace sv {

IcloudQueryHandler& IcloudQueryHandler::shared() {
    static IcloudQueryHandler handler;
    return handler;
}

void IcloudQueryHandler::observeQueries() {
    if (m_observing)
        return;
    m_observing = true;
    for (const QString& name : {kMetadataQueryDidFinishGathering, kMetadataQueryDidUpdate})
        NotificationCenter::defaultCenter().addObserver(
            name, [this](const Notification& n) { queryUpdated(n); });
}

void IcloudQueryHandler::queryUpdated(const Notification& notification) {
    SV_LOG_DEBUG(QStringLiteral("Notitication for queryUpdated: %1").arg(notification.name));
    const auto query = m_query;
    if (!query)
        return;
    for (const MetadataItem& item : query->results()) {
        SV_LOG_DEBUG(QStringLiteral("Update %1: %2 %3 %4 %5")
                         .arg(item.url)
                         .arg(int(item.isUploaded))
                         .arg(int(item.isUploading))
                         .arg(item.percentUploaded)
                         .arg(item.uploadingError));
        if (!QFileInfo::exists(item.url)) {
            SV_LOG_INFO(
                QStringLiteral("Ignoring update for %1 since does not exist").arg(item.url));
            continue;
        }
        if (item.isUploaded && item.percentUploaded == 100 && m_upload) {
            // Cleared first: the finish may start another upload that sets its own.
            auto upload = std::exchange(m_upload, nullptr);
            upload->finishiCloudUpdateWithURL(item.url);
        } else if (item.isUploading && item.percentUploaded <= 99 && m_upload) {
            m_upload->progressiCloudUpdateWithUrl(item.url, item.percentUploaded);
        }
    }
}

} // namespace sv

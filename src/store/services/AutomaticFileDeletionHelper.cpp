#include "store/services/AutomaticFileDeletionHelper.h"

#include "platform/Log.h"
#include "store/HistoryStore.h"
#include "store/services/AppLogging.h"

#include <QDateTime>
#include <algorithm>

namespace sv {

namespace {
void saveOrLog(HistoryStore& store) {
    if (const Status saved = store.save(); !saved)
        SV_LOG_ERROR(QStringLiteral("Could not save the automatic deletion: %1")
                         .arg(saved.error().toString()));
}
} // namespace

std::optional<AutomaticFileDeletionType> automaticFileDeletionType(qint64 rawValue) {
    if (rawValue == 1 || rawValue == 2)
        return static_cast<AutomaticFileDeletionType>(rawValue);
    return std::nullopt;
}

QList<HistoryStore::UploadPtr>
AutomaticFileDeletionHelper::getAutomaticDeletions(HistoryStore& store) {
    return store.uploadHistoryWithAutoDeletionUploads();
}

QList<HistoryStore::UploadPtr>
AutomaticFileDeletionHelper::getExpiredAutomaticDeletions(HistoryStore& store,
                                                          const QDateTime& now) {
    return store.uploadHistoryWithExpiredUploads(now);
}

void AutomaticFileDeletionHelper::addAutomaticDeletionForUpload(HistoryStore& store,
                                                                const QString& identifier,
                                                                qint64 type, qint64 days) {
    if (auto upload = store.uploadById(identifier)) {
        days = std::clamp(days, -kMaximumDays, kMaximumDays);
        upload->autodeleteDate = QDateTime::currentDateTimeUtc().addSecs(days * 86400);
        upload->autodeleteType = type;
    }
    saveOrLog(store);
    AppLogging::shared().track(QStringLiteral("automatic_deletion"));
}

void AutomaticFileDeletionHelper::removeAutomaticDeletionForUpload(HistoryStore& store,
                                                                   const QString& identifier) {
    if (auto upload = store.uploadById(identifier)) {
        upload->autodeleteDate = QDateTime();
        upload->autodeleteType = 0;
    }
    saveOrLog(store);
}

} // namespace sv

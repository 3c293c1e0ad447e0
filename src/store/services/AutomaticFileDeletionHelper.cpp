#include "store/services/AutomaticFileDeletionHelper.h"

#include "platform/Log.h"
#include "store/HistoryStore.h"
#include "store/services/AppLogging.h"

#include <QDateTime>

namespace sv {

namespace {
void saveOrLog(HistoryStore& store) {
    if (const Status saved = store.save(); !saved)
        SV_LOG_ERROR(QStringLiteral("Could not save the automatic deletion: %1").arg(saved.error().toString()));
}
} // namespace

void AutomaticFileDeletionHelper::addAutomaticDeletionForUpload(HistoryStore& store,
                                                                const QString& identifier,
                                                                qint64 type, qint64 days) {
    if (auto upload = store.uploadById(identifier)) {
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

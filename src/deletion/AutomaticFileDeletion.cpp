#include "deletion/AutomaticFileDeletion.h"

#include "deletion/AutomaticDeletionTexts.h"
#include "deletion/VXUpload.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "store/ActivityLog.h"
#include "store/VXCoreDataService.h"
#include "store/services/AutomaticFileDeletionHelper.h"
#include "store/services/NotificationHelper.h"
#include "upload/UploadEnvironment.h"

namespace sv {

struct AutomaticFileDeletion::Pass {
    QList<HistoryStore::UploadPtr> due;
    // Due records another device uploaded; deleted here only once the user confirmed.
    QList<HistoryStore::UploadPtr> synced;
    bool confirmed = false;
    qsizetype index = 0;
    int deletedFromServer = 0;
    bool online = true;
    std::function<void(int)> done;
};

AutomaticFileDeletion& AutomaticFileDeletion::shared() {
    static AutomaticFileDeletion* pass =
        new AutomaticFileDeletion(VXCoreDataService::historyStore());
    return *pass;
}

AutomaticFileDeletion::AutomaticFileDeletion(HistoryStore& store, Options options)
    : m_store(store)
    , m_options(std::move(options))
    , m_alive(std::make_shared<bool>(true)) {}

AutomaticFileDeletion::~AutomaticFileDeletion() {
    *m_alive = false;
}

void AutomaticFileDeletion::setOptions(Options options) {
    m_options = std::move(options);
}

bool AutomaticFileDeletion::isRunning() const {
    return m_running != nullptr;
}

QString AutomaticFileDeletion::notificationBody(int count) {
    if (count == 1)
        return QStringLiteral("1 file has been automatically deleted because they expired.");
    return QStringLiteral("%1 files have been automatically deleted because they expired.")
        .arg(count);
}

void AutomaticFileDeletion::removeFromHistory(HistoryStore& store,
                                              const HistoryStore::UploadPtr& upload) {
    const QString name = upload->originalFilename;
    store.deleteUpload(upload);
    if (const Status saved = store.save(); !saved)
        SV_LOG_ERROR(QStringLiteral("Could not remove %1 from the history: %2")
                         .arg(name, saved.error().toString()));
    ActivityLog::sharedInstance().addEventWithDate(
        QDateTime::currentDateTimeUtc(), 4,
        QStringLiteral("%1 has been automatically deleted from history").arg(name));
    auto& center = NotificationCenter::defaultCenter();
    center.post(notes::uploadEndDone);
    center.post(notes::reloadHistory);
}

bool AutomaticFileDeletion::automaticFileDeletion(std::function<void(int)> done) {
    if (m_running) {
        SV_LOG_INFO(QStringLiteral("Automatic file deletions: a pass is still running, skipped"));
        return false;
    }
    const QDateTime now = m_options.clock ? m_options.clock() : QDateTime::currentDateTimeUtc();
    auto pass = std::make_shared<Pass>();
    pass->due = AutomaticFileDeletionHelper::getExpiredAutomaticDeletions(m_store, now);
    if (m_options.online) {
        pass->online = m_options.online();
    } else {
        auto environment = UploadEnvironment::shared();
        pass->online = environment ? environment->internetConnection() : true;
    }
    pass->done = std::move(done);
    SV_LOG_INFO(QStringLiteral("Automatic file deletions: found %1 deletion candidates")
                    .arg(pass->due.size()));
    m_running = pass;
    next(pass);
    return true;
}

void AutomaticFileDeletion::next(const std::shared_ptr<Pass>& pass) {
    // Each record continues on a later turn of the main loop, so a long pass never holds it.
    auto alive = m_alive;
    auto proceed = [this, pass, alive] {
        dispatch::main([this, pass, alive] {
            if (*alive)
                next(pass);
        });
    };
    if (pass->index >= pass->due.size()) {
        finish(pass);
        return;
    }
    const HistoryStore::UploadPtr upload = pass->due.at(pass->index++);
    const QString identifier = upload->identifier;
    SV_LOG_INFO(QStringLiteral("Candidate: %1, expired on %2, deletion type %3")
                    .arg(identifier, upload->autodeleteDate.toString(Qt::ISODate))
                    .arg(upload->autodeleteType));
    SV_LOG_INFO(
        QStringLiteral("Found upload: %1 -> %2").arg(upload->originalFilename, upload->url));

    switch (
        automaticFileDeletionType(upload->autodeleteType).value_or(AutomaticFileDeletionType{0})) {
    case AutomaticFileDeletionType::serverAndHistory: {
        // A record that another device brought (or moved) is deleted from its server by the
        // device that made the upload; here it waits, as it is, for that deletion to arrive.
        if (const QString device = m_store.arrivalDevice(identifier);
            !device.isEmpty() && !pass->confirmed) {
            SV_LOG_INFO(QStringLiteral("Skipping, %1 was uploaded on another device (%2), which "
                                       "deletes it from the server")
                            .arg(upload->originalFilename, device));
            if (pass->online && !m_kept.contains(identifier))
                pass->synced.append(upload);
            proceed();
            return;
        }
        SV_LOG_INFO(QStringLiteral("Deleting upload from history and server…"));
        if (!pass->online) {
            SV_LOG_INFO(QStringLiteral("Skipping, no internet connection…"));
            proceed();
            return;
        }
        auto wrapper = std::make_shared<VXUpload>(m_store, upload);
        wrapper->setOmitDeletionNotification(true);
        wrapper->deleteFromServer(true, [this, pass, alive, upload, identifier, wrapper,
                                         proceed](const DeletionOutcome& outcome) {
            if (!*alive)
                return;
            if (outcome.removeFromHistory) {
                SV_LOG_INFO(QStringLiteral("Deleted %1 from server").arg(upload->originalFilename));
                removeFromHistory(m_store, upload);
                ++pass->deletedFromServer;
            } else {
                SV_LOG_ERROR(
                    QStringLiteral(
                        "Failed to delete %1 from server, and wants to keep in local history")
                        .arg(upload->originalFilename));
            }
            // A failed server deletion is not tried again.
            AutomaticFileDeletionHelper::removeAutomaticDeletionForUpload(m_store, identifier);
            proceed();
        });
        return;
    }
    case AutomaticFileDeletionType::historyOnly:
        SV_LOG_INFO(QStringLiteral("Deleting upload from history, keeping file on server…"));
        removeFromHistory(m_store, upload);
        AutomaticFileDeletionHelper::removeAutomaticDeletionForUpload(m_store, identifier);
        break;
    default:
        AutomaticFileDeletionHelper::removeAutomaticDeletionForUpload(m_store, identifier);
        break;
    }
    proceed();
}

void AutomaticFileDeletion::askAboutSynced(const std::shared_ptr<Pass>& pass) {
    QStringList names;
    for (const HistoryStore::UploadPtr& upload : std::as_const(pass->synced))
        names << upload->originalFilename;
    Alert alert;
    alert.identifier = QStringLiteral("autodelete.synced");
    alert.title = autodeletiontexts::syncedDueTitle();
    alert.text = autodeletiontexts::syncedDueText(names);
    alert.buttons = {autodeletiontexts::deleteButton(), autodeletiontexts::keepButton()};
    // Unseen or unanswered, nothing is deleted.
    alert.defaultButton = 1;
    auto alive = m_alive;
    AlertService::shared()->show(alert, [this, pass, alive](const AlertResponse& response) {
        if (!*alive)
            return;
        if (response.buttonIndex != 0) {
            // Asked once per record while the application runs; the other device still deletes.
            for (const HistoryStore::UploadPtr& upload : std::as_const(pass->synced))
                m_kept.insert(upload->identifier);
            pass->synced.clear();
            return finish(pass);
        }
        pass->due = std::exchange(pass->synced, {});
        pass->index = 0;
        pass->confirmed = true;
        next(pass);
    });
}

void AutomaticFileDeletion::finish(const std::shared_ptr<Pass>& pass) {
    if (!pass->synced.isEmpty() && AlertService::shared())
        return askAboutSynced(pass);
    if (pass->deletedFromServer > 0)
        NotificationHelper::notifyWithTitle(QStringLiteral("Files Automatically Deleted"),
                                            notificationBody(pass->deletedFromServer));
    m_running.reset();
    if (pass->done)
        pass->done(pass->deletedFromServer);
}

} // namespace sv

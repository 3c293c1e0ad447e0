// svtool sync …: the settings and landing-page synchronisation through the sync folder, as the
// Sync and Landing Page pages run it (alerts answered from $SV_ALERT_ANSWERS), the choice of the
// folder, the store as read, and the history synchronisation: its opt-out switch, a pass (as
// the application runs one, its set-up first), its state and leaving it.
#include "Command.h"
#include "HistoryJson.h"
#include "Json.h"
#include "ToolAlerts.h"
#include "app/AppStartup.h"
#include "app/LandingPageSync.h"
#include "app/SettingsSync.h"
#include "app/VXAppDelegate.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"
#include "store/HistoryStore.h"
#include "store/sync/HistorySync.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral(
    "usage: sync folder [DIR] | push-settings | load-settings | push-lp [SLOT] | load-lp [SLOT] | "
    "kv [--json] | opt-out [yes|no] | pass | status [--json] | reset");

// Runs one operation to its end (its alerts answered on the way); 0 unless it failed.
int runOperation(const std::function<void(SettingsSync::Done)>& start) {
    AlertService::setShared(std::make_shared<ToolAlertService>());
    std::optional<SyncOutcome> outcome;
    start([&outcome](SyncOutcome o) {
        outcome = o;
        QCoreApplication::quit();
    });
    if (!outcome)
        QCoreApplication::exec();
    if (outcome == SyncOutcome::Cancelled)
        print(QStringLiteral("cancelled"));
    return outcome == SyncOutcome::Failed || !outcome ? 1 : 0;
}

std::optional<quint64> slotFrom(const Args& args) {
    if (args.positional.size() < 2)
        return 0;
    bool ok = false;
    const quint64 slot = args.positional.at(1).toULongLong(&ok);
    if (!ok || args.positional.at(1).startsWith(QLatin1Char('+')))
        return std::nullopt;
    return slot;
}

int folder(const Args& args) {
    SyncFolder& sync = SyncFolder::shared();
    if (args.positional.size() == 2) {
        if (const Status set = sync.setFolder(args.positional.at(1)); !set)
            return fail(set.error().message);
        print(*sync.folder());
        return 0;
    }
    if (const auto root = sync.folder()) {
        print(*root);
        return 0;
    }
    const QString chosen = UserDefaults::standard().stringForKey(SyncFolder::kFolderKey);
    return fail(
        chosen.isEmpty()
            ? QStringLiteral("no sync folder is set")
            : QStringLiteral("the sync folder %1 does not exist or cannot be written").arg(chosen));
}

int kv(const Args& args) {
    const Result<Dict> values = SyncFolder::shared().values();
    if (!values)
        return fail(values.error().message);
    if (args.json) {
        printJson(toJson(*values));
        return 0;
    }
    // One line a key: strings as they are, everything else as compact JSON.
    for (auto it = values->cbegin(); it != values->cend(); ++it) {
        const QJsonValue value = toJson(it.value());
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        print(it.key() + QStringLiteral(" = ") +
              (value.isString() ? value.toString()
                                : QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2))));
    }
    return 0;
}

int optOut(const Args& args) {
    if (args.positional.size() == 2) {
        const QString answer = args.positional.at(1).toLower();
        if (answer != QLatin1String("yes") && answer != QLatin1String("no"))
            return fail(kUsage);
        VXAppDelegate::sync_optOut(answer == QLatin1String("yes"));
    }
    print(VXAppDelegate::sync_isOptedOut() ? QStringLiteral("yes") : QStringLiteral("no"));
    return 0;
}

int historyPass() {
    HistoryStore& store = openedHistoryStore();
    if (!store.isOpen())
        return fail(QStringLiteral("the upload history %1 cannot be opened (details in the log)")
                        .arg(store.path()));
    HistorySync sync(store, SyncFolder::shared(), UserDefaults::standard());
    sync.setUpCoreData();
    std::optional<SyncPassOutcome> outcome;
    sync.sync_synchronize([&outcome](SyncPassOutcome o) {
        outcome = o;
        // After what the pass posted on the main queue ("syncDone").
        dispatch::main([] { QCoreApplication::quit(); });
    });
    if (!outcome)
        QCoreApplication::exec();
    switch (*outcome) {
    case SyncPassOutcome::NoEnsemble:
        print(QStringLiteral("opted out"));
        return 0;
    case SyncPassOutcome::NoFolder:
        print(QStringLiteral("no sync folder is set"));
        return 0;
    case SyncPassOutcome::Leeched:
        print(QStringLiteral("joined"));
        return 0;
    case SyncPassOutcome::Merged:
        print(QStringLiteral("merged"));
        return 0;
    case SyncPassOutcome::LeechFailed:
    case SyncPassOutcome::MergeFailed:
        break;
    }
    if (const auto& error = sync.lastPassError())
        return fail(
            QStringLiteral("the history could not be synchronized: %1").arg(error->message));
    return fail(QStringLiteral("the history could not be synchronized (details in the log files "
                               "in %1)")
                    .arg(paths::logFolder()));
}

int historyStatus(const Args& args) {
    if (!openedHistoryStore().isOpen())
        return fail(QStringLiteral("the upload history cannot be opened (details in the log)"));
    const PersistentStoreEnsemble ensemble(
        HistorySync::kEnsembleIdentifier, openedHistoryStore().path(),
        std::make_shared<SyncFolderFileSystem>(SyncFolder::shared()));
    const Result<EnsembleStatus> status = ensemble.status();
    if (!status)
        return fail(status.error().message);
    QJsonObject applied;
    for (auto it = status->lastApplied.cbegin(); it != status->lastApplied.cend(); ++it)
        applied.insert(it.key(), it.value());
    if (args.json) {
        printJson(QJsonObject{{QStringLiteral("joined"), status->joined},
                              {QStringLiteral("device"), status->device},
                              {QStringLiteral("ownFiles"), status->ownFiles},
                              {QStringLiteral("lastApplied"), applied}});
        return 0;
    }
    print(QStringLiteral("joined: %1")
              .arg(status->joined ? QStringLiteral("yes") : QStringLiteral("no")));
    print(QStringLiteral("device: %1").arg(status->device));
    print(QStringLiteral("own files: %1").arg(status->ownFiles));
    for (auto it = status->lastApplied.cbegin(); it != status->lastApplied.cend(); ++it)
        print(QStringLiteral("applied from %1: up to %2").arg(it.key()).arg(it.value()));
    return 0;
}

int historyReset() {
    if (!openedHistoryStore().isOpen())
        return fail(QStringLiteral("the upload history cannot be opened (details in the log)"));
    PersistentStoreEnsemble ensemble(HistorySync::kEnsembleIdentifier, openedHistoryStore().path(),
                                     std::make_shared<SyncFolderFileSystem>(SyncFolder::shared()));
    if (const Status left = ensemble.deleech(); !left)
        return fail(left.error().message);
    print(QStringLiteral("left"));
    return 0;
}

int sync(const Args& args) {
    const QString verb = args.positional.value(0);
    const qsizetype count = args.positional.size();
    if (verb == QLatin1String("folder") && count <= 2)
        return folder(args);
    if (verb == QLatin1String("kv") && count == 1)
        return kv(args);
    if (verb == QLatin1String("opt-out") && count <= 2)
        return optOut(args);
    if (verb == QLatin1String("pass") && count == 1)
        return historyPass();
    if (verb == QLatin1String("status") && count == 1)
        return historyStatus(args);
    if (verb == QLatin1String("reset") && count == 1)
        return historyReset();
    if ((verb == QLatin1String("push-settings") || verb == QLatin1String("load-settings")) &&
        count == 1) {
        if (!openSecureStore())
            return 1;
        // The registered defaults travel as the application has them.
        AppStartup::registerDefaults();
        SettingsSync settings(SyncFolder::shared(), SecureDefaults::standard());
        if (verb == QLatin1String("push-settings"))
            return runOperation([&](SettingsSync::Done done) { settings.syncUserDefaults(done); });
        return runOperation([&](SettingsSync::Done done) { settings.loadUserDefaults(done); });
    }
    if ((verb == QLatin1String("push-lp") || verb == QLatin1String("load-lp")) && count <= 2) {
        const auto slot = slotFrom(args);
        if (!slot)
            return fail(QStringLiteral("SLOT must be a design number from 0"));
        LandingPageSync pages(SyncFolder::shared());
        if (verb == QLatin1String("push-lp"))
            return runOperation(
                [&](SettingsSync::Done done) { pages.syncLandingPage(*slot, done); });
        return runOperation([&](SettingsSync::Done done) { pages.loadLandingPage(*slot, done); });
    }
    return fail(kUsage);
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("sync"),
                QStringLiteral("sync folder [DIR] | push-settings | load-settings | push-lp [SLOT] "
                               "| load-lp [SLOT] | kv [--json] | opt-out [yes|no] | pass | status "
                               "[--json] | reset: the settings, landing-page and history "
                               "synchronisation through the sync folder (alerts answered from "
                               "$SV_ALERT_ANSWERS)"),
                {}, sync);

} // namespace sv::tool

// svtool sync …: the settings and landing-page synchronisation through the sync folder, as the
// Sync and Landing Page pages run it (alerts answered from $SV_ALERT_ANSWERS), the choice of the
// folder, the store as read, and the history synchronisation's opt-out switch.
#include "Command.h"
#include "Json.h"
#include "ToolAlerts.h"
#include "app/AppStartup.h"
#include "app/LandingPageSync.h"
#include "app/SettingsSync.h"
#include "app/VXAppDelegate.h"
#include "platform/SecureDefaults.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <optional>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral(
    "usage: sync folder [DIR] | push-settings | load-settings | push-lp [SLOT] | load-lp [SLOT] | "
    "kv [--json] | opt-out [yes|no]");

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

int sync(const Args& args) {
    const QString verb = args.positional.value(0);
    const qsizetype count = args.positional.size();
    if (verb == QLatin1String("folder") && count <= 2)
        return folder(args);
    if (verb == QLatin1String("kv") && count == 1)
        return kv(args);
    if (verb == QLatin1String("opt-out") && count <= 2)
        return optOut(args);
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
                               "| load-lp [SLOT] | kv [--json] | opt-out [yes|no]: the settings "
                               "and landing-page synchronisation through the sync folder (alerts "
                               "answered from $SV_ALERT_ANSWERS)"),
                {}, sync);

} // namespace sv::tool

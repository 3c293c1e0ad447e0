#include "app/entry/HotKeys.h"

#include "app/VXAppDelegate.h"
#include "app/entry/CaptureOperations.h"
#include "app/settings/SettingsPagesTexts.h"
#include "app/settings/SettingsShortcutsViewController.h"
#include "platform/Dispatch.h"
#include "platform/GlobalHotKeyMonitor.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Shortcut.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"
#include "store/services/NotificationHelper.h"

#include <QMap>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

namespace {

struct ActionBinding {
    const char* key;
    const char* log; // nullptr: no log line
    std::function<void()> action;
};

void post(const QString& name) {
    NotificationCenter::defaultCenter().post(name);
}

CaptureOperations& capture() {
    return CaptureOperations::shared();
}

const std::vector<ActionBinding>& bindings() {
    static const std::vector<ActionBinding> list = {
        {"pasteboardUploadShortcut", nullptr, [] { post(notes::uploadClipboard); }},
        // The file manager's selection needs no permission here: it is what was copied there.
        {"finderUploadShortcut", nullptr, [] { post(notes::uploadFinderSelection); }},
        {"screenRecordingShortcut", nullptr, [] { capture().toggleScreenRecording(); }},
        {"composeNoteShortcut", nullptr,
         [] {
             if (VXAppDelegate* delegate = VXAppDelegate::shared())
                 delegate->composeNote();
         }},
        {"importFromDeviceShortcut", nullptr, [] { capture().captureFromDevice(); }},
        {"captureSelectionShortcut", "capturing selection...",
         [] { capture().captureAndUploadScreenshot(true, false, false, false); }},
        {"captureCountdownShortcut", "capturing selection with countdown...",
         [] { capture().captureAndUploadScreenshot(true, false, false, true); }},
        {"captureWindowShortcut", "capturing window...",
         [] { capture().captureAndUploadScreenshot(false, true, false, false); }},
        {"capturePrettyShortcut", "capturing pretty...",
         [] { capture().captureAndUploadScreenshot(true, false, true, false); }},
        {"captureAnnotateShortcut", "capturing & annotating...",
         [] { capture().captureAndAnnotate(); }},
        {"captureScreenShortcut", "capturing screen...",
         [] { capture().captureAndUploadScreenshot(false, false, false, false); }},
        {"captureAndroidShortcut", "Android screenshot requested...",
         [] { capture().captureAndroidScreenshot(); }},
        {"captureiOSShortcut", "iOS screenshot requested...",
         [] { capture().captureiOSScreenshot(); }},
        {"readQrcodeFromClipboardShortcut", "Read QRcode content from clipboard...",
         [] { capture().readQrcodeFromClipboard(); }},
        {"showHistoryWindowShortcut", "Showing history window...",
         [] {
             if (VXAppDelegate* delegate = VXAppDelegate::shared())
                 delegate->openHistoryWindowNew();
         }},
    };
    return list;
}

std::optional<Shortcut> shortcutFrom(const QByteArray& data, const QString& owner) {
    if (data.isEmpty())
        return std::nullopt;
    auto shortcut = Shortcut::unarchive(data);
    if (!shortcut) {
        SV_LOG_ERROR(QStringLiteral("Unable to unarchive shortcut data: %1 (%2)")
                         .arg(shortcut.error().message, owner));
        return std::nullopt;
    }
    return shortcut->isValid() ? std::optional<Shortcut>(*shortcut) : std::nullopt;
}

// The action as the Shortcuts page names it ("Capture full screen").
QString actionDescription(const QString& key) {
    for (const SettingsShortcutsViewController::Row& row : SettingsShortcutsViewController::rows())
        if (row.key == key)
            return row.label.chopped(row.label.endsWith(QLatin1Char(':')) ? 1 : 0);
    return key;
}

// What each action key has registered now.
QMap<QString, Shortcut>& bound() {
    static QMap<QString, Shortcut> map;
    return map;
}

void bind(const ActionBinding& binding) {
    const QString key = QString::fromLatin1(binding.key);
    if (bound().contains(key))
        GlobalHotKeyMonitor::shared().unregisterShortcut(bound().take(key));
    const auto shortcut = shortcutFrom(UserDefaults::standard().object(key).toByteArray(), key);
    if (!shortcut)
        return;
    auto action = binding.action;
    const char* log = binding.log;
    GlobalHotKeyMonitor::shared().describe(*shortcut, key, actionDescription(key));
    Status registered = GlobalHotKeyMonitor::shared().registerShortcut(*shortcut, [action, log] {
        if (log)
            SV_LOG_INFO(QString::fromLatin1(log));
        action();
    });
    if (!registered) {
        SV_LOG_WARNING(QStringLiteral("The shortcut of %1 is not registered: %2")
                           .arg(key, registered.error().message));
        return;
    }
    bound().insert(key, *shortcut);
}

std::unique_ptr<ScopedObserver>& follower() {
    static std::unique_ptr<ScopedObserver> observer;
    return observer;
}

} // namespace

const QStringList& HotKeys::actionKeys() {
    static const QStringList keys = [] {
        QStringList k;
        for (const ActionBinding& b : bindings())
            k << QString::fromLatin1(b.key);
        return k;
    }();
    return keys;
}

void HotKeys::resetShortcutRegistration() {
    for (const ActionBinding& binding : bindings())
        bind(binding);
    // A shortcut recorded later takes effect at once.
    follower() =
        std::make_unique<ScopedObserver>(notes::UserDefaultsDidChange, [](const Notification& n) {
            const QString key = dict::getString(n.userInfo, QStringLiteral("key"));
            for (const ActionBinding& binding : bindings())
                if (key == QLatin1String(binding.key))
                    dispatch::mainOrNow([&binding] { bind(binding); });
        });
}

void HotKeys::registerConnectionShortcuts() {
    GlobalHotKeyMonitor& monitor = GlobalHotKeyMonitor::shared();
    const Dict connections = VXCoreDataService::sharedInstance().getConnections();
    for (auto it = connections.cbegin(); it != connections.cend(); ++it) {
        const Dict record = it.value().toMap();
        const QString key = dict::getString(record, QStringLiteral("key"));
        const QString name = dict::getString(record, QStringLiteral("name"));
        const auto shortcut =
            shortcutFrom(dict::getData(record, QStringLiteral("shortcutData")), name);
        if (!shortcut)
            continue;
        monitor.unregisterShortcut(*shortcut);
        monitor.describe(*shortcut, QStringLiteral("connection-") + key,
                         settingspagetexts::connectionShortcutDescription(name));
        Status registered = monitor.registerShortcut(
            *shortcut, [key, name] { connectionShortcutPressed(key, name); });
        if (!registered)
            SV_LOG_WARNING(QStringLiteral("The shortcut of the connection %1 is not registered: %2")
                               .arg(name, registered.error().message));
    }
    // Each record also under its own key.
    Status saved =
        VXCoreDataService::sharedInstance().updateConnections([](Dict& stored, QString&) -> Status {
            const Dict copy = stored;
            for (auto it = copy.cbegin(); it != copy.cend(); ++it) {
                const QString key = dict::getString(it.value().toMap(), QStringLiteral("key"));
                if (!key.isEmpty() && key != it.key())
                    stored.insert(key, it.value());
            }
            return {};
        });
    if (!saved)
        SV_LOG_ERROR(QStringLiteral("The connections could not be written back: %1")
                         .arg(saved.error().message));
}

void HotKeys::unregisterShortcutForConnection(const QString& key) {
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    if (auto shortcut = shortcutFrom(dict::getData(record, QStringLiteral("shortcutData")), key))
        GlobalHotKeyMonitor::shared().unregisterShortcut(*shortcut);
}

void HotKeys::connectionShortcutPressed(const QString& key, const QString& name) {
    VXCoreDataService& store = VXCoreDataService::sharedInstance();
    // svtool or a second instance may have deleted the connection since its shortcut was
    // registered: read the stored connections afresh, and never make a deleted one the default.
    store.invalidateCache();
    if (!store.hasConnectionWithKey(key)) {
        SV_LOG_INFO(QStringLiteral("The shortcut of the deleted connection %1 is ignored").arg(name));
        return;
    }
    if (store.activeConnectionKey() == key)
        return;
    if (Status set = store.setActiveConnection(key); !set) {
        SV_LOG_ERROR(QStringLiteral("The default connection could not be changed: %1")
                         .arg(set.error().message));
        return;
    }
    NotificationHelper::notifyWithTitle(
        QStringLiteral("Default Connection Changed"),
        QStringLiteral("%1 is now the default connection.").arg(name));
}

} // namespace sv

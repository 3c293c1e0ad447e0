#include "app/PopoverAppMenu.h"

#include "app/AppVersion.h"
#include "app/MakerAddresses.h"
#include "app/StatusMenuModel.h"
#include "app/VXAppDelegate.h"
#include "platform/AlertService.h"
#include "platform/BrowserService.h"
#include "platform/Dict.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Shortcut.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"
#include "upload/UploadKeys.h"

namespace sv {

namespace {

QString shortcutText(const QByteArray& data) {
    if (data.isEmpty())
        return {};
    const Result<Shortcut> shortcut = Shortcut::unarchive(data);
    if (!shortcut || !shortcut->isValid())
        return {};
    QString text = shortcut->text();
    text.replace(QStringLiteral("Super"), QStringLiteral("Meta"));
    return text;
}

MenuRow item(const char* name, const QString& title) {
    MenuRow row{QString::fromLatin1(name), title};
    // The stored shortcuts read afresh at every showing: a changed one shows at the next.
    row.keyEquivalent = StatusMenuModel::keyEquivalentFor(StatusMenuModel::shortcutKey(row.name));
    return row;
}

MenuRow connectionSubmenu() {
    MenuRow submenu{QStringLiteral("connections"), QStringLiteral("Default Connection")};
    const List connections =
        VXCoreDataService::sharedInstance().getConnectionsDictionaryCorrectlySorted();
    if (connections.isEmpty()) {
        MenuRow none{QStringLiteral("no-connections"), QStringLiteral("No connections available")};
        none.enabled = false;
        submenu.rows.push_back(none);
        return submenu;
    }
    const QString active = VXCoreDataService::sharedInstance().activeConnectionKey();
    for (const QVariant& entry : connections) {
        const Dict record = entry.toMap();
        const QString key = dict::getString(record, QStringLiteral("key"));
        MenuRow row{QString::fromLatin1(PopoverAppMenu::kConnectionPrefix) + key,
                    dict::getString(record, QStringLiteral("name"))};
        row.checkable = true;
        row.checked = key == active;
        row.keyEquivalent =
            shortcutText(record.value(QStringLiteral("shortcutData")).toByteArray());
        submenu.rows.push_back(row);
    }
    return submenu;
}

} // namespace

PopoverAppMenu::PopoverAppMenu(QObject* parent)
    : QObject(parent) {}

QString PopoverAppMenu::uploadingTitle() {
    return QStringLiteral("Unable to change provider right now");
}

std::vector<MenuRow> PopoverAppMenu::rows() {
    std::vector<MenuRow> out = {
        item("settings", QStringLiteral("Preferences")),
        connectionSubmenu(),
        {},
        item("history", QStringLiteral("Upload History")),
        item("activity-log", QStringLiteral("Activity Log")),
        item("diagnostics", QStringLiteral("Diagnostics")),
        {},
        item("whats-new", QStringLiteral("What's New")),
        item("help", QStringLiteral("Help")),
        item("community", QStringLiteral("Community")),
        item("tutorials", QStringLiteral("Tutorials")),
        item("feedback", QStringLiteral("Send Feedback…")),
        {},
        item("capture-fullscreen", QStringLiteral("Capture Fullscreen")),
        item("capture-window", QStringLiteral("Capture Window")),
        item("capture-countdown", QStringLiteral("Capture with 3s Countdown")),
        item("upload-file", QStringLiteral("Upload File…")),
        item("upload-clipboard", QStringLiteral("Upload from Clipboard")),
        item("read-qr", QStringLiteral("Read QR Code")),
        item("annotate-image", QStringLiteral("Annotate Image…")),
        {},
        item("about", QStringLiteral("About Skyvessel")),
        item("quit", QStringLiteral("Quit Skyvessel")),
    };
    for (MenuRow& row : out) {
        if (row.name == QLatin1String("read-qr"))
            row.toolTip =
                QStringLiteral("Read QR code from screen shot and copy its content to clipboard");
        else if (row.name == QLatin1String("annotate-image"))
            row.toolTip = QStringLiteral("Annotate existing image");
    }
    // The update entry, once, after its own separator, on a build that has an updater.
    if (!appversion::kHasUpdater)
        return out;
    out.insert(out.begin() + kUpdateIndex - 1, MenuRow{});
    out.insert(out.begin() + kUpdateIndex,
               item("check-updates", QStringLiteral("Check for Updates…")));
    return out;
}

const std::vector<QuickDialButton>& PopoverAppMenu::quickDialButtons() {
    return quickdial::buttons();
}

QStringList PopoverAppMenu::visibleQuickDialButtons() {
    return quickdial::visible();
}

bool PopoverAppMenu::trigger(const QString& name) {
    auto& center = NotificationCenter::defaultCenter();
    const QString prefix = QString::fromLatin1(kConnectionPrefix);
    if (name.startsWith(prefix)) {
        const QString key = name.mid(prefix.size());
        if (UserDefaults::standard().boolForKey(uploadkeys::isUploading)) {
            Alert alert;
            alert.identifier = QStringLiteral("popoverProviderChange");
            alert.title = uploadingTitle();
            alert.text = QStringLiteral("Skyvessel is currently uploading files. Please wait until "
                                        "all uploads are finished before you try to change the "
                                        "default connection.");
            alert.buttons = {QStringLiteral("OK")};
            AlertService::shared()->show(alert);
            return true;
        }
        // The entry names its connection by key: a list changed since the menu was built never
        // makes another connection the active one, and a connection gone changes nothing.
        bool known = false;
        for (const QVariant& entry :
             VXCoreDataService::sharedInstance().getConnectionsDictionaryCorrectlySorted())
            known = known || dict::getString(entry.toMap(), QStringLiteral("key")) == key;
        if (!known) {
            SV_LOG_WARNING(QStringLiteral("No connection %1 to make the default one").arg(key));
            return true;
        }
        if (Status set = VXCoreDataService::sharedInstance().setActiveConnection(key); !set) {
            SV_LOG_ERROR(QStringLiteral("The default connection could not be changed: %1")
                             .arg(set.error().message));
            return true;
        }
        center.post(notes::closePopover);
        return true;
    }
    if (name == QLatin1String("cancelRecording")) {
        center.post(notes::screenRecordingNotificationCancel);
    } else if (name == QLatin1String("restartRecording")) {
        center.post(notes::screenRecordingNotificationRestart);
    } else if (name == QLatin1String("endRecording")) {
        center.post(notes::screenRecordingNotificationEnd);
    } else if (name == QLatin1String("community") || name == QLatin1String("tutorials") ||
               name == QLatin1String("feedback") || name == QLatin1String("help")) {
        const QString url = name == QLatin1String("community") ? makeraddresses::reddit()
                            : name == QLatin1String("tutorials")
                                ? makeraddresses::website() + QStringLiteral("/tutorials")
                            : name == QLatin1String("feedback") ? makeraddresses::supportTicket()
                                                                : makeraddresses::knowledgeBase();
        if (Status opened = browser::openUrl(url); !opened)
            SV_LOG_ERROR(opened.error().message);
        center.post(notes::closePopover);
    } else if (name == QLatin1String("quit")) {
        Q_EMIT quitRequested();
    } else {
        if (name == QLatin1String("whats-new") || name == QLatin1String("check-updates"))
            center.post(notes::closePopover);
        // Everything else is an item of the status menu.
        if (VXAppDelegate* delegate = VXAppDelegate::shared())
            return delegate->statusMenu().trigger(name);
        StatusMenuModel menu;
        return menu.trigger(name);
    }
    return true;
}

} // namespace sv

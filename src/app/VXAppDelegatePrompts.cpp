// The launch-time prompts and one-time migrations of the delegate, and its answers to clicked
// user notifications.
#include "app/VXAppDelegate.h"

#include "links/VXLandingPageService.h"
#include "platform/Log.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "platform/UserNotificationCenter.h"
#include "store/services/AppLogging.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace sv {

namespace {

UserDefaults& defaults() {
    return UserDefaults::standard();
}

// The preferences of an earlier major version, where that version kept them under the home folder.
QString olderPreferencesPath(const QString& fileName) {
    return paths::home() + QStringLiteral("/Library/Preferences/") + fileName;
}

} // namespace

void VXAppDelegate::setUpEula() {
    if (defaults().boolForKey(QStringLiteral("hasAcceptedEula")))
        welcomeSkyvessel5();
    else
        showEulaWindow();
}

void VXAppDelegate::showEulaWindow() {
    m_eulaShown = m_windows.open(windows::eula);
}

void VXAppDelegate::eulaAccepted() {
    defaults().setBool(QStringLiteral("hasAcceptedEula"), true);
    welcomeSkyvessel5();
}

void VXAppDelegate::eulaWindowDismissed() {
    m_windows.dismiss(windows::eula);
    m_eulaShown = false;
}

void VXAppDelegate::welcomeSkyvessel5() {
    if (defaults().boolForKey(QStringLiteral("WelcomeSkyvessel5Seen")))
        return;
    defaults().setBool(QStringLiteral("WelcomeSkyvessel5Seen"), true);
    defaults().synchronize();
    importSkyvessel4Preferences();
    openWelcomeWindow();
}

void VXAppDelegate::importSkyvessel4Preferences() {
    if (defaults().boolForKey(QStringLiteral("Skyvessel4PreferencesImported")))
        return;
    defaults().setBool(QStringLiteral("Skyvessel4PreferencesImported"), true);
    defaults().synchronize();
    NotificationCenter::defaultCenter().post(notes::closePopover);
    QFile file(olderPreferencesPath(QStringLiteral("net.lumeno.Skyvessel4.plist")));
    const auto list = file.open(QIODevice::ReadOnly) ? plist::read(file.readAll())
                                                     : Result<QVariant>(makeError(QStringLiteral("plist"), 1, {}));
    if (!list || list->typeId() != QMetaType::QVariantMap) {
        SV_LOG_ERROR(QStringLiteral("Unable to import Skyvessel 4 preferences"));
        return;
    }
    SV_LOG_INFO(QStringLiteral("Importing Skyvessel 4 preferences"));
    const Dict pairs = list->toMap();
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        defaults().setObject(it.key(), it.value());
    defaults().synchronize();
}

void VXAppDelegate::landingPageUpgrade() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = documents + QStringLiteral("/Skyvessel-LandingPage.html");
    if (!QFile::exists(path) || defaults().boolForKey(QStringLiteral("legacyLandingPageImported")))
        return;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        VXLandingPageService::saveCustomLandingPage(QString::fromUtf8(file.readAll()));
        // Stand-in: landing-page sync with the maker's service is not built; nothing is sent.
    }
    defaults().setBool(QStringLiteral("legacyLandingPageImported"), true);
    defaults().synchronize();
}

void VXAppDelegate::checkForSkyvessel5App() {
    // Stand-in: no earlier major version was ever installed on this platform; nothing to offer.
}

void VXAppDelegate::handleNotificationAction(const QString& action, const Dict& userInfo) {
    if (action == QLatin1String("allowTracking")) {
        AppLogging::shared().setIsAllowed(true);
        return;
    }
    // Only a click on the notification itself, not one of its buttons.
    if (action != QLatin1String("default"))
        return;
    const QString url = dict::getString(userInfo, QStringLiteral("url"));
    if (!url.isEmpty())
        openUrl(url);
    else if (dict::getString(userInfo, QStringLiteral("action")) == QLatin1String("survey"))
        openSurveyWindow();
}

void VXAppDelegate::runNagNotifications() {
    if (defaults().boolForKey(QStringLiteral("hasAskedForAppTracking")) || AppLogging::shared().isAllowed())
        return;
    AppLogging::shared().track(QStringLiteral("ask_tracking"));
    UserNotificationRequest request;
    request.identifier = QStringLiteral("trackingRequest");
    request.title = QStringLiteral("Please help to improve Skyvessel!");
    request.body = QStringLiteral("Can Skyvessel send anonymous usage data to help the developer improve the app?");
    request.sound = true;
    request.actions = {QStringLiteral("allowTracking"), QStringLiteral("Allow")};
    UserNotificationCenter& center = UserNotificationCenter::current();
    const Status sent = center.add(request);
    if (sent) {
        SV_LOG_INFO(QStringLiteral("Sent request for tracking notification: %1").arg(request.identifier));
        defaults().setBool(QStringLiteral("hasAskedForAppTracking"), true);
    } else {
        SV_LOG_INFO(QStringLiteral("Sent request for tracking notification: %1").arg(sent.error().toString()));
    }
}

} // namespace sv

// The launch-time prompts and one-time migrations of the delegate, and its answers to clicked
// user notifications.
#include "app/VXAppDelegate.h"

#include "links/VXLandingPageService.h"
#include "platform/AlertService.h"
#include "platform/Log.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "platform/UserNotificationCenter.h"
#include "store/services/AppLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// A property list file whose top level is a dictionary; nothing for anything else.
std::optional<Dict> readPreferencesFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto list = plist::read(file.readAll());
    if (!list || list->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return list->toMap();
}

const QString kSkyvessel3FileName = QStringLiteral("net.lumeno.Skyvessel.plist");

void showAlert(const QString& identifier, const QString& title, const QString& text = {}) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    AlertService::shared()->show(alert);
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
    showWhatsNewAfterFirstWindows();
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
    const std::optional<Dict> pairs = readPreferencesFile(olderPreferencesPath(QStringLiteral("net.lumeno.Skyvessel4.plist")));
    if (!pairs) {
        SV_LOG_ERROR(QStringLiteral("Unable to import Skyvessel 4 preferences"));
        return;
    }
    SV_LOG_INFO(QStringLiteral("Importing Skyvessel 4 preferences"));
    for (auto it = pairs->cbegin(); it != pairs->cend(); ++it)
        defaults().setObject(it.key(), it.value());
    defaults().synchronize();
}

QString VXAppDelegate::skyvessel3PreferencesPath() {
    return olderPreferencesPath(kSkyvessel3FileName);
}

bool VXAppDelegate::offersSkyvessel3Import() {
    return QFile::exists(skyvessel3PreferencesPath()) &&
           !defaults().boolForKey(QStringLiteral("Skyvessel3PreferencesImported"));
}

void VXAppDelegate::importSkyvessel3Preferences() {
    NotificationCenter::defaultCenter().post(notes::closePopover);
    if (const std::optional<Dict> pairs = readPreferencesFile(skyvessel3PreferencesPath())) {
        importWithPreferences(*pairs);
        return;
    }
    Q_EMIT chooseSkyvessel3PreferencesRequested(QFileInfo(skyvessel3PreferencesPath()).absolutePath());
}

void VXAppDelegate::importSkyvessel3PreferencesFromFile(const QString& path) {
    if (QFileInfo(path).fileName() != kSkyvessel3FileName) {
        showAlert(QStringLiteral("skyvessel3-wrong-file"), QStringLiteral("This is not a Skyvessel 3 preferences file"),
                  QStringLiteral("Please select the file named \"net.lumeno.Skyvessel.plist\" to import your "
                                 "Skyvessel for Mac 3 preferences."));
        return;
    }
    const std::optional<Dict> pairs = readPreferencesFile(path);
    if (!pairs) {
        SV_LOG_ERROR(QStringLiteral("Unable to read the Skyvessel 3 preferences file %1").arg(path));
        showAlert(QStringLiteral("skyvessel3-unreadable"),
                  QStringLiteral("Unable to read Skyvessel preferences file. Please contact support."));
        return;
    }
    importWithPreferences(*pairs);
}

void VXAppDelegate::importWithPreferences(const Dict& preferences) {
    for (auto it = preferences.cbegin(); it != preferences.cend(); ++it)
        defaults().setObject(it.key(), it.value());
    defaults().setBool(QStringLiteral("Skyvessel3PreferencesImported"), true);
    defaults().synchronize();
    NotificationCenter::defaultCenter().post(notes::reloadPopover);
    showAlert(QStringLiteral("skyvessel3-imported"),
              QStringLiteral("Your Skyvessel for Mac 3 connections and preferences have been successfully imported!"),
              QStringLiteral("Please note that public and private key files for SCP connections need to be set up "
                             "again. The access authorization to those files cannot be transferred to Skyvessel for "
                             "Mac 3."));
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

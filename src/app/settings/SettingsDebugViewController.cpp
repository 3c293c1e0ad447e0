#include "app/settings/SettingsDebugViewController.h"

#include "app/WindowOpeners.h"
#include "app/settings/SettingsPagesTexts.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace sv {

const QStringList& SettingsDebugViewController::switchKeys() {
    static const QStringList keys = {QStringLiteral("debug_keepScreenRecordings"),
                                     QStringLiteral("debug_ignoreReadyForMoreMediaData"),
                                     QStringLiteral("debug_enableHorizon"),
                                     QStringLiteral("debug_keepScreenshotAsIs")};
    return keys;
}

QString SettingsDebugViewController::windowForTag(int tag) {
    switch (tag) {
    case 0:
        return windows::diagnostics;
    case 1:
        return windows::welcome;
    case 2:
        return windows::recordingStopHelp;
    case 4:
        return windows::privacyCapture;
    case 5:
        return windows::survey;
    case 6:
        return windows::about;
    case 7:
        return windows::eula;
    case 8:
        return QStringLiteral("recording-pixelation-help");
    case 9:
        return windows::wizard;
    default:
        return {};
    }
}

SettingsDebugViewController::SettingsDebugViewController(AppSettingsPageServices services,
                                                         QObject* parent)
    : WindowModel(settingspagetexts::debugTitle(), QSize(620, 420), parent)
    , m_services(std::move(services)) {
    for (const QString& key : switchKeys())
        m_on << UserDefaults::standard().boolForKey(key);
}

void SettingsDebugViewController::setOn(int box, bool on) {
    if (box < 0 || box >= m_on.size() || m_on.at(box) == on)
        return;
    m_on[box] = on;
    save();
}

void SettingsDebugViewController::save() {
    for (qsizetype i = 0; i < switchKeys().size(); ++i)
        UserDefaults::standard().setBool(switchKeys().at(i), m_on.value(i));
    Q_EMIT switchesChanged();
}

void SettingsDebugViewController::setWindowsVisible(bool on) {
    if (m_windowsVisible == on)
        return;
    m_windowsVisible = on;
    Q_EMIT windowsVisibleChanged();
}

void SettingsDebugViewController::debugOpenWindow(int tag) {
    const QString name = windowForTag(tag);
    if (name.isEmpty())
        return;
    if (tag == 1) {
        UserDefaults::standard().setBool(QStringLiteral("WelcomeSkyvessel5Seen"), false);
        if (m_services.welcomeSkyvessel5)
            m_services.welcomeSkyvessel5();
        return;
    }
    if (!WindowOpeners::rule(name)) {
        SV_LOG_WARNING(QStringLiteral("The window %1 is not built yet").arg(name));
        return;
    }
    if (m_services.shell.openWindow)
        m_services.shell.openWindow(name);
    if (tag == 9)
        NotificationCenter::defaultCenter().post(notes::kWizardSegueSuccess);
}

} // namespace sv

#include "app/WindowOpeners.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "store/services/AppLogging.h"

namespace sv {

const QList<WindowOpenerRule>& WindowOpeners::rules() {
    static const QList<WindowOpenerRule> table = {
        {windows::settings, true, {}, true, false, notes::reloadSettings},
        {windows::history, true, QStringLiteral("open_history"), false, false, {}},
        {windows::activityLog, true, QStringLiteral("activity_log"), false, true, {}},
        {windows::scheduledDeletions, false, QStringLiteral("scheduled_deletions"), false, true, {}},
        {windows::whatsNew, false, QStringLiteral("whats_new"), false, true, {}},
        {windows::about, true, {}, true, false, {}},
        {windows::welcome, false, {}, false, false, {}},
        {windows::eula, false, {}, false, true, {}},
        {windows::diagnostics, false, {}, false, false, {}},
        {windows::survey, true, {}, true, false, {}},
        {windows::wizard, false, {}, false, true, {}},
        {windows::composeNote, true, {}, false, false, {}},
        {windows::createSafe, true, {}, true, false, {}},
        {windows::screenRecording, true, {}, false, false, {}},
    };
    return table;
}

QStringList WindowOpeners::names() {
    QStringList out;
    for (const WindowOpenerRule& rule : rules())
        out << rule.name;
    return out;
}

void WindowOpeners::setHost(std::shared_ptr<WindowHost> host) {
    m_host = std::move(host);
}

bool WindowOpeners::open(const QString& name) {
    const WindowOpenerRule* rule = nullptr;
    for (const WindowOpenerRule& r : rules())
        if (r.name == name)
            rule = &r;
    if (!rule) {
        SV_LOG_WARNING(QStringLiteral("No window is named \"%1\"").arg(name));
        return false;
    }
    if (!m_host) {
        SV_LOG_INFO(QStringLiteral("No windows in this run; not opening %1").arg(name));
        return false;
    }
    if (!m_host->hasWindow(name) && !m_host->createWindow(name)) {
        SV_LOG_INFO(QStringLiteral("The %1 window is not part of this build yet").arg(name));
        return false;
    }
    SV_LOG_INFO(QStringLiteral("Showing the %1 window").arg(name));
    auto& center = NotificationCenter::defaultCenter();
    if (!rule->usageEvent.isEmpty())
        AppLogging::shared().track(rule->usageEvent);
    if (rule->closesPopover) {
        center.post(notes::closePopover);
        if (!rule->postsAfterPopover.isEmpty())
            center.post(rule->postsAfterPopover);
    }
    if (rule->activatesFirst)
        m_host->activateApplication();
    m_host->showWindow(name, rule->centres);
    if (!rule->activatesFirst)
        m_host->activateApplication();
    return true;
}

void WindowOpeners::dismiss(const QString& name) {
    if (m_host && m_host->hasWindow(name))
        m_host->releaseWindow(name);
}

} // namespace sv

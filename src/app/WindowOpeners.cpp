#include "app/WindowOpeners.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "store/services/AppLogging.h"

namespace sv {

const QList<WindowOpenerRule>& WindowOpeners::rules() {
    static const QList<WindowOpenerRule> table = {
        {windows::settings, true, {}, true, false, notes::reloadSettings, {QStringLiteral("--pane"), windows::pageOption}},
        {windows::olderSettings, true, {}, false, false, notes::reloadSettings, {windows::pageOption}},
        {windows::history, true, QStringLiteral("open_history"), false, false, {}},
        {windows::activityLog, true, QStringLiteral("activity_log"), false, true, {}},
        {windows::scheduledDeletions, false, QStringLiteral("scheduled_deletions"), false, true, {}},
        {windows::whatsNew, false, QStringLiteral("whats_new"), false, true, {}},
        {windows::about, true, {}, true, false, {}},
        {windows::welcome, false, {}, false, false, {}},
        {windows::eula, false, {}, false, true, {}},
        {windows::diagnostics, false, {}, false, false, {}},
        {windows::survey, true, {}, true, false, {}},
        {windows::wizard, false, {}, false, true, {}, {windows::pageOption}, false, {}, false, notes::kWizardSegueIntro},
        {windows::composeNote, true, {}, false, true, {}},
        {windows::createSafe, true, {}, true, false, {}, {windows::recordOption}},
        {windows::screenRecording, true, {}, false, false, {}},
        {windows::largeType, false, {}, false, false, {}, {}, true, QStringLiteral("URL"), true},
        {windows::connectionChooser, false, {}, false, true, {}},
        {windows::videoEditor, false, {}, false, true, {}, {}, true, QStringLiteral("PATH")},
        {windows::importDevice, true, {}, true, false, {}},
        {windows::annotationLegacy, false, {}, false, false, {}, {windows::imageOption}},
        {windows::annotationEditor, false, {}, false, true, {}},
        {windows::annotationIntro, false, {}, false, true, {}},
        {windows::annotationRuleSheet, false, {}, false, true, {}},
        {windows::exportPassphrase, false, {}, false, true, {}},
        {windows::legacyConnections, true, {}, true, false, {}, {windows::pageOption}},
        {windows::editConnection, false, {}, true, true, {}, {}, true, QStringLiteral("KEY")},
        {windows::recordingStopHelp, false, {}, true, true, {}},
        {windows::recordingScreenChooser, false, {}, true, true, {}},
        {windows::webcamPreview, false, {}, false, false, {}},
        {windows::keystrokeOverlay, false, {}, false, false, {}},
        {windows::pixelation, false, {}, false, false, {}},
        {windows::pixelationHelp, false, {}, true, true, {}},
        {windows::privacyCapture, false, {}, true, true, {}},
        {windows::patternEditor, false, {}, true, true, {}},
        {windows::uploadsSheet, false, {}, true, true, {}, {windows::pageOption}},
        {windows::manageTags, false, QStringLiteral("tag_management"), false, false, {}, {windows::pageOption}},
        {windows::dropZone, false, {}, false, false, {}},
        {windows::radialPanel, false, {}, false, false, {}},
        {windows::listHistory, false, {}, false, true, {}},
    };
    return table;
}

const WindowOpenerRule* WindowOpeners::rule(const QString& name) {
    for (const WindowOpenerRule& r : rules())
        if (r.name == name)
            return &r;
    return nullptr;
}

QStringList WindowOpeners::usageLines() {
    QStringList lines;
    for (const WindowOpenerRule& r : rules()) {
        QString line = r.name;
        for (const QString& option : r.options)
            line += QStringLiteral(" [%1 %2]").arg(option, option.mid(2).toUpper());
        if (r.takesValue)
            line += r.valueOptional ? QStringLiteral(" [%1]").arg(r.valueName) : QLatin1Char(' ') + r.valueName;
        lines << line;
    }
    lines << windows::popover;
    return lines;
}

Status WindowOpeners::checkShowArguments(const QStringList& arguments) {
    for (qsizetype i = 0; i < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("--show")) {
            const auto request = parseShow(arguments, i);
            if (!request)
                return request.error();
            i += request->used - 1;
        }
    return {};
}

Result<WindowOpeners::ShowRequest> WindowOpeners::parseShow(const QStringList& arguments, qsizetype at) {
    const auto unknown = [](const QString& what) {
        return makeError(QStringLiteral("WindowOpeners"), 1,
                         QStringLiteral("%1. The windows are:\n  %2")
                             .arg(what, usageLines().join(QStringLiteral("\n  "))));
    };
    if (at + 1 >= arguments.size() || arguments[at + 1].startsWith(QLatin1String("--")))
        return unknown(QStringLiteral("--show needs the name of a window"));
    ShowRequest request;
    request.name = arguments[at + 1];
    // "NAME:PAGE" opens a window on one of its pages.
    if (const qsizetype colon = request.name.indexOf(QLatin1Char(':')); colon > 0) {
        const WindowOpenerRule* paged = rule(request.name.left(colon));
        if (paged && paged->options.contains(windows::pageOption)) {
            request.arguments << windows::pageOption << request.name.mid(colon + 1);
            request.name = paged->name;
        }
    }
    qsizetype i = at + 2;
    // "NAME:VALUE" for a window that takes one value.
    if (const qsizetype colon = request.name.indexOf(QLatin1Char(':')); colon > 0 && !rule(request.name)) {
        const WindowOpenerRule* r = rule(request.name.left(colon));
        if (r && r->takesValue) {
            request.arguments << request.name.mid(colon + 1);
            request.name = r->name;
            request.used = i - at;
            return request;
        }
    }
    if (request.name == windows::popover) {
        request.used = i - at;
        return request;
    }
    const WindowOpenerRule* r = rule(request.name);
    if (!r)
        return unknown(QStringLiteral("No window is named \"%1\"").arg(request.name));
    while (i < arguments.size()) {
        const QString& a = arguments[i];
        if (r->options.contains(a) && i + 1 < arguments.size()) {
            request.arguments << a << arguments[i + 1];
            i += 2;
        } else if (r->takesValue && !a.startsWith(QLatin1String("--")) && request.arguments.isEmpty()) {
            request.arguments << a;
            ++i;
        } else {
            break;
        }
    }
    if (r->takesValue && !r->valueOptional && request.arguments.isEmpty())
        return makeError(QStringLiteral("WindowOpeners"), 2,
                         QStringLiteral("The %1 window needs a %2: --show %1 %2").arg(r->name, r->valueName));
    request.used = i - at;
    return request;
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

bool WindowOpeners::open(const QString& name, const QStringList& arguments) {
    const WindowOpenerRule* rule = WindowOpeners::rule(name);
    if (!rule) {
        SV_LOG_WARNING(QStringLiteral("No window is named \"%1\"").arg(name));
        return false;
    }
    if (!m_host) {
        SV_LOG_INFO(QStringLiteral("No windows in this run; not opening %1").arg(name));
        return false;
    }
    // A window opened for other inputs is made afresh for these.
    if (!arguments.isEmpty() && m_host->hasWindow(name))
        m_host->releaseWindow(name);
    if (!m_host->hasWindow(name) &&
        !(arguments.isEmpty() ? m_host->createWindow(name) : m_host->createWindow(name, arguments))) {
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
    if (!rule->postsWhenShown.isEmpty() && arguments.isEmpty())
        center.post(rule->postsWhenShown);
    if (!rule->activatesFirst)
        m_host->activateApplication();
    return true;
}

void WindowOpeners::dismiss(const QString& name) {
    if (m_host && m_host->hasWindow(name))
        m_host->releaseWindow(name);
}

} // namespace sv

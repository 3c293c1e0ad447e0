#include "store/services/LaunchAtLoginController.h"

#include "platform/Log.h"

#include <QDir>

namespace sv {

LaunchAtLoginController::LaunchAtLoginController(QObject* parent)
    : QObject(parent) {}

LaunchAtLoginController::LaunchAtLoginController(const QString& identifier, QObject* parent)
    : QObject(parent) {
    setIdentifier(identifier);
}

LaunchAtLoginController::~LaunchAtLoginController() {
    m_identifier.reset();
}

QString LaunchAtLoginController::helperIdentifier() {
    return kHelperIdentifier;
}

autostart::EntryFields LaunchAtLoginController::entryFields() {
    return {kApplicationName, autostart::loginProgram(), kHelperIdentifier};
}

void LaunchAtLoginController::setIdentifier(const std::optional<QString>& identifier) {
    m_identifier = identifier;
    if (!identifier || identifier->isEmpty())
        return;
    startAtLogin();
    SV_LOG_INFO(QStringLiteral("Launcher '%1' %2 configured to start at login")
                    .arg(m_identifier.value_or(QString()),
                         m_enabled ? QStringLiteral("is") : QStringLiteral("is not")));
}

bool LaunchAtLoginController::startAtLogin() {
    if (!m_identifier)
        return false;
    m_identifier = helperIdentifier();
    const bool state = autostart::isActive(*m_identifier);
    if (state != m_enabled) {
        m_enabled = state;
        Q_EMIT enabledChanged();
    }
    return state;
}

void LaunchAtLoginController::setStartAtLogin(bool flag) {
    if (!m_identifier)
        return;
    m_identifier = helperIdentifier();
    const autostart::EntryFields fields = entryFields();
    if (flag && !QDir::isAbsolutePath(fields.program))
        SV_LOG_WARNING(QStringLiteral("Start at login: no installed %1 was found; the entry starts "
                                      "it from PATH at login (scripts/install puts it in "
                                      "~/.local/bin)")
                           .arg(fields.program));
    const Status status = flag ? autostart::install(*m_identifier, fields)
                               : autostart::remove(*m_identifier, fields);
    if (status) {
        m_enabled = flag;
    } else {
        SV_LOG_ERROR(QStringLiteral("Launch at login: %1").arg(status.error().message));
        m_enabled = false;
    }
    Q_EMIT enabledChanged();
    Q_EMIT startAtLoginChanged();
}

} // namespace sv

#include "app/DiagnosticsViewModel.h"

#include "app/AboutViewModel.h"
#include "app/ShellTexts.h"
#include "app/SyncedSettings.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "store/VXCoreDataService.h"

#include <QDir>
#include <QLocale>
#include <QMap>
#include <QSysInfo>

namespace sv {

namespace {

QString describe(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("YES") : QStringLiteral("NO");
    case QMetaType::QByteArray:
        return QStringLiteral("(%1 bytes of data)").arg(value.toByteArray().size());
    case QMetaType::QVariantMap:
        return QStringLiteral("(%1 entries)").arg(value.toMap().size());
    case QMetaType::QVariantList:
        return QStringLiteral("(%1 items)").arg(value.toList().size());
    default: {
        // One line per setting: a multi-line value shows its first line.
        const QString text = value.toString();
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        return end < 0 ? text : text.left(end) + QStringLiteral(" …");
    }
    }
}

} // namespace

DiagnosticsViewModel::DiagnosticsViewModel(ShellServices services, QObject* parent)
    : WindowModel(shelltexts::diagnosticsTitle(), QSize(560, 520), parent)
    , m_services(std::move(services)) {}

QString DiagnosticsViewModel::summaryLabel() const {
    return shelltexts::diagnosticsSummaryLabel();
}

QString DiagnosticsViewModel::logFilesLabel() const {
    return shelltexts::diagnosticsLogFilesLabel();
}

QString DiagnosticsViewModel::copyTitle() const {
    return shelltexts::copyToClipboard();
}

QString DiagnosticsViewModel::copiedText() const {
    return shelltexts::copiedToClipboard();
}

QString DiagnosticsViewModel::showLogFilesTitle() const {
    return shelltexts::showLogFiles();
}

QString DiagnosticsViewModel::closeTitle() const {
    return shelltexts::close();
}

void DiagnosticsViewModel::refresh() {
    if (const QString text = summaryText(); text != m_summary) {
        m_summary = text;
        Q_EMIT summaryChanged();
    }
    if (const QStringList files = logFiles(); files != m_logFiles) {
        m_logFiles = files;
        Q_EMIT logFileRowsChanged();
    }
}

QStringList DiagnosticsViewModel::systemLines() {
    QStringList lines;
    lines << AboutViewModel::appName() + QLatin1Char(' ') + AboutViewModel::appVersion();
    lines << QStringLiteral("System: %1 (%2)").arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture());
    lines << QStringLiteral("Kernel: %1").arg(QSysInfo::kernelVersion());
    lines << QStringLiteral("Desktop: %1").arg(qEnvironmentVariable("XDG_CURRENT_DESKTOP", QStringLiteral("unknown")));
    lines << QStringLiteral("Session: %1").arg(qEnvironmentVariable("XDG_SESSION_TYPE", QStringLiteral("unknown")));
    lines << QStringLiteral("Log files: %1").arg(paths::logFolder());
    return lines;
}

bool DiagnosticsViewModel::isSecretSetting(const QString& key) {
    static const char* const marks[] = {"apikey", "accesstoken", "token", "secret", "password",
                                        "auth_parameter_value"};
    const QString lower = key.toLower();
    for (const char* mark : marks)
        if (lower.contains(QLatin1String(mark)))
            return true;
    return false;
}

QStringList DiagnosticsViewModel::settingLines(const Dict& settings) {
    QStringList lines;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        lines << it.key() + QStringLiteral(": ") +
                     (isSecretSetting(it.key()) ? QStringLiteral("(set, hidden)") : describe(it.value()));
    return lines;
}

QStringList DiagnosticsViewModel::connectionLines(const List& connections) {
    QMap<QString, int> types;
    for (const QVariant& record : connections) {
        QString type = dict::getString(record.toMap(), QStringLiteral("uploadMethod"));
        types[type.isEmpty() ? QStringLiteral("scp") : type] += 1;
    }
    QStringList parts;
    for (auto it = types.cbegin(); it != types.cend(); ++it)
        parts << QStringLiteral("%1 × %2").arg(it.key()).arg(it.value());
    QStringList lines{QStringLiteral("Connections: %1").arg(connections.size())};
    if (!parts.isEmpty())
        lines.last() += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString active =
        dict::getString(VXCoreDataService::sharedInstance().getCurrectlyActiveConnection(), QStringLiteral("uploadMethod"));
    if (!active.isEmpty())
        lines << QStringLiteral("Default connection type: %1").arg(active);
    return lines;
}

QString DiagnosticsViewModel::summaryText() const {
    QStringList lines = systemLines();
    lines << QString();
    lines << connectionLines(VXCoreDataService::sharedInstance().getConnectionsDictionaryCorrectlySorted());
    lines << QString() << QStringLiteral("Settings:");
    lines << settingLines(syncedsettings::syncedSettings());
    return lines.join(QLatin1Char('\n'));
}

QStringList DiagnosticsViewModel::logFiles() const {
    QString folder = log::fileLoggingFolder();
    if (folder.isEmpty())
        folder = paths::logFolder();
    QStringList out;
    const QLocale locale = QLocale::c();
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Time))
        out << QStringLiteral("%1 (%2)").arg(file.fileName(), locale.formattedDataSize(file.size()));
    return out;
}

void DiagnosticsViewModel::copySummary() {
    if (m_summary.isEmpty())
        refresh();
    if (m_services.clipboard) {
        m_services.clipboard->clear();
        m_services.clipboard->setText(m_summary);
    }
    if (!m_copied) {
        m_copied = true;
        Q_EMIT copiedVisibleChanged();
    }
}

void DiagnosticsViewModel::openLogFiles() {
    if (m_services.showLogFiles)
        m_services.showLogFiles();
}

} // namespace sv

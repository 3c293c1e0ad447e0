#include "app/DiagnosticsViewModel.h"

#include "app/AboutViewModel.h"
#include "app/MakerAddresses.h"
#include "app/ShellTexts.h"
#include "app/SyncedSettings.h"
#include "platform/DesktopSession.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/SecureDefaults.h"
#include "platform/UrlOpener.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "store/VXCoreDataService.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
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
    lines << QStringLiteral("Window system: %1").arg(DesktopSession::kindName(DesktopSession::kind()));
    lines << QStringLiteral("Desktop portals: %1").arg(DesktopSession::portalsText(DesktopSession::portals()));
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

// ---- settings summary and the support message

QJsonObject DiagnosticsViewModel::settingsSummary() {
    const Dict synced = syncedsettings::syncedSettings();
    QJsonObject out;
    const std::pair<const char*, const char*> present[] = {
        {"appendFilehash", "appendFilehash"},
        {"screenRecordingDefaults", "screenRecordingDefaults"},
        {"shortener", "shortener_5"},
        {"ffmpeg", "useFfmpegToConvert"},
        {"zone", "zone"},
        {"filenameCaptureConfig", "filenameCaptureConfig"},
        {"filenameConfig", "filenameConfig"},
    };
    for (const auto& [name, key] : present) {
        const QString k = QLatin1String(key);
        if (!synced.contains(k))
            continue;
        const QVariant value = synced.value(k);
        if (k == QLatin1String("shortener_5"))
            out.insert(QLatin1String(name), qint64(dict::getInt(synced, k)));
        else if (k == QLatin1String("useFfmpegToConvert") || k == QLatin1String("zone"))
            out.insert(QLatin1String(name), dict::getBool(synced, k));
        else
            out.insert(QLatin1String(name), QJsonValue::fromVariant(value));
    }
    const SecureDefaults& secure = SecureDefaults::standard();
    out.insert(QStringLiteral("randomizeFilenames"), qint64(secure.integerForKey(QStringLiteral("randomizeFilenames"))));
    out.insert(QStringLiteral("notifications"), secure.boolForKey(QStringLiteral("notifications")));
    QJsonArray connections;
    for (const QVariant& record : VXCoreDataService::sharedInstance().getConnectionsDictionaryCorrectlySorted()) {
        const Dict fields = record.toMap();
        connections.append(QJsonObject{
            {QStringLiteral("service"), dict::getString(fields, QStringLiteral("uploadMethod"))},
            {QStringLiteral("sortIndex"), qint64(dict::getInt(fields, QStringLiteral("sortIndex")))}});
    }
    out.insert(QStringLiteral("connections"), connections);
    return out;
}

std::optional<QByteArray> DiagnosticsViewModel::settingsData() {
    const QJsonObject summary = settingsSummary();
    if (summary.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("Failed to get settings json: %1").arg(QStringLiteral("empty summary")));
        return std::nullopt;
    }
    return QJsonDocument(summary).toJson(QJsonDocument::Indented);
}

QString DiagnosticsViewModel::newestLogText() {
    QString folder = log::fileLoggingFolder();
    if (folder.isEmpty())
        folder = paths::logFolder();
    QFileInfo newest;
    QDateTime best = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::NoSymLinks)) {
        if (file.lastModified() > best) {
            best = file.lastModified();
            newest = file;
        }
    }
    if (!newest.exists())
        return {};
    QFile file(newest.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString DiagnosticsViewModel::mailBody(const QString& logText, const QString& settingsText) {
    QString log = logText;
    if (log.size() > kMaxLogCharacters) {
        log = log.right(kMaxLogCharacters);
        const qsizetype line = log.indexOf(QLatin1Char('\n'));
        if (line >= 0)
            log = log.mid(line + 1);
        log.prepend(QStringLiteral("(earlier lines left out)\n"));
    }
    log.replace(QLatin1Char('&'), QStringLiteral("and"));
    return QStringLiteral("Please describe the issue you are experiencing with Skyvessel here. Be as precise as "
                          "possible, and if helpful, attach screen shots or recordings of it.\n\n\n"
                          "--------------------\n\nApp Logs:\n\n%1\n\n\n--------------------\n\n"
                          "App Preferences:\n\n%2")
        .arg(log, settingsText);
}

QString DiagnosticsViewModel::mailtoUrl(const QString& address, const QString& subject, const QString& body) {
    auto encode = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    return QStringLiteral("mailto:%1?%2&%3")
        .arg(encode(address), QStringLiteral("SUBJECT=") + encode(subject), QStringLiteral("BODY=") + encode(body));
}

QString DiagnosticsViewModel::copySettingsTitle() const {
    return shelltexts::diagnosticsCopySettings();
}
QString DiagnosticsViewModel::sendEmailTitle() const {
    return shelltexts::diagnosticsSendEmail();
}
QString DiagnosticsViewModel::userGuideTitle() const {
    return shelltexts::diagnosticsUserGuide();
}
QString DiagnosticsViewModel::communityTitle() const {
    return shelltexts::diagnosticsCommunity();
}
QString DiagnosticsViewModel::ticketTitle() const {
    return shelltexts::diagnosticsTicket();
}

void DiagnosticsViewModel::copySettings() {
    const std::optional<QByteArray> data = settingsData();
    if (!data || !m_services.clipboard) {
        Alert alert;
        alert.identifier = QStringLiteral("diagnosticsCopySettingsFailed");
        alert.title = shelltexts::diagnosticsCopyFailed();
        alert.buttons = {shelltexts::diagnosticsClose()};
        alert.window = QStringLiteral("diagnostics");
        if (m_services.alerts)
            m_services.alerts->show(alert);
        return;
    }
    m_services.clipboard->clear();
    m_services.clipboard->setText(QString::fromUtf8(*data));
}

void DiagnosticsViewModel::sendEmail() {
    const std::optional<QByteArray> data = settingsData();
    const QString settingsText = data ? QString::fromUtf8(*data) : QString();
    const QString mailto = mailtoUrl(makeraddresses::supportEmail(), shelltexts::supportSubject(),
                                     mailBody(newestLogText(), settingsText));
    if (!m_services.openMail || !m_services.openMail(mailto))
        SV_LOG_WARNING(QStringLiteral("The support message could not be handed to the mail program"));
}

void DiagnosticsViewModel::openUserGuide() {
    if (m_services.urls)
        m_services.urls->open(makeraddresses::knowledgeBase());
}

void DiagnosticsViewModel::openCommunity() {
    if (m_services.urls)
        m_services.urls->open(makeraddresses::reddit());
}

void DiagnosticsViewModel::openBrowser() {
    if (m_services.urls)
        m_services.urls->open(makeraddresses::supportTicket());
}

} // namespace sv

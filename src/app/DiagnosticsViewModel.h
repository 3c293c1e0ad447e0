#pragma once

// The diagnostics window: a summary for a support request (version, system, connections and the
// settings that matter, with every secret hidden), copied to the clipboard with one button, and
// the way to the log files.

#include "app/ShellServices.h"
#include "platform/Dict.h"
#include "platform/WindowModel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace sv {

class DiagnosticsViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(bool copiedVisible READ copiedVisible NOTIFY copiedVisibleChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(QStringList logFileRows READ logFileRows NOTIFY logFileRowsChanged)
public:
    explicit DiagnosticsViewModel(ShellServices services = ShellServices::standard(), QObject* parent = nullptr);

    // Version and system, one per line (also the About window's support profile).
    static QStringList systemLines();
    // "key: value" per setting that has a value; a secret reads "(set, hidden)".
    static QStringList settingLines(const Dict& settings);
    // Connection count and types, never their fields.
    static QStringList connectionLines(const List& connections);
    static bool isSecretSetting(const QString& key);

    QString summaryText() const;
    // The files of the log folder, newest first ("name (size)").
    QStringList logFiles() const;
    bool copiedVisible() const { return m_copied; }
    // The summary and the log files as the window shows them (read by refresh()).
    QString summary() const { return m_summary; }
    QStringList logFileRows() const { return m_logFiles; }

    QString summaryLabel() const;
    QString logFilesLabel() const;
    QString copyTitle() const;
    QString copiedText() const;
    QString showLogFilesTitle() const;
    QString closeTitle() const;

    // The settings summary for support (the settings that matter and every connection's type and
    // place, never a secret), and the same as pretty-printed UTF-8 JSON (nothing when it cannot be
    // written, which is logged).
    static QJsonObject settingsSummary();
    static std::optional<QByteArray> settingsData();
    // The newest file of the log folder as text; empty without one.
    static QString newestLogText();
    // The support message: its body (every "&" of the log text written "and") and its "mailto:"
    // address with the subject and the body.
    static QString mailBody(const QString& logText, const QString& settingsText);
    static QString mailtoUrl(const QString& address, const QString& subject, const QString& body);
    // Log text longer than this is cut to its newest part, so that the message still starts.
    static constexpr qsizetype kMaxLogCharacters = 24000;

    QString copySettingsTitle() const;
    QString sendEmailTitle() const;
    QString userGuideTitle() const;
    QString communityTitle() const;
    QString ticketTitle() const;

    // The settings summary on the clipboard as plain text; "Failed to copy app settings!" when
    // there is none.
    Q_INVOKABLE void copySettings();
    // A message to support with the newest log and the settings summary.
    Q_INVOKABLE void sendEmail();
    Q_INVOKABLE void openUserGuide();
    Q_INVOKABLE void openCommunity();
    Q_INVOKABLE void openBrowser();

    // Reads the summary and the log files again (each showing reports them as they are now).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void copySummary();
    Q_INVOKABLE void openLogFiles();

Q_SIGNALS:
    void copiedVisibleChanged();
    void summaryChanged();
    void logFileRowsChanged();

private:
    ShellServices m_services;
    QString m_summary;
    QStringList m_logFiles;
    bool m_copied = false;
};

} // namespace sv

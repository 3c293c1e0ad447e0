#pragma once

// The diagnostics window: a summary for a support request (version, system, connections and the
// settings that matter, with every secret hidden), copied to the clipboard with one button, and
// the way to the log files.

#include "app/ShellServices.h"
#include "platform/Dict.h"
#include "platform/WindowModel.h"

#include <QStringList>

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

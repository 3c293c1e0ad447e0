#pragma once

// The diagnostics window: a summary for a support request (version, system, connections and the
// settings that matter, with every secret hidden), copied to the clipboard with one button, and
// the way to the log files.

#include "platform/Dict.h"

#include <QObject>
#include <QStringList>

namespace sv {

class DiagnosticsViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool copiedVisible READ copiedVisible NOTIFY copiedVisibleChanged)
public:
    explicit DiagnosticsViewModel(QObject* parent = nullptr);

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

    Q_INVOKABLE void copySummary();
    Q_INVOKABLE void openLogFiles();

Q_SIGNALS:
    void copiedVisibleChanged();

private:
    bool m_copied = false;
};

} // namespace sv

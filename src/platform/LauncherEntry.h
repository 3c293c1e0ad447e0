#pragma once

// The progress hint that docks and task managers on Linux read from the session bus: the
// com.canonical.Unity.LauncherEntry "Update" signal for the application's desktop entry, with
// "progress" (0 … 1) and "progress-visible". Docks that do not listen simply ignore it.

#include <QDBusConnection>
#include <QString>

namespace sv {

class LauncherEntry {
public:
    inline static const QString kInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
    inline static const QString kPath = QStringLiteral("/com/canonical/unity/launcherentry/skyvessel");

    explicit LauncherEntry(QString desktopFile = QStringLiteral("skyvessel.desktop"),
                           QDBusConnection connection = QDBusConnection::sessionBus());

    // "application://skyvessel.desktop"
    QString appUri() const;
    // A progress of 0 hides the bar. False when there is no session bus.
    bool setProgress(double progress);

private:
    QString m_desktopFile;
    QDBusConnection m_connection;
};

} // namespace sv

#pragma once

// The application's D-Bus interface on the session bus (name and interface
// "net.lumeno.Skyvessel", object "/net/lumeno/Skyvessel"): upload a file and answer with its
// link, upload a text or files, shorten a link, start a capture. Other programs, file-manager
// actions and `sv` use it. Paths must be absolute and name existing files.

#include <QDBusContext>
#include <QObject>
#include <QStringList>

namespace sv {

inline const QString kDBusServiceName = QStringLiteral("net.lumeno.Skyvessel");
inline const QString kDBusObjectPath = QStringLiteral("/net/lumeno/Skyvessel");

class SkyvesselDBusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.lumeno.Skyvessel")
public:
    explicit SkyvesselDBusService(QObject* parent = nullptr);
    // Registers the object and the name; false (logged) when the bus or the name is not had.
    bool registerOn(QDBusConnection connection, const QString& name = kDBusServiceName);

public Q_SLOTS:
    // The link of the finished upload; an error reply when it failed.
    QString UploadFile(const QString& path, const QString& connectionName, bool skipLandingPage);
    void UploadText(const QString& text);
    void UploadFiles(const QStringList& paths);
    QString Shorten(const QString& url);
    // The connections' names, as UploadFile takes them.
    QStringList ConnectionNames();
    // "fullscreen", "selection", "window", "pretty", "annotate" or "recording".
    void Capture(const QString& mode);
};

} // namespace sv

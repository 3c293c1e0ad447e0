#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace sv::test {

namespace {
std::unique_ptr<QTemporaryDir>& homeDir() {
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

void setUpProcessHome() {
    // QTemporaryDir uses TMPDIR; the keyring and dbus are left as the harness started them.
    homeDir() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/sv-test-XXXXXX"));
    const QString h = homeDir()->path();
    QDir().mkpath(h + QStringLiteral("/.config"));
    QDir().mkpath(h + QStringLiteral("/.local/share"));
    QDir().mkpath(h + QStringLiteral("/.local/state"));
    QDir().mkpath(h + QStringLiteral("/.cache"));
    QDir().mkpath(h + QStringLiteral("/run"));
    QFile::setPermissions(h + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("HOME", h.toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + QStringLiteral("/.config")).toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (h + QStringLiteral("/.local/share")).toLocal8Bit().constData(), 1);
    setenv("XDG_STATE_HOME", (h + QStringLiteral("/.local/state")).toLocal8Bit().constData(), 1);
    setenv("XDG_CACHE_HOME", (h + QStringLiteral("/.cache")).toLocal8Bit().constData(), 1);
    setenv("XDG_RUNTIME_DIR", (h + QStringLiteral("/run")).toLocal8Bit().constData(), 1);
    setenv("SV_ALERT_LOG", (h + QStringLiteral("/alerts.jsonl")).toLocal8Bit().constData(), 1);
}

void tearDownProcessHome() { homeDir().reset(); }

QString home() { return homeDir() ? homeDir()->path() : QString(); }

QString makeFolder(const QString& name) {
    const QString path = home() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

QString writeFile(const QString& relativePath, const QByteArray& bytes) {
    const QString path =
        QDir::isAbsolutePath(relativePath) ? relativePath : home() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString sourceDir() {
    const QByteArray v = qgetenv("SV_SOURCE_DIR");
    return v.isEmpty() ? QStringLiteral(SV_SOURCE_DIR_DEFAULT) : QString::fromLocal8Bit(v);
}

QString binaryDir() {
    const QByteArray v = qgetenv("SV_BINARY_DIR");
    return v.isEmpty() ? QStringLiteral(SV_BINARY_DIR_DEFAULT) : QString::fromLocal8Bit(v);
}

QString sessionBusConfig() {
    return sourceDir() + QStringLiteral("/tests/data/dbus/session.conf");
}

QString programPath(const QString& name) {
    for (const QString& candidate :
         {binaryDir() + QStringLiteral("/tools/") + name + QLatin1Char('/') + name,
          binaryDir() + QStringLiteral("/src/app/") + name, binaryDir() + QLatin1Char('/') + name})
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    return {};
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace sv::test

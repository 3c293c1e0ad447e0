#include "platform/FileReveal.h"

#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace sv {
namespace {

void openFolder(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        !QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        SV_LOG_WARNING(QStringLiteral("The folder %1 could not be opened").arg(folder));
}

} // namespace

void revealInFileManager(const QString& path) {
    const QByteArray log = qgetenv("SV_REVEAL_LOG");
    if (!log.isEmpty()) {
        QFile file(QString::fromLocal8Bit(log));
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(path.toUtf8() + '\n');
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [path](QDBusPendingCallWatcher* w) {
                         const QDBusPendingReply<> reply = *w;
                         if (reply.isError())
                             openFolder(path);
                         w->deleteLater();
                     });
}

} // namespace sv

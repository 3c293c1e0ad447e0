#include "platform/FileManager.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

namespace sv::filemanager {

void revealFile(const QString& path, std::function<void(bool shown)> done) {
    dispatch::global(dispatch::QoS::Default, [path, done = std::move(done)] {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()}
             << QString();
        // A file manager that does not answer soon will not show the window either.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        const bool shown = reply.type() == QDBusMessage::ReplyMessage;
        if (!shown)
            SV_LOG_WARNING(QStringLiteral("The file manager did not show %1: %2")
                               .arg(path, reply.errorMessage()));
        SV_LOG_INFO(QStringLiteral("Selected file: %1, %2").arg(path).arg(shown ? 1 : 0));
        if (done)
            dispatch::main([done, shown] { done(shown); });
    });
}

} // namespace sv::filemanager

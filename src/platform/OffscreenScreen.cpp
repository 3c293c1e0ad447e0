#include "platform/OffscreenScreen.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sv {

std::unique_ptr<QTemporaryFile> useRoomyOffscreenScreen() {
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (!asked.isEmpty() && asked != "offscreen")
        return nullptr;
    // One full-HD screen at 96 dots per inch, as the platform reads its configuration file.
    const QJsonObject screen{{QStringLiteral("name"), QStringLiteral("OffscreenScreen")},
                             {QStringLiteral("x"), 0},
                             {QStringLiteral("y"), 0},
                             {QStringLiteral("width"), 1920},
                             {QStringLiteral("height"), 1080},
                             {QStringLiteral("logicalDpi"), 96},
                             {QStringLiteral("logicalBaseDpi"), 96},
                             {QStringLiteral("dpr"), 1}};
    const QJsonObject config{{QStringLiteral("synchronousWindowSystemEvents"), false},
                             {QStringLiteral("windowFrameMargins"), false},
                             {QStringLiteral("screens"), QJsonArray{screen}}};
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                 QStringLiteral("/sv-offscreen-XXXXXX.json"));
    if (!file->open() || file->write(QJsonDocument(config).toJson(QJsonDocument::Compact)) < 0 ||
        !file->flush()) {
        // The platform's own screen then: pictures as before.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return nullptr;
    }
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") +
                                   QFile::encodeName(file->fileName()));
    return file;
}

} // namespace sv

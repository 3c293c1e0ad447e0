#include "platform/RemoteTemporaryName.h"

#include "platform/Utf8Text.h"

#include <QRandomGenerator>

namespace sv {

namespace {

constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomLength = 6;

} // namespace

QString remoteTemporaryName(const QString& finalName, qsizetype maxBytes) {
    QString random;
    for (int i = 0; i < kRandomLength; ++i)
        random +=
            QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof(kAlphabet) - 1))]);
    const QString suffix = QStringLiteral(".sv-%1.part").arg(random);
    return QLatin1Char('.') + utf8Prefix(finalName, maxBytes - 1 - suffix.toUtf8().size()) + suffix;
}

QString remoteTemporaryPath(const QString& path, qsizetype maxBytes) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return path.left(slash + 1) + remoteTemporaryName(path.mid(slash + 1), maxBytes);
}

} // namespace sv

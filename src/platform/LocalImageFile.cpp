#include "platform/LocalImageFile.h"

#include "platform/Dispatch.h"
#include "platform/OutsideFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

namespace sv::localimage {

qint64 maxFileBytes() {
    const int megabytes = QImageReader::allocationLimit();
    // 0 is "no limit": the cap stays.
    return qint64(megabytes > 0 ? megabytes : 128) * 1024 * 1024;
}

QString pathOf(const QString& localUrl) {
    if (localUrl.startsWith(QLatin1String("file:"))) {
        const QUrl url(localUrl);
        return url.isLocalFile() ? url.toLocalFile() : QString();
    }
    return localUrl.startsWith(QLatin1Char('/')) ? localUrl : QString();
}

bool isReadable(const QString& localUrl) {
    const QString path = pathOf(localUrl);
    return !path.isEmpty() && outsidefile::isLocalRegularFile(path);
}

Result<QImage> read(const QString& localUrl) {
    const QString path = pathOf(localUrl);
    const Result<QByteArray> bytes =
        outsidefile::readLocal(path.isEmpty() ? localUrl : path, maxFileBytes());
    if (!bytes)
        return bytes.error();
    QByteArray data = *bytes;
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        return makeError(outsidefile::kErrorDomain, kNotAPicture,
                         QStringLiteral("%1 is no picture: %2").arg(path, reader.errorString()),
                         {{QStringLiteral("path"), path}});
    return image;
}

void load(const QString& localUrl, Done done) {
    dispatch::global(dispatch::QoS::Default, [localUrl, done = std::move(done)] {
        Result<QImage> picture = read(localUrl);
        dispatch::main([picture = std::move(picture), done] { done(picture); });
    });
}

} // namespace sv::localimage

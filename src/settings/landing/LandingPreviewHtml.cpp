#include "settings/landing/LandingPreviewHtml.h"

#include "platform/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QPainter>

namespace sv::landingpreview {

namespace {

// A small picture of the application's mark: drawn, so it needs no resource and no display.
QImage samplePicture(QColor tint) {
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient fill(0, 0, 0, 128);
    fill.setColorAt(0, tint.lighter(130));
    fill.setColorAt(1, tint);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(8, 8, 112, 112), 26, 26);
    painter.setBrush(Qt::white);
    const QPointF sail[] = {{64, 26}, {64, 90}, {34, 90}};
    painter.drawPolygon(sail, 3);
    const QPointF jib[] = {{70, 38}, {94, 90}, {70, 90}};
    painter.drawPolygon(jib, 3);
    painter.drawRoundedRect(QRectF(30, 94, 68, 8), 4, 4);
    return image;
}

QString writtenOnce(const QString& name, QColor tint) {
    const Result<QString> folder = paths::temporaryFolder();
    if (!folder)
        return {};
    const QString file = *folder + name;
    if (!QFile::exists(file) && !samplePicture(tint).save(file, "PNG"))
        return {};
    return file;
}

// The picture goes into the page itself: a page shown without a base address may not load a
// file of the computer (the web view refuses file addresses to it).
QString previewFragment(const QString& imagePath) {
    QFile file(imagePath);
    const QByteArray png = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return QStringLiteral("<div class=\"imagePreview\"><img src=\"data:image/png;base64,%1\" "
                          "alt=\"Preview\" class=\"img-thumbnail\" /></div>")
        .arg(QString::fromLatin1(png.toBase64()));
}

QString shareDate() {
    return QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
}

QString unixShareDate() {
    return QString::asprintf("%f", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

} // namespace

QString sampleImagePath() {
    return writtenOnce(QStringLiteral("appicon-128.png"), QColor(0x2f, 0x6f, 0xe4));
}

QString olderSampleImagePath() {
    return writtenOnce(QStringLiteral("landingPageDesign.png"), QColor(0x5a, 0x5f, 0x6b));
}

QString preparePreviewHTML(const QString& html) {
    QString out = html;
    out.replace(QStringLiteral("__FILESIZE__"), QStringLiteral("175 KB"));
    out.replace(QStringLiteral("__FILENAME__"), QStringLiteral("Sample File.png"));
    out.replace(QStringLiteral("__PREVIEWURL__"), QStringLiteral("Sample File.png"));
    out.replace(QStringLiteral("__PREVIEW__"), previewFragment(sampleImagePath()));
    out.replace(QStringLiteral("__FILETYPE__"), QStringLiteral("public.png"));
    out.replace(QStringLiteral("__SHAREDATE__"), shareDate());
    out.replace(QStringLiteral("__UNIXSHAREDATE__"), unixShareDate());
    return out;
}

QString prepareOlderPreviewHTML(const QString& html) {
    QString out = html;
    out.replace(QStringLiteral("__FILESIZE__"), QStringLiteral("175 KB"));
    out.replace(QStringLiteral("__FILENAME__"), QStringLiteral("Screenshot.png"));
    out.replace(QStringLiteral("__PREVIEW__"), previewFragment(olderSampleImagePath()));
    out.replace(QStringLiteral("__FILETYPE__"), QStringLiteral("public.png"));
    out.replace(QStringLiteral("__SHAREDATE__"), shareDate());
    out.replace(QStringLiteral("__UNIXSHAREDATE__"), unixShareDate());
    return out;
}

QImage cropImageFromTop(const QImage& source, QSize size) {
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (source.isNull())
        return out;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal ratio = source.devicePixelRatio() > 0 ? source.devicePixelRatio() : 1.0;
    const QRectF from(0, 0, size.width() * ratio, size.height() * ratio);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), source, from);
    return out;
}

} // namespace sv::landingpreview

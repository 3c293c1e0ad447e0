#include "platform/SymbolImages.h"

#include "platform/SymbolNames.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace sv::symbolimages {

namespace {

constexpr int kMaxPixels = 8192;

QString resourcePath(const QString& symbolName) {
    const QString theme = symbols::themeNames().value(symbolName);
    if (theme.isEmpty())
        return {};
    const QString path = QStringLiteral(":/symbols/") + theme + QStringLiteral(".svg");
    return QFile::exists(path) ? path : QString();
}

} // namespace

bool has(const QString& symbolName) {
    return !resourcePath(symbolName).isEmpty();
}

QImage render(const QString& symbolName, int pixels, const QColor& colour) {
    const QString path = resourcePath(symbolName);
    if (path.isEmpty() || pixels <= 0 || pixels > kMaxPixels)
        return {};
    // Read through Qt's SVG image plugin, loaded with the first symbol drawn: a start that
    // draws none loads no SVG library.
    QImageReader reader(path);
    QSizeF natural = reader.size();
    if (natural.isEmpty())
        natural = QSizeF(1, 1);
    const QSize fitted =
        natural.scaled(QSizeF(pixels, pixels), Qt::KeepAspectRatio).toSize().expandedTo({1, 1});
    reader.setScaledSize(fitted);
    const QImage drawn = reader.read();
    if (drawn.isNull())
        return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QPoint((pixels - fitted.width()) / 2, (pixels - fitted.height()) / 2), drawn);
    // The icon's own colours give way to the tint; its coverage stays.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), colour);
    p.end();
    return image;
}

} // namespace sv::symbolimages

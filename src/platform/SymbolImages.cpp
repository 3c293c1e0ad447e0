#include "platform/SymbolImages.h"

#include "platform/SymbolNames.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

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
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF natural = renderer.viewBoxF().size();
    if (natural.isEmpty())
        natural = QSizeF(1, 1);
    const QSizeF fitted = natural.scaled(QSizeF(pixels, pixels), Qt::KeepAspectRatio);
    renderer.render(
        &p, QRectF(QPointF((pixels - fitted.width()) / 2, (pixels - fitted.height()) / 2), fitted));
    // The icon's own colours give way to the tint; its coverage stays.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), colour);
    p.end();
    return image;
}

} // namespace sv::symbolimages

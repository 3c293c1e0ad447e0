#include "platform/ui/SymbolIcons.h"

#include "platform/SymbolImages.h"
#include "platform/SymbolNames.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace sv::symbolicons {

namespace {

const QHash<QString, QString>& table() {
    return symbols::themeNames();
}

void ensureTheme() {
    // Without a desktop session no theme is set; the installed one answers then.
    if (QIcon::fallbackThemeName().isEmpty() ||
        QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(symbols::installedTheme);
}

// Symbols drawn here before any theme's: the themes' pictures of these names show something
// else at row size (a link being inserted, a compass), so the application's own drawing is the
// one every window shows.
bool drawnHereFirst(const QString& name) {
    return name == QLatin1String("link") || name == QLatin1String("globe");
}

// The symbol drawn in a 16 × 16 box.
void draw(QPainter& p, const QString& name) {
    if (drawnHereFirst(name)) {
        // As heavy as the theme's symbols beside them.
        QPen pen = p.pen();
        pen.setWidthF(1.6);
        p.setPen(pen);
    }
    if (name == QLatin1String("link")) {
        // Two chain links, across the box from lower left to upper right.
        p.save();
        p.translate(8, 8);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-7.2, -2.7, 8.4, 5.4), 2.7, 2.7);
        p.drawRoundedRect(QRectF(-1.2, -2.7, 8.4, 5.4), 2.7, 2.7);
        p.restore();
    } else if (name == QLatin1String("globe")) {
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawEllipse(QRectF(5.2, 1.5, 5.6, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    } else if (name == symbols::xmarkCircle) {
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    } else if (name == symbols::arrowCounterclockwise) {
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 120 * 16, 300 * 16);
        QPainterPath head;
        head.moveTo(2.0, 2.5);
        head.lineTo(5.8, 3.0);
        head.lineTo(3.0, 6.5);
        p.drawPath(head);
    } else if (name == symbols::squareStack3dUp) {
        p.drawRoundedRect(QRectF(2.5, 6.5, 11, 7), 1.5, 1.5);
        p.drawLine(QPointF(4, 4.5), QPointF(12, 4.5));
        p.drawLine(QPointF(5.5, 2.5), QPointF(10.5, 2.5));
    } else if (name == symbols::chevronUpSquare || name == symbols::chevronDownSquare) {
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
        const bool up = name == symbols::chevronUpSquare;
        const double tip = up ? 6.0 : 10.0, base = up ? 10.0 : 6.0;
        p.drawPolyline(QPolygonF({QPointF(5, base), QPointF(8, tip), QPointF(11, base)}));
    }
}

QIcon tintedIcon(const QString& symbolName, const QColor& colour, int size);

// A symbolic icon of the theme, every pixel it draws in one colour (its coverage kept): the
// asked colour, else the palette's text colour when the pixmap is made. Disabled, it is faded
// as Qt fades icons.
class TintedIconEngine final : public QIconEngine {
public:
    TintedIconEngine(QIcon source, QColor colour)
        : m_source(std::move(source))
        , m_colour(std::move(colour)) {}

    // `size` in device pixels: the pixmap is made at that size, its ratio set by the caller.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap = m_source.pixmap(size, 1.0, QIcon::Normal, state);
        if (pixmap.isNull())
            return pixmap;
        QColor ink =
            m_colour.isValid() ? m_colour : QGuiApplication::palette().color(QPalette::WindowText);
        if (mode == QIcon::Disabled)
            ink.setAlphaF(ink.alphaF() * 0.5);
        QPainter p(&pixmap);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRect(QPoint(0, 0), pixmap.size()), ink);
        p.end();
        return pixmap;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_source.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return m_source.availableSizes(mode, state);
    }
    QString iconName() override { return m_source.name(); }
    bool isNull() override { return m_source.isNull(); }
    QString key() const override { return QStringLiteral("sv-tinted"); }
    QIconEngine* clone() const override { return new TintedIconEngine(m_source, m_colour); }

private:
    QIcon m_source;
    QColor m_colour;
};

} // namespace

bool isSymbolicName(const QString& name) {
    return name.endsWith(QLatin1String("-symbolic"));
}

QString themeName(const QString& symbolName) {
    return table().value(symbolName);
}

QIcon themedIcon(const QString& name, const QString& fallbackName, const QColor& colour) {
    ensureTheme();
    QIcon themed = QIcon::fromTheme(name);
    bool symbolic = isSymbolicName(name);
    if (themed.isNull() && !fallbackName.isEmpty()) {
        themed = QIcon::fromTheme(fallbackName);
        symbolic = isSymbolicName(fallbackName);
    }
    if (themed.isNull() || !symbolic)
        return themed;
    return QIcon(new TintedIconEngine(themed, colour));
}

namespace {

// Every drawn pixel of `source` in `colour`, at 1× and 2×.
QIcon inColour(const QIcon& source, const QColor& colour, int size) {
    QIcon tinted;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap = source.pixmap(QSize(size, size), ratio);
        if (pixmap.isNull())
            continue;
        QPainter p(&pixmap);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRect(QPoint(0, 0), pixmap.size()), colour);
        p.end();
        tinted.addPixmap(pixmap);
    }
    return tinted;
}

// A shipped vector file drawn at each scale (sharp at 2×), fitted and centred, in `colour`.
QIcon fileInColour(const QString& path, const QColor& colour, int size) {
    QIcon tinted;
    for (const qreal ratio : {1.0, 2.0}) {
        const int pixels = static_cast<int>(size * ratio);
        QImageReader reader(path);
        const QSize fitted = (reader.size().isEmpty() ? QSize(pixels, pixels) : reader.size())
                                 .scaled(pixels, pixels, Qt::KeepAspectRatio)
                                 .expandedTo(QSize(1, 1));
        reader.setScaledSize(fitted);
        const QImage drawn = reader.read();
        if (drawn.isNull())
            continue;
        QPixmap pixmap(pixels, pixels);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.drawImage(QPoint((pixels - fitted.width()) / 2, (pixels - fitted.height()) / 2), drawn);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRect(QPoint(0, 0), pixmap.size()), colour);
        p.end();
        pixmap.setDevicePixelRatio(ratio);
        tinted.addPixmap(pixmap);
    }
    return tinted;
}

} // namespace

QIcon namedSymbol(const QString& themeName, const QColor& colour, int size) {
    if (themeName.isEmpty())
        return {};
    ensureTheme();
    const QIcon source = QIcon::fromTheme(themeName);
    if (!source.isNull() && !source.pixmap(size, size).isNull())
        return inColour(source, colour, size);
    const QString shipped = QStringLiteral(":/symbols/") + themeName + QStringLiteral(".svg");
    return QFile::exists(shipped) ? fileInColour(shipped, colour, size) : QIcon();
}

QIcon markOrSymbol(const QString& mark, const QString& themeName, const QColor& colour, int size) {
    const QString shipped = QStringLiteral(":/providers/") + mark + QStringLiteral(".svg");
    if (!mark.isEmpty() && !mark.contains(QLatin1Char('/')) && QFile::exists(shipped)) {
        QIcon drawn = fileInColour(shipped, colour, size);
        if (!drawn.isNull())
            return drawn;
    }
    return namedSymbol(themeName, colour, size);
}

QIcon paintedIcon(const QString& symbolName, const QColor& colour, int size) {
    if (!table().contains(symbolName))
        return {};
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        // A shipped vector icon, tinted, before the hand-drawn glyphs (but for the ones drawn
        // here first).
        const QImage shipped =
            drawnHereFirst(symbolName)
                ? QImage()
                : symbolimages::render(symbolName, static_cast<int>(size * ratio), colour);
        if (!shipped.isNull()) {
            QPixmap pixmap = QPixmap::fromImage(shipped);
            pixmap.setDevicePixelRatio(ratio);
            icon.addPixmap(pixmap);
            continue;
        }
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        p.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw(p, symbolName);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon icon(const QString& symbolName, const QColor& colour) {
    const QString theme = themeName(symbolName);
    if (theme.isEmpty())
        return {};
    if (drawnHereFirst(symbolName))
        return paintedIcon(symbolName, colour);
    QIcon themed = themedIcon(theme, {}, colour);
    // A theme icon that names only sizes it cannot draw (a vector file without the engine) is
    // no icon.
    if (!themed.isNull() && !themed.pixmap(16, 16).isNull())
        return themed;
    return paintedIcon(symbolName, colour);
}

QIcon templateIcon(const QString& symbolName, const QColor& colour, int size) {
    // Made once per symbol, colour and size: a window's rows share a few symbols, and drawing
    // one reads and renders its vector file twice (for each scale).
    // Kept to the end of the process, never destroyed after the application object is gone.
    static auto* made = new QHash<QString, QIcon>;
    const QString key = symbolName + QLatin1Char('|') + QString::number(colour.rgba(), 16) +
                        QLatin1Char('|') + QString::number(size);
    if (const auto it = made->constFind(key); it != made->constEnd())
        return *it;
    if (made->size() >= 512)
        made->clear();
    QIcon tinted = tintedIcon(symbolName, colour, size);
    made->insert(key, tinted);
    return tinted;
}

namespace {

QIcon tintedIcon(const QString& symbolName, const QColor& colour, int size) {
    const QIcon source = icon(symbolName, colour);
    return source.isNull() ? QIcon() : inColour(source, colour, size);
}

} // namespace

} // namespace sv::symbolicons

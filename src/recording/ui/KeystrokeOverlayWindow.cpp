#include "recording/ui/KeystrokeOverlayWindow.h"

#include "platform/ui/WindowTranslucency.h"
#include "recording/KCVisualizer.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

namespace sv {

namespace {

QFont bezelFont(int pointSize) {
    QFont font = QGuiApplication::font();
    font.setPointSize(pointSize);
    return font;
}

} // namespace

KeystrokeOverlayWindow::KeystrokeOverlayWindow(KCDefaultVisualizer* visualizer, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                          Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                          Qt::X11BypassWindowManagerHint)
    , m_visualizer(visualizer)
    , m_look(new WindowTranslucency(this)) {
    setObjectName(QStringLiteral("keystrokeOverlay"));
    setWindowTitle(visualizer->title());
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_look, &WindowTranslucency::changed, this, &KeystrokeOverlayWindow::relayout);
    if (!visualizer->parent())
        visualizer->setParent(this);
    connect(visualizer, &KCDefaultVisualizer::bezelsChanged, this,
            &KeystrokeOverlayWindow::relayout);
    connect(visualizer, &KCDefaultVisualizer::anchorChanged, this,
            &KeystrokeOverlayWindow::relayout);
    connect(visualizer, &KCDefaultVisualizer::visibleChanged, this,
            &KeystrokeOverlayWindow::relayout);
    relayout();
}

KeystrokeOverlayWindow::Layout KeystrokeOverlayWindow::layout() const {
    Layout out;
    const QPoint anchor = m_visualizer->anchor();
    const QScreen* screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // From the anchor to 10 points short of the screen's right edge.
    const int maxWidth =
        std::max(64, screen ? screen->geometry().right() + 1 - anchor.x() - 10 : 640);
    const QFontMetrics metrics(bezelFont(m_visualizer->fontPointSize()));
    const int inset = KCDefaultVisualizer::kInset;
    const QStringList texts = m_visualizer->bezelTexts();
    QList<QSize> sizes;
    int height = 0, width = 0;
    for (const QString& text : texts) {
        const QRect used = metrics.boundingRect(QRect(0, 0, maxWidth - 2 * inset, 100000),
                                                Qt::TextWrapAnywhere, text);
        const QSize size(used.width() + 2 * inset, used.height() + 2 * inset);
        sizes << size;
        height += size.height() + KCDefaultVisualizer::kGap;
        width = std::max(width, size.width());
    }
    // Newest lowest: the last bezel sits at the bottom, each older one above it.
    int bottom = height;
    for (qsizetype i = sizes.size() - 1; i >= 0; --i) {
        const QSize s = sizes.at(i);
        out.bezels.prepend(QRect(QPoint(0, bottom - s.height()), s));
        bottom -= s.height() + KCDefaultVisualizer::kGap;
    }
    out.size = QSize(width, height);
    return out;
}

void KeystrokeOverlayWindow::relayout() {
    const Layout l = layout();
    if (!m_visualizer->isVisible() || l.bezels.isEmpty()) {
        hide();
        return;
    }
    const QPoint anchor = m_visualizer->anchor();
    setGeometry(QRect(QPoint(anchor.x(), anchor.y() - l.size.height() + 1), l.size));
    QRegion shape;
    for (const QRect& r : l.bezels) {
        QPainterPath path;
        path.addRoundedRect(QRectF(r), KCDefaultVisualizer::kRadius, KCDefaultVisualizer::kRadius);
        shape += QRegion(path.toFillPolygon().toPolygon());
    }
    // Without a compositor translucent pixels are not blended: the window is cut to its bezels.
    if (m_look->translucent())
        clearMask();
    else
        setMask(shape);
    if (!isVisible())
        show();
    update();
}

void KeystrokeOverlayWindow::paintEvent(QPaintEvent*) {
    const Layout l = layout();
    const QStringList texts = m_visualizer->bezelTexts();
    const QVariantList opacities = m_visualizer->bezelOpacities();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setFont(bezelFont(m_visualizer->fontPointSize()));
    const int inset = KCDefaultVisualizer::kInset;
    for (qsizetype i = 0; i < l.bezels.size() && i < texts.size(); ++i) {
        const double opacity = opacities.value(i).toDouble();
        const QRect r = l.bezels.at(i);
        QPainterPath path;
        path.addRoundedRect(QRectF(r), KCDefaultVisualizer::kRadius, KCDefaultVisualizer::kRadius);
        // Unblended, the bezel is a solid panel of the tone the glass has over a mid-grey
        // desktop; its text still fades into it.
        const double alpha = KCDefaultVisualizer::kBackgroundAlpha;
        painter.fillPath(path, m_look->translucent()
                                   ? QColor::fromRgbF(0, 0, 0, alpha * opacity)
                                   : QColor::fromRgbF(0.5 * (1 - alpha), 0.5 * (1 - alpha),
                                                      0.5 * (1 - alpha)));
        painter.setPen(QColor::fromRgbF(1, 1, 1, opacity));
        painter.drawText(r.adjusted(inset, inset, -inset, -inset), Qt::TextWrapAnywhere,
                         texts.at(i));
    }
}

} // namespace sv

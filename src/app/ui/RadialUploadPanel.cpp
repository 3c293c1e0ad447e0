#include "app/ui/RadialUploadPanel.h"

#include "app/MenuBarIcons.h"
#include "popover/ZoneTexts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>

namespace sv {

namespace {

const double kR = radialwedge::kRadius;
const QColor kGreen(52, 199, 89);

QFont titleFont(QFont font) {
    font.setPointSizeF(11);
    font.setWeight(QFont::DemiBold);
    return font;
}

QList<QUrl> fileUrls(const QMimeData* data) {
    QList<QUrl> urls;
    if (data)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                urls << url;
    return urls;
}

} // namespace

RadialUploadPanel::RadialUploadPanel(RadialQuadrant quadrant, DropHandler onDrop, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint)
    , m_quadrant(quadrant)
    , m_onDrop(std::move(onDrop)) {
    setObjectName(QStringLiteral("radialPanel"));
    setWindowTitle(zonetexts::radialPanelTitle());
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    resize(int(kR), int(kR)); // the window manager never sizes it (it bypasses it)
    setMask(QRegion(
        toPanel().inverted().map(radialwedge::path(m_quadrant, kR)).toFillPolygon().toPolygon()));
}

QTransform RadialUploadPanel::toPanel() const {
    return QTransform(1, 0, 0, -1, 0, kR);
}

radialwedge::Layout RadialUploadPanel::layout() const {
    const QFontMetrics metrics(titleFont(font()));
    const QString title = m_hovering ? zonetexts::radialDrop() : zonetexts::radialUpload();
    return radialwedge::layout(m_quadrant, kR,
                               QSizeF(metrics.horizontalAdvance(title), metrics.height()));
}

bool RadialUploadPanel::isValidDropPosition(const QPoint& widgetPoint) const {
    return radialwedge::isValidDropPosition(toPanel().map(QPointF(widgetPoint)), m_quadrant, kR,
                                            layout());
}

void RadialUploadPanel::setHoveringValidDrop(bool hovering) {
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
}

void RadialUploadPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QTransform flip = toPanel().inverted();
    const QPainterPath wedge = flip.map(radialwedge::path(m_quadrant, kR));
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    // The glass backdrop, painted.
    p.fillPath(wedge, dark ? QColor(44, 44, 48, 235) : QColor(242, 242, 245, 235));
    p.setClipPath(wedge);
    if (m_hovering)
        p.fillPath(wedge, QColor(kGreen.red(), kGreen.green(), kGreen.blue(), 41));
    // The edge: two strokes clipped to the wedge, so only their inner halves show.
    auto stroke = [&](QColor colour, double opacity, double width) {
        colour.setAlphaF(float(opacity));
        QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.strokePath(wedge, pen);
    };
    if (m_hovering) {
        stroke(Qt::white, 0.34, 2.1);
        stroke(kGreen, 0.55, 0.75);
    } else {
        stroke(Qt::white, 0.14, 1.45);
        stroke(Qt::white, 0.24, 0.55);
    }
    p.setClipping(false);
    const radialwedge::Layout l = layout();
    const QRectF icon = flip.mapRect(l.icon);
    const QRectF title = flip.mapRect(l.title);
    if (m_hovering) {
        // A green downward arrow in a circle.
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(icon);
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = icon.center();
        p.drawLine(QPointF(c.x(), c.y() - 4), QPointF(c.x(), c.y() + 4));
        p.drawLine(QPointF(c.x() - 3.5, c.y() + 0.5), QPointF(c.x(), c.y() + 4));
        p.drawLine(QPointF(c.x() + 3.5, c.y() + 0.5), QPointF(c.x(), c.y() + 4));
    } else {
        const QRectF box(std::floor(icon.center().x() - 6.5), std::floor(icon.center().y() - 7), 13,
                         14);
        p.drawImage(box,
                    menubaricons::image(dark ? QStringLiteral("menu-alt") : QStringLiteral("menu"),
                                        int(16 * devicePixelRatioF())));
    }
    p.setFont(titleFont(font()));
    p.setPen(m_hovering ? kGreen : palette().color(QPalette::WindowText));
    p.drawText(title, Qt::AlignCenter | Qt::TextSingleLine,
               m_hovering ? zonetexts::radialDrop() : zonetexts::radialUpload());
}

void RadialUploadPanel::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void RadialUploadPanel::dragMoveEvent(QDragMoveEvent* event) {
    const bool valid =
        !fileUrls(event->mimeData()).isEmpty() && isValidDropPosition(event->position().toPoint());
    setHoveringValidDrop(valid);
    if (valid)
        event->acceptProposedAction();
    else
        event->ignore();
}

void RadialUploadPanel::dragLeaveEvent(QDragLeaveEvent*) {
    setHoveringValidDrop(false);
}

void RadialUploadPanel::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = fileUrls(event->mimeData());
    if (urls.isEmpty() || !isValidDropPosition(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setHoveringValidDrop(false);
    if (m_onDrop)
        m_onDrop(urls);
}

} // namespace sv

#include "app/ui/VXZoneWindow.h"

#include "app/MenuBarIcons.h"
#include "platform/ui/WindowTranslucency.h"
#include "popover/DropMime.h"
#include "popover/DropRouter.h"
#include "popover/ZoneTexts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <algorithm>

namespace sv {

VXZoneWindow::VXZoneWindow(DropSink* drops, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                          Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_drops(drops)
    , m_look(new WindowTranslucency(this)) {
    setObjectName(QStringLiteral("dropZone"));
    setWindowTitle(zonetexts::zoneWindowTitle());
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
}

double VXZoneWindow::cornerRadius(const QSize& size) {
    return std::max(10.0, std::min(24.0, 0.19 * std::min(size.width(), size.height())));
}

void VXZoneWindow::setZoneFrame(const QRect& frame, qint64 position) {
    m_position = position;
    setGeometry(frame);
    QPainterPath path;
    const double r = cornerRadius(frame.size());
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(frame.size())), r, r);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    update();
}

void VXZoneWindow::orderFrontAnimated() {
    setWindowOpacity(0);
    show();
    raise();
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(250);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void VXZoneWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    QPainterPath path;
    const double r = cornerRadius(size());
    path.addRoundedRect(QRectF(rect()), r, r);
    // The backdrop under windows: see-through with a compositor, its usual tone without one.
    QColor backdrop = dark ? QColor(40, 40, 44) : QColor(236, 236, 238);
    if (m_look->translucent())
        backdrop.setAlpha(200);
    p.fillPath(path, backdrop);
    p.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 40), 1));
    p.drawPath(path);
    // The 16-point icon: its left edge 6 left of the centre line for the left-edge places, 12
    // for the others; its bottom 8 below the middle.
    const QImage icon = menubaricons::image(
        dark ? QStringLiteral("menu-alt") : QStringLiteral("menu"), int(16 * devicePixelRatioF()));
    const double x = width() / 2.0 - (m_position < 3 ? 6 : 12);
    const double y = height() / 2.0 - 8;
    p.drawImage(QRectF(x, y, 16, 16), icon);
}

void VXZoneWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    if (m_drops && data && (data->hasUrls() || data->hasText()))
        event->acceptProposedAction();
}

void VXZoneWindow::dragMoveEvent(QDragMoveEvent* event) {
    event->acceptProposedAction();
}

void VXZoneWindow::dropEvent(QDropEvent* event) {
    if (!m_drops || !event->mimeData())
        return;
    event->acceptProposedAction();
    droprouter::route(
        dropmime::input(*event->mimeData(), DropTarget::Zone, event->modifiers(), true), *m_drops);
}

} // namespace sv

#include "platform/ui/CaptureOverlay.h"
#include "platform/ScreenCaptureTexts.h"
#include "platform/ui/OverlayInput.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

namespace sv {

CaptureOverlay::CaptureOverlay(QImage frame, bool windowMode, QList<QRect> windowFrames)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::Tool)
    , m_frame(std::move(frame))
    , m_windowMode(windowMode)
    , m_windowFrames(std::move(windowFrames)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(windowMode ? Qt::PointingHandCursor : Qt::CrossCursor);
    setWindowTitle(capturetexts::overlayTitle());
}

void CaptureOverlay::start() {
    QRect desktop;
    for (QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    setGeometry(desktop);
    show();
    raise();
    activateWindow();
    overlayinput::takeInput(this, true);
}

QPoint CaptureOverlay::toPixels(const QPointF& logical) const {
    if (width() <= 0 || height() <= 0)
        return {};
    return QPoint(qRound(logical.x() * m_frame.width() / width()),
                  qRound(logical.y() * m_frame.height() / height()));
}

QRectF CaptureOverlay::toLogical(const QRect& pixels) const {
    if (m_frame.width() <= 0 || m_frame.height() <= 0)
        return {};
    const double fx = double(width()) / m_frame.width(), fy = double(height()) / m_frame.height();
    return QRectF(pixels.x() * fx, pixels.y() * fy, pixels.width() * fx, pixels.height() * fy);
}

QRect CaptureOverlay::windowAt(const QPoint& pixels) const {
    for (const QRect& frame : m_windowFrames)
        if (frame.contains(pixels))
            return frame.intersected(m_frame.rect());
    return {};
}

void CaptureOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QRectF(rect()), m_frame, QRectF(m_frame.rect()));
    QRect marked;
    if (m_windowMode)
        marked = m_hoverWindow;
    else if (m_dragging)
        marked = QRect(m_anchor, m_current).normalized();
    const QRectF band = toLogical(marked);
    // Everything outside the selection is dimmed.
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    if (!band.isEmpty()) {
        QPainterPath inside;
        inside.addRect(band);
        outside = outside.subtracted(inside);
    }
    p.fillPath(outside, QColor(0, 0, 0, 90));
    if (!band.isEmpty()) {
        p.setPen(QPen(QColor(255, 255, 255, 220), 1, Qt::DashLine));
        p.drawRect(band.adjusted(0, 0, -1, -1));
    }
}

void CaptureOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        Q_EMIT cancelled();
        return;
    }
    m_anchor = m_current = toPixels(event->position());
    m_dragging = !m_windowMode;
    update();
}

void CaptureOverlay::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = toPixels(event->position());
    if (m_windowMode) {
        const QRect hover = windowAt(at);
        if (hover != m_hoverWindow) {
            m_hoverWindow = hover;
            update();
        }
    } else if (m_dragging) {
        m_current = at;
        update();
    }
}

void CaptureOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = toPixels(event->position());
    if (m_windowMode) {
        const QRect picked = windowAt(at);
        if (picked.isEmpty())
            Q_EMIT cancelled();
        else
            Q_EMIT selected(picked);
        return;
    }
    if (!m_dragging)
        return;
    m_dragging = false;
    // The band runs from the press to the release: from (100,100) to (400,300) is 300 × 200.
    const QRect band = QRect(QPoint(qMin(m_anchor.x(), at.x()), qMin(m_anchor.y(), at.y())),
                             QSize(qAbs(at.x() - m_anchor.x()), qAbs(at.y() - m_anchor.y())))
                           .intersected(m_frame.rect());
    if (band.width() < 1 || band.height() < 1)
        Q_EMIT cancelled();
    else
        Q_EMIT selected(band);
}

void CaptureOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        Q_EMIT cancelled();
    else
        QWidget::keyPressEvent(event);
}

} // namespace sv

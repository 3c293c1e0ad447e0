#include "recording/ui/RangeSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace sv {

namespace {
constexpr int kHandle = 10; // handle width
constexpr int kMargin = kHandle / 2 + 1;
} // namespace

RangeSlider::RangeSlider(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RangeSlider::setMaximum(qint64 maximum) {
    m_maximum = std::max<qint64>(0, maximum);
    m_lower = std::clamp<qint64>(m_lower, 0, m_maximum);
    m_upper = std::clamp<qint64>(m_upper, m_lower, m_maximum);
    update();
}

void RangeSlider::setRange(qint64 lower, qint64 upper) {
    m_lower = std::clamp<qint64>(lower, 0, m_maximum);
    m_upper = std::clamp<qint64>(upper, m_lower, m_maximum);
    update();
    Q_EMIT rangeChanged(m_lower, m_upper);
}

QSize RangeSlider::sizeHint() const {
    return {240, fontMetrics().height() + 12};
}

QSize RangeSlider::minimumSizeHint() const {
    return {80, fontMetrics().height() + 12};
}

int RangeSlider::xFor(qint64 value) const {
    const int span = width() - 2 * kMargin;
    return m_maximum > 0 ? kMargin + int(double(value) / m_maximum * span) : kMargin;
}

qint64 RangeSlider::valueAt(int x) const {
    const int span = std::max(1, width() - 2 * kMargin);
    return std::clamp<qint64>(qint64(double(x - kMargin) / span * m_maximum), 0, m_maximum);
}

void RangeSlider::moveHandle(int handle, qint64 value) {
    if (handle == 0)
        m_lower = std::clamp<qint64>(value, 0, m_upper);
    else
        m_upper = std::clamp<qint64>(value, m_lower, m_maximum);
    update();
    Q_EMIT rangeChanged(m_lower, m_upper);
}

void RangeSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const int mid = height() / 2;
    const QRect track(kMargin, mid - 3, width() - 2 * kMargin, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.color(QPalette::Mid));
    p.drawRoundedRect(track, 3, 3);
    const QRect chosen(QPoint(xFor(m_lower), mid - 3), QPoint(xFor(m_upper), mid + 3));
    p.setBrush(pal.color(QPalette::Highlight));
    p.drawRect(chosen);
    for (int h = 0; h < 2; ++h) {
        const int x = xFor(h == 0 ? m_lower : m_upper);
        const QRect handle(x - kHandle / 2, 2, kHandle, height() - 4);
        p.setBrush(pal.color(QPalette::Button));
        p.setPen(QPen(hasFocus() && h == m_focusHandle ? pal.color(QPalette::Highlight)
                                                       : pal.color(QPalette::Dark),
                      1.5));
        p.drawRoundedRect(handle, 3, 3);
    }
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
    const int x = int(event->position().x());
    m_dragging = std::abs(x - xFor(m_lower)) <= std::abs(x - xFor(m_upper)) ? 0 : 1;
    // Both handles on one spot: the one on the side pressed.
    if (m_lower == m_upper)
        m_dragging = x < xFor(m_lower) ? 0 : 1;
    m_focusHandle = m_dragging;
    moveHandle(m_dragging, valueAt(x));
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging >= 0)
        moveHandle(m_dragging, valueAt(int(event->position().x())));
}

void RangeSlider::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = -1;
}

void RangeSlider::keyPressEvent(QKeyEvent* event) {
    const qint64 step = std::max<qint64>(1, m_maximum / 100);
    const qint64 value = m_focusHandle == 0 ? m_lower : m_upper;
    switch (event->key()) {
    case Qt::Key_Left:
        moveHandle(m_focusHandle, value - step);
        break;
    case Qt::Key_Right:
        moveHandle(m_focusHandle, value + step);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QWidget::keyPressEvent(event);
        break;
    case Qt::Key_Space:
        m_focusHandle = 1 - m_focusHandle;
        update();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace sv

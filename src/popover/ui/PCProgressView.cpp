#include "popover/ui/PCProgressView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace sv {

PCProgressView::PCProgressView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_strokeEnd = value.toDouble();
        update();
    });
}

void PCProgressView::setProgress(double progress, bool animated) {
    m_progress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    m_animation.stop();
    if (animated && m_progress != m_currentProgress) {
        m_animation.setDuration(int(std::lround(m_duration * 1000)));
        m_animation.setStartValue(m_currentProgress);
        m_animation.setEndValue(m_progress);
        m_animation.start();
    } else {
        m_strokeEnd = m_progress;
        update();
    }
    m_currentProgress = m_progress;
}

void PCProgressView::setProgressLineWidth(double width) {
    m_progressLineWidth = width;
    update();
}

void PCProgressView::setBackgroundLineWidth(double width) {
    m_backgroundLineWidth = width;
    update();
}

void PCProgressView::setProgressLineColor(const QColor& colour) {
    m_progressLineColor = colour;
    update();
}

void PCProgressView::setBackgroundLineColor(const QColor& colour) {
    m_backgroundLineColor = colour;
    update();
}

QRectF PCProgressView::circleRect(const QSizeF& size, double progressLineWidth,
                                  double backgroundLineWidth) {
    const double w = std::max(progressLineWidth, backgroundLineWidth);
    const double r = std::max(0.0, std::min(size.width(), size.height()) / 2 - w);
    return QRectF(size.width() / 2 - r + 0.5, size.height() / 2 - r + 0.5, 2 * r, 2 * r);
}

void PCProgressView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = circleRect(size(), m_progressLineWidth, m_backgroundLineWidth);
    if (circle.isEmpty())
        return;
    if (m_backgroundLineColor.alpha() > 0 && m_backgroundLineWidth > 0) {
        painter.setPen(QPen(m_backgroundLineColor, m_backgroundLineWidth));
        painter.drawEllipse(circle);
    }
    if (m_strokeEnd <= 0 || m_progressLineWidth <= 0)
        return;
    QPen pen(m_progressLineColor, m_progressLineWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // From twelve o'clock, clockwise (Qt's angles run counter-clockwise).
    painter.drawArc(circle, 90 * 16, -int(std::lround(m_strokeEnd * 360 * 16)));
}

} // namespace sv

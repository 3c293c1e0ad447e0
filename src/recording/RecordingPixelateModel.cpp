#include "recording/RecordingPixelateModel.h"

#include <algorithm>

namespace sv {

RecordingPixelateModel::RecordingPixelateModel(const QRect& screen, QObject* parent)
    : QObject(parent) {
    // Origin = the screen's centre less half the window.
    m_frame = screen.isEmpty()
                  ? QRect(0, 0, kWidth, kHeight)
                  : QRect(screen.x() + (screen.width() - kWidth) / 2,
                          screen.y() + (screen.height() - kHeight) / 2, kWidth, kHeight);
}

void RecordingPixelateModel::setTier(int tier) {
    if (tier < 0 || tier > 2 || tier == int(m_tier))
        return;
    m_tier = PixelationTier(tier);
    Q_EMIT tierChanged();
}

void RecordingPixelateModel::setClickThrough(bool on) {
    if (m_clickThrough == on)
        return;
    m_clickThrough = on;
    Q_EMIT stateChanged();
}

void RecordingPixelateModel::setHovering(bool on) {
    if (m_hovering == on)
        return;
    m_hovering = on;
    Q_EMIT stateChanged();
}

QStringList RecordingPixelateModel::tierLabels() const {
    return {pixelateTexts::low, pixelateTexts::med, pixelateTexts::high};
}

void RecordingPixelateModel::mousePressed(const QPoint& global, const QPoint& local) {
    if (m_clickThrough)
        return;
    m_pressed = true;
    m_pressPoint = global;
    m_pressFrame = m_frame;
    m_resizing = local.x() >= m_frame.width() - kHandle &&
                 local.y() >= m_frame.height() - kHandle && local.x() < m_frame.width() &&
                 local.y() < m_frame.height();
}

void RecordingPixelateModel::mouseDragged(const QPoint& global) {
    if (!m_pressed || m_clickThrough)
        return;
    const QPoint delta = global - m_pressPoint;
    if (m_resizing)
        setFrame(QRect(m_pressFrame.topLeft(),
                       QSize(std::max(m_pressFrame.width() + delta.x(), kMinimumWidth),
                             std::max(m_pressFrame.height() + delta.y(), kMinimumHeight))));
    else
        setFrame(m_pressFrame.translated(delta));
}

void RecordingPixelateModel::mouseReleased() {
    m_pressed = false;
    m_resizing = false;
}

void RecordingPixelateModel::setFrame(const QRect& frame) {
    if (m_frame == frame)
        return;
    m_frame = frame;
    Q_EMIT frameChanged();
}

void RecordingPixelateModel::close() {
    Q_EMIT closeRequested();
}

} // namespace sv

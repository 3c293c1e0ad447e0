#include "app/VXDockProgress.h"

#include "popover/PopoverLook.h"
#include "platform/Dispatch.h"
#include "platform/LauncherEntry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace sv {

namespace {

void fillRounded(QPainter& painter, const QRectF& rect, float radius, const QColor& colour) {
    QPainterPath path;
    popoverlook::appendRoundedRect(path, rect, radius);
    path.closeSubpath();
    painter.fillPath(path, colour);
}

} // namespace

VXDockProgress& VXDockProgress::sharedInstance() {
    static VXDockProgress* instance = [] {
        auto* progress = new VXDockProgress;
        // Docks hear of every redraw.
        QObject::connect(progress, &VXDockProgress::dockIconUpdated, progress, [](double value) {
            static LauncherEntry entry;
            entry.setProgress(value);
        });
        return progress;
    }();
    return *instance;
}

VXDockProgress::VXDockProgress() = default;

void VXDockProgress::setProgress(double progress) {
    m_progress = progress;
    if (m_previousProgress == 0 || std::abs(m_progress - m_previousProgress) > 0.01) {
        m_previousProgress = m_progress;
        updateDockIcon();
    }
}

void VXDockProgress::resetProgress() {
    m_progress = 0;
    m_previousProgress = 0;
    updateDockIcon();
}

void VXDockProgress::updateDockIcon() {
    QPointer<VXDockProgress> self(this);
    const double value = m_progress;
    dispatch::mainOrNow([self, value] {
        if (self)
            Q_EMIT self->dockIconUpdated(value);
    });
}

QImage VXDockProgress::draw(const QImage& icon, double progress) {
    QImage out(icon.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, icon.width(), icon.height()), icon);
    // The design is 10 points high and 10 from the bottom edge of a 128-point icon.
    const double unit = icon.height() / 128.0;
    const QColor blue(0, 122, 255, qRound(255 * 0.8));
    const QColor white(255, 255, 255, qRound(255 * 0.8));
    QRectF bar(0, icon.height() - 20 * unit, icon.width(), 10 * unit);
    fillRounded(painter, bar, float(5 * unit), blue);
    bar.adjust(0.5 * unit, 0.5 * unit, -0.5 * unit, -0.5 * unit);
    fillRounded(painter, bar, float(bar.height() / 2), white);
    bar.adjust(unit, unit, -unit, -unit);
    bar.setWidth(bar.width() * std::clamp(progress, 0.0, 1.0));
    fillRounded(painter, bar, float(bar.height() / 2), blue);
    return out;
}

} // namespace sv

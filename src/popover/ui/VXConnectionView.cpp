#include "popover/ui/VXConnectionView.h"

#include "popover/PopoverLook.h"

#include <QPaintEvent>
#include <QPainter>

namespace sv {

namespace {

bool isDark(const QWidget* w) {
    return w->palette().color(QPalette::Window).lightness() < 128;
}

} // namespace

VXConnectionView::VXConnectionView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
}

void VXConnectionView::enterEvent(QEnterEvent*) {
    m_highlighted = true;
    update();
}

void VXConnectionView::leaveEvent(QEvent*) {
    m_highlighted = false;
    update();
}

void VXConnectionView::mousePressEvent(QMouseEvent*) {
    m_highlighted = false;
    update();
    Q_EMIT clicked();
}

void VXConnectionView::paintEvent(QPaintEvent* event) {
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.fillRect(
        event->rect(),
        popoverlook::colour(popoverlook::Colour::popupActiveBackgroundColor, isDark(this)));
}

} // namespace sv

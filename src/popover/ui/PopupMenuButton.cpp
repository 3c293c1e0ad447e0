#include "popover/ui/PopupMenuButton.h"

#include "popover/PopoverLook.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>

namespace sv {

namespace {

bool isDark(const QWidget* widget) {
    return widget->palette().color(QPalette::Window).lightness() < 128;
}

} // namespace

PopupMenuButton::PopupMenuButton(QWidget* parent)
    : QToolButton(parent) {
    setAutoRaise(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
}

QColor PopupMenuButton::restingBackground() const {
    return Qt::transparent;
}

QColor PopupMenuButton::background() const {
    return m_hovered
               ? popoverlook::colour(popoverlook::Colour::popupButtonBackgroundColor, isDark(this))
               : restingBackground();
}

void PopupMenuButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QToolButton::enterEvent(event);
}

void PopupMenuButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QToolButton::leaveEvent(event);
}

void PopupMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = background();
    if (fill.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        painter.fillPath(path, fill);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
    const QColor tint =
        popoverlook::colour(popoverlook::Colour::popupButtonTintColor, isDark(this));
    const QRect area = rect().adjusted(3, 2, -3, -2);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QRect box(area.center().x() - size.width() / 2 + 1,
                        area.center().y() - size.height() / 2 + 1, size.width(), size.height());
        icon().paint(&painter, box, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        return;
    }
    painter.setPen(isEnabled() ? tint : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

} // namespace sv

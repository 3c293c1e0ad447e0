#pragma once

// The popover's look: the colour palette in its light and dark forms, colours from hexadecimal
// text, the rounded-rectangle outline, the screen point used to place the popover, and the icon
// names of each connection type.

#include "platform/Dict.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace sv::popoverlook {

// "#RRGGBB" or "RRGGBB"; text that does not scan gives opaque black; longer values keep their
// lowest 24 bits.
QColor colorFromHexadecimalValue(const QString& text);

enum class Colour {
    popupSeparatorColor,
    popupBorderColor,
    popupButtonBackgroundColor,
    popupActiveBackgroundColor,
    popupBackgroundColor,
    popupButtonTintColor,
};
// The system-dependent colours (header background, separators) come from the widget palette.
QColor colour(Colour which, bool dark, const QColor& systemSeparator = QColor(0, 0, 0, 26));

// Appends the rounded outline, starting at (minX, minY + r), not closed; a radius larger than
// half a side becomes half the smaller side.
void appendRoundedRect(QPainterPath& path, const QRectF& rect, float radius);

// x = | |X| − |x| |, y = y − Y for the screen origin (X, Y).
QPointF convertPointToScreenCoordinates(const QPointF& screenOrigin, const QPointF& point);

// The icon names of a connection record by its `uploadMethod` (empty: "scp"); empty for a type
// without an icon.
QString smallImageNameForConnection(const Dict& connection);
QString bigImageNameForConnection(const Dict& connection);

} // namespace sv::popoverlook

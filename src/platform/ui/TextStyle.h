#pragma once

// Text looks shared by the kit's windows, all derived from the system font and the palette so
// they follow the user's font size, the scale and a dark theme: a heading (the system font,
// larger and bold) and secondary text (a colour between the text and its background that stays
// legible on light and dark palettes, kept when the palette changes).

class QWidget;

namespace sv {

// Bold, `scale` times the widget's font size.
void makeHeading(QWidget* widget, double scale = 1.4);
// The widget's text in the secondary colour, from now on.
void makeSecondary(QWidget* widget);

} // namespace sv

#pragma once

// The symbol names the windows ask for ("xmark.circle", "chevron.down.square", …) as icons of
// the desktop's theme, in one table; where the theme has none (or cannot be drawn), the symbol
// is painted here, as a template in the given colour. A name outside the table gives an empty
// icon. A symbolic theme icon ("…-symbolic", drawn in one grey for a light background) takes
// the given colour, or the palette's text colour, so that it reads on a dark or high-contrast
// palette as on a light one. A few symbols whose theme pictures show something else ("link",
// "globe") are always drawn here.

#include <QColor>
#include <QIcon>
#include <QString>

namespace sv::symbolicons {

QIcon icon(const QString& symbolName, const QColor& colour);
// The theme icon a symbol maps to; empty for a name outside the table.
QString themeName(const QString& symbolName);
// The symbol as a template: its theme icon or painted form, every drawn pixel in `colour`, so
// that it reads on a dark palette as on a light one.
QIcon templateIcon(const QString& symbolName, const QColor& colour, int size = 16);
// The painted form alone, `size` logical points square.
QIcon paintedIcon(const QString& symbolName, const QColor& colour, int size = 16);
// A theme icon by its name, or by `fallbackName`, from the installed theme when the session
// names none. A symbolic one is drawn in `colour`, or without one in the application palette's
// window text colour at the time it is drawn.
QIcon themedIcon(const QString& name, const QString& fallbackName = {}, const QColor& colour = {});
// Whether a theme icon's name is of a symbolic (one-colour) icon.
bool isSymbolicName(const QString& name);
// A symbolic icon by its freedesktop name ("preferences-system-symbolic") from the desktop's
// theme, else the Adwaita drawing shipped with the application (resources/symbols), in
// `colour` (the palette's text colour) at 1× and 2×; an empty icon when neither has it.
QIcon namedSymbol(const QString& themeName, const QColor& colour, int size = 16);
// A provider's mark shipped in resources/providers (by its file name without ".svg") in
// `colour`; else the symbol `themeName` as namedSymbol() draws it.
QIcon markOrSymbol(const QString& mark, const QString& themeName, const QColor& colour,
                   int size = 16);

} // namespace sv::symbolicons

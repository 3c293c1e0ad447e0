#pragma once

// The symbol names the windows ask for ("xmark.circle", "chevron.down.square", …) as icons of
// the desktop's theme, in one table; where the theme has none (or cannot be drawn), the symbol
// is painted here, as a template in the given colour. A name outside the table gives an empty
// icon. A few symbols whose theme pictures show something else ("link", "globe") are always
// drawn here.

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
// names none.
QIcon themedIcon(const QString& name, const QString& fallbackName = {});

} // namespace sv::symbolicons

#pragma once

// The symbol names the windows ask for ("xmark.circle", "chevron.down.square", …) as icons of
// the desktop's theme, in one table; a name the theme lacks gets the style's own picture of the
// same meaning, and a name outside the table an empty icon.

#include <QIcon>
#include <QString>

namespace sv::symbolicons {

QIcon icon(const QString& symbolName);
// The theme icon a symbol maps to; empty for a name outside the table.
QString themeName(const QString& symbolName);

} // namespace sv::symbolicons

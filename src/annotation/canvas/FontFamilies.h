#pragma once

// The typeface a text item's stored font name draws with. The font menu's names are those of
// another desktop; here each resolves to the family itself when it is installed, else to the
// first installed of its stand-ins (metric twins first, then look-alikes), else to fontconfig's
// match for its kind (serif, sans-serif or monospace). The stored name stays as chosen, so a
// picture saved with "Georgia" draws in Georgia wherever Georgia is installed. Main thread only.

#include <QString>
#include <QStringList>

namespace sv {

// The installed family that `name` draws with; empty for the system font ("" or "System") and
// for a name that is neither installed nor one of the menu's families.
QString drawnFontFamily(const QString& name);

// The stand-ins of a menu family in the order they are tried, then the generic family of its
// kind; empty for any other name.
QStringList fontStandIns(const QString& name);

} // namespace sv

#pragma once

// The symbol names of the inspector's segments, shared by the rows that offer them and the
// widget that draws them.

#include <QString>

namespace sv::inspectorsymbols {

inline const QString minus = QStringLiteral("minus");
inline const QString triangleLeft = QStringLiteral("arrowtriangle.left");
inline const QString triangleLeftFill = QStringLiteral("arrowtriangle.left.fill");
inline const QString triangleRight = QStringLiteral("arrowtriangle.right");
inline const QString triangleRightFill = QStringLiteral("arrowtriangle.right.fill");
inline const QString drop = QStringLiteral("drop");
inline const QString dropHalf = QStringLiteral("drop.halffull");
inline const QString dropFill = QStringLiteral("drop.fill");
inline const QString rectangle = QStringLiteral("rectangle");
inline const QString circle = QStringLiteral("circle");
inline const QString alignLeft = QStringLiteral("text.alignleft");
inline const QString alignCenter = QStringLiteral("text.aligncenter");
inline const QString alignRight = QStringLiteral("text.alignright");
inline const QString alignTop = QStringLiteral("align.vertical.top");
inline const QString alignMiddle = QStringLiteral("align.vertical.center");
inline const QString alignBottom = QStringLiteral("align.vertical.bottom");

} // namespace sv::inspectorsymbols

#pragma once

// The symbol names windows ask for and the desktop-theme icon each maps to, in one table (the
// ui layer draws them; later windows add their names here).

#include <QHash>
#include <QString>

namespace sv::symbols {

inline const QString xmarkCircle = QStringLiteral("xmark.circle");
inline const QString arrowCounterclockwise = QStringLiteral("arrow.counterclockwise");
inline const QString squareStack3dUp = QStringLiteral("square.stack.3d.up");
inline const QString chevronUpSquare = QStringLiteral("chevron.up.square");
inline const QString chevronDownSquare = QStringLiteral("chevron.down.square");
inline const QString squareAndArrowUp = QStringLiteral("square.and.arrow.up");
inline const QString photo = QStringLiteral("photo");

// The theme a session without one gets its icons from.
inline const QString installedTheme = QStringLiteral("Adwaita");

inline const QHash<QString, QString>& themeNames() {
    static const QHash<QString, QString> table = {
        {xmarkCircle, QStringLiteral("window-close-symbolic")},
        {arrowCounterclockwise, QStringLiteral("edit-undo-symbolic")},
        {squareStack3dUp, QStringLiteral("edit-copy-symbolic")},
        {chevronUpSquare, QStringLiteral("pan-up-symbolic")},
        {chevronDownSquare, QStringLiteral("pan-down-symbolic")},
        {squareAndArrowUp, QStringLiteral("document-send-symbolic")},
        {photo, QStringLiteral("image-x-generic-symbolic")},
    };
    return table;
}

} // namespace sv::symbols

#pragma once

// The texts of the settings window's shell.

#include <QString>

namespace sv::settingstexts {

inline QString windowTitle() {
    return QStringLiteral("Preferences");
}
inline QString emptyPage() {
    return QStringLiteral("This page comes with a later release.");
}

} // namespace sv::settingstexts

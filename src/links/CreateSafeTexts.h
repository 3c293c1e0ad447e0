#pragma once

// The texts of the "Create Access-Restricted URL" window.

#include "platform/DateText.h"

#include <QString>

namespace sv::createsafetexts {

inline QString title() { return QStringLiteral("Create Access-Restricted URL"); }
inline QString passwordLabel() { return QStringLiteral("Password:"); }
inline QString passwordPlaceholder() { return QStringLiteral("Optional"); }
inline QString expiresLabel() { return QStringLiteral("Expires:"); }
inline QString tracking() { return QStringLiteral("Enable tracking"); }
inline QString help() { return QStringLiteral("?"); }
inline QString helpToolTip() { return QStringLiteral("How access-restricted links work"); }
inline QString create() { return QStringLiteral("Create Access-Restricted URL"); }
inline QString timeFormat() { return datetext::timeFieldFormat(); }

} // namespace sv::createsafetexts

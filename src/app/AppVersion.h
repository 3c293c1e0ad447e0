#pragma once

// The application's version as the About window and the log show it.

#include <QString>

namespace sv::appversion {

QString shortVersion(); // "5.0.0"
QString buildNumber();  // "1"
QString copyright();

} // namespace sv::appversion

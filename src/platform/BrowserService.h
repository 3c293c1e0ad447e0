#pragma once

// Opens web addresses in the user's browser (xdg-open). Only http and https addresses are
// opened. With $SV_BROWSER_LOG set (headless runs and tests) each address is appended to that
// file as one line instead, and no browser starts.

#include "platform/Error.h"

#include <QString>

namespace sv::browser {

Status openUrl(const QString& url);

} // namespace sv::browser

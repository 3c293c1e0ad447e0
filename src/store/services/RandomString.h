#pragma once

// Random identifiers of letters and digits (tag identifiers, file-name placeholders).

#include <QString>

namespace sv {

// `length` characters, each drawn independently and uniformly from a-z, A-Z and 0-9 with the
// operating system's secure random source. A length of 0 or less gives "".
QString randomAlphanumericString(qsizetype length);

} // namespace sv

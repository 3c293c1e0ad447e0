#pragma once

// Byte lengths of texts that go to places counting UTF-8 bytes (names on file systems, servers).

#include <QString>

namespace sv {

// The longest start of `text` that takes at most `maxBytes` bytes in UTF-8, cut between whole
// characters only.
QString utf8Prefix(const QString& text, qsizetype maxBytes);

} // namespace sv

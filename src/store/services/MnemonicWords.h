#pragma once

// The words that the "%mnemonic%" file-name placeholder draws from.

#include <QByteArray>
#include <optional>

namespace sv {

// UTF-8 text, one word per line, read from the program's own resources; nullopt when the
// resource cannot be read.
std::optional<QByteArray> mnemonicWordListText();

} // namespace sv

#pragma once

// The words that the "%mnemonic%" file-name placeholder draws from.

#include <QByteArrayView>

namespace sv {

// UTF-8 text, one word per line.
QByteArrayView mnemonicWordListText();

} // namespace sv

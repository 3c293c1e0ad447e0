// The word list ships inside the program as a Qt resource (resources/mnemonic/words_alpha.txt,
// licence beside it).
#include "store/services/MnemonicWords.h"

#include <QFile>

namespace sv {

std::optional<QByteArray> mnemonicWordListText() {
    QFile file(QStringLiteral(":/mnemonic/words_alpha.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace sv

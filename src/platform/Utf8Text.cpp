#include "platform/Utf8Text.h"

#include <algorithm>

namespace sv {

QString utf8Prefix(const QString& text, qsizetype maxBytes) {
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return text;
    qsizetype cut = std::max<qsizetype>(maxBytes, 0);
    // Back to the first byte of the character that would be split.
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(bytes.left(cut));
}

} // namespace sv

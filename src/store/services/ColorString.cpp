#include "store/services/ColorString.h"

namespace sv {

static int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::optional<quint64> scanHexNumber(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // "0x" counts as a prefix only when a digit follows; otherwise the "0" is the number.
    if (i + 2 < text.size() && text.at(i) == u'0' &&
        (text.at(i + 1) == u'x' || text.at(i + 1) == u'X') && hexValue(text.at(i + 2)) >= 0)
        i += 2;
    quint64 value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const int digit = hexValue(text.at(i));
        if (digit < 0)
            break;
        value = (value << 4) | static_cast<quint64>(digit);
        any = true;
    }
    if (!any)
        return std::nullopt;
    return value;
}

std::optional<QColor> colorFromRGBAHexString(const QString& text) {
    if (!text.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const QStringView rest = QStringView(text).mid(1);
    if (rest.size() != 8)
        return std::nullopt;
    const std::optional<quint64> number = scanHexNumber(rest);
    if (!number)
        return std::nullopt;
    const auto rgba = static_cast<quint32>(*number);
    const auto component = [rgba](int shift) { return float((rgba >> shift) & 0xff) / 255.0f; };
    return QColor::fromRgbF(component(24), component(16), component(8), component(0));
}

} // namespace sv

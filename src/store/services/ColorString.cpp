#include "store/services/ColorString.h"

#include <algorithm>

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

std::optional<quint64> scanHexNumber(QStringView text, HexSign sign) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (sign == HexSign::Optional && i < text.size() &&
        (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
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
    return negative ? quint64(0) - value : value;
}

QColor colorWithHex(quint64 number, double alpha) {
    const auto component = [number](int shift) { return float((number >> shift) & 0xff) / 255.0f; };
    return QColor::fromRgbF(component(16), component(8), component(0),
                            float(std::clamp(alpha, 0.0, 1.0)));
}

QColor colorWithHexString(const QString& text, double alpha) {
    std::optional<quint64> number = scanHexNumber(text, HexSign::Optional);
    // strtoul gives its largest value for a number wider than it (before any "-" is applied).
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    if (i + 2 < text.size() && text.at(i) == u'0' &&
        (text.at(i + 1) == u'x' || text.at(i + 1) == u'X') && hexValue(text.at(i + 2)) >= 0)
        i += 2;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    qsizetype significant = 0;
    while (i + significant < text.size() && hexValue(text.at(i + significant)) >= 0)
        ++significant;
    if (significant > 16)
        number = ~quint64(0);
    return colorWithHex(number.value_or(0), alpha);
}

QString hexStringForColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    // Truncated as the components are; the colour's 16-bit steps are not let to push a whole
    // value below itself (127/255 × 255 would read 126.9997).
    const auto byte = [](float f) { return std::clamp(int(double(f) * 255.0 + 0.004), 0, 255); };
    return QString::asprintf("%02X%02X%02X", byte(rgb.redF()), byte(rgb.greenF()),
                             byte(rgb.blueF()));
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

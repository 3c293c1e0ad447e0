#include "annotation/canvas/ColorString.h"

#include "store/services/ColorString.h"

#include <algorithm>
#include <cmath>

namespace sv {

std::optional<Rgba> colorFromHexString(const QString& text) {
    QStringView digits(text);
    if (digits.startsWith(u'#'))
        digits = digits.mid(1);
    if (digits.size() != 8 && digits.size() != 6)
        return std::nullopt;
    const std::optional<quint64> number = scanHexNumber(digits);
    if (!number)
        return std::nullopt;
    const auto value = static_cast<quint32>(*number);
    const auto byte = [value](int shift) { return double((value >> shift) & 0xffu) / 255.0; };
    if (digits.size() == 8)
        return Rgba{byte(24), byte(16), byte(8), byte(0)};
    return Rgba{byte(16), byte(8), byte(0), 1.0};
}

static int componentByte(double v) {
    return static_cast<int>(std::clamp(v, 0.0, 1.0) * 255.0);
}

std::optional<QString> hexStringFromColor(const Rgba& color, bool includeAlpha) {
    if (!color.hasSrgbForm())
        return std::nullopt;
    QString out = QStringLiteral("#");
    const auto append = [&out](double v) {
        out += QStringLiteral("%1").arg(componentByte(v), 2, 16, QLatin1Char('0')).toUpper();
    };
    append(color.red);
    append(color.green);
    append(color.blue);
    if (includeAlpha)
        append(color.alpha);
    return out;
}

} // namespace sv

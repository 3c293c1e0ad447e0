#include "annotation/editor/FontSizeText.h"

#include <algorithm>
#include <cmath>

namespace sv {

std::optional<double> fontSizeFromText(const QString& text, const QLocale& locale) {
    const QString localePoint = locale.decimalPoint();
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.' || localePoint == QString(c))
            kept += c;
    }
    if (kept.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = locale.toDouble(kept, &ok);
    if (!ok)
        value = QLocale::c().toDouble(kept, &ok);
    // A number too large for a whole size restores the field, as it always has.
    if (!ok || !std::isfinite(value) || value >= 9.2e18)
        return std::nullopt;
    return std::clamp(std::round(value), kMinimumFontSize, kMaximumFontSize);
}

QString fontSizeText(double size) {
    return QString::asprintf("%.0f", size);
}

} // namespace sv

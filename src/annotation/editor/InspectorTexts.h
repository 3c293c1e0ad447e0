#pragma once

// The texts of the annotation editor's inspector column: its header, the row captions, the
// toggles', buttons' and menus' titles and the help texts.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace sv::inspectortexts {

inline const char* const configuration = "Configuration";
inline const char* const lineWidth = "Line Width";
inline const char* const lineColor = "Line Color";
inline const char* const fill = "Fill";
inline const char* const whiteOutline = "White outline";
inline const char* const tail = "Tail";
inline const char* const tip = "Tip";
inline const char* const cross = "Cross";
inline const char* const crossHelp =
    "Draw diagonal lines corner to corner (e.g. mark an area to remove).";
inline const char* const shape = "Shape";
inline const char* const dim = "Dim";
inline const char* const shadow = "Shadow";
inline const char* const color = "Color";
inline const char* const resetNumber = "Reset Number";
inline const char* const stamp = "Stamp";
inline const char* const zoom = "Zoom";
inline const char* const blur = "Blur";
inline const char* const pixelation = "Pixelation";
inline const char* const font = "Font";
inline const char* const size = "Size";
inline const char* const style = "Style";
inline const char* const align = "Align";
inline const char* const verticalAlign = "V. Align";
inline const char* const background = "Background";
inline const char* const bold = "B";
inline const char* const italic = "I";
inline const char* const underline = "U";
inline const char* const image = "Image";
inline const char* const chooseImage = "Choose Image\u2026";
inline const char* const pasteFromClipboard = "Paste from Clipboard";
inline const char* const clipShape = "Clip Shape";
inline const char* const opacity = "Opacity";
inline const char* const points = "pt";
inline const char* const systemFont = "System";

// The families of the font menu after "System" and its divider.
inline QStringList fontFamilies() {
    return {QStringLiteral("Helvetica Neue"), QStringLiteral("Times New Roman"),
            QStringLiteral("Georgia"),        QStringLiteral("Courier New"),
            QStringLiteral("Futura"),         QStringLiteral("Menlo"),
            QStringLiteral("Impact"),         QStringLiteral("American Typewriter")};
}

// A font menu entry: the family's name, and what draws it when that is another family (or the
// system font, "" for drawn).
inline QString fontMenuTitle(const QString& family, const QString& drawn) {
    if (drawn == family)
        return family;
    return QStringLiteral("%1 (%2)").arg(family,
                                         drawn.isEmpty() ? QString::fromUtf8(systemFont) : drawn);
}

// The opacity's caption: the percentage truncated toward zero (0 for a value that is no number).
inline QString percentage(double fraction) {
    const double percent = std::isfinite(fraction) ? std::trunc(fraction * 100) : 0;
    return QString::number(static_cast<long long>(std::clamp(percent, -1e15, 1e15))) +
           QStringLiteral("%");
}

} // namespace sv::inspectortexts

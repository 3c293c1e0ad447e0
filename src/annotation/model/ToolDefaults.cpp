#include "annotation/model/ToolDefaults.h"

#include "annotation/canvas/ColorString.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace sv {

namespace stored {

std::optional<QString> string(const UserDefaults& defaults, const QString& key) {
    const QVariant value = defaults.object(key);
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return defaults.stringForKey(key);
    default:
        return std::nullopt;
    }
}

Rgba color(const UserDefaults& defaults, const QString& key, const QString& fallbackText,
           const Rgba& unreadable) {
    return colorFromHexString(string(defaults, key).value_or(fallbackText)).value_or(unreadable);
}

Rgba color(const UserDefaults& defaults, const QString& key, const Rgba& fallback) {
    const std::optional<QString> text = string(defaults, key);
    if (!text)
        return fallback;
    return colorFromHexString(*text).value_or(fallback);
}

void setColor(UserDefaults& defaults, const QString& key, const Rgba& color) {
    if (const std::optional<QString> hex = hexStringFromColor(color))
        defaults.setString(key, *hex);
}

} // namespace stored

ShapeToolDefaults loadShapeToolDefaults(const UserDefaults& d) {
    namespace K = SettingsKeys;
    ShapeToolDefaults out;
    const double lineWidth = d.doubleForKey(K::lastLineWidth);
    out.lineWidth = lineWidth == 0 ? 2 : lineWidth; // negative widths pass unchanged
    out.color = stored::color(d, K::lastLineColor, QStringLiteral("#FF0000"), colors::red);
    // An unreadable fill colour gives red, not the white of the absent key.
    out.fillColor = stored::color(d, K::lastFillColor, QStringLiteral("#FFFFFF"), colors::red);
    out.fill = d.boolForKey(K::lastFill);
    out.blur = std::max(5.0, d.doubleForKey(K::lastBlur));
    out.pixelation = std::max(5.0, d.doubleForKey(K::lastPixelation));
    out.stamp = stored::string(d, K::lastStamp).value_or(QStringLiteral("face.smiling"));
    const double shadow = d.doubleForKey(K::lastShadow);
    out.shadow = shadow > 0 ? shadow : 0;
    out.hasBorder = d.boolForKey(K::lastHasBorder);
    // Only a stored Boolean counts; absent or any other kind of value reads as on.
    const QVariant arrowhead = d.object(K::showsArrowhead);
    out.showsArrowhead = arrowhead.typeId() == QMetaType::Bool ? arrowhead.toBool() : true;
    out.showsRectangleCross = d.boolForKey(K::showsRectangleCross);
    return out;
}

void saveShapeToolDefaults(UserDefaults& d, const ShapeToolDefaults& v) {
    namespace K = SettingsKeys;
    d.setDouble(K::lastLineWidth, v.lineWidth);
    stored::setColor(d, K::lastLineColor, v.color);
    stored::setColor(d, K::lastFillColor, v.fillColor);
    d.setBool(K::lastFill, v.fill);
    d.setDouble(K::lastBlur, v.blur);
    d.setDouble(K::lastPixelation, v.pixelation);
    d.setString(K::lastStamp, v.stamp);
    d.setDouble(K::lastShadow, v.shadow);
    d.setBool(K::lastHasBorder, v.hasBorder);
    d.setBool(K::showsArrowhead, v.showsArrowhead);
    d.setBool(K::showsRectangleCross, v.showsRectangleCross);
}

TextToolDefaults loadTextToolDefaults(const UserDefaults& d) {
    namespace K = SettingsKeys;
    TextToolDefaults out;
    out.fontFamily = stored::string(d, K::textFontFamily);
    const double size = d.doubleForKey(K::textFontSize);
    out.fontSize = size > 0 ? size : 16;
    out.bold = d.boolForKey(K::textFontBold);
    out.italic = d.boolForKey(K::textFontItalic);
    out.alignment =
        stored::choice<TextAlignment>(d, K::textAlignment).value_or(TextAlignment::leading);
    return out;
}

void saveTextToolDefaults(UserDefaults& d, const TextToolDefaults& v) {
    namespace K = SettingsKeys;
    if (v.fontFamily)
        d.setString(K::textFontFamily, *v.fontFamily);
    else
        d.remove(K::textFontFamily);
    d.setDouble(K::textFontSize, v.fontSize);
    d.setBool(K::textFontBold, v.bold);
    d.setBool(K::textFontItalic, v.italic);
    d.setString(K::textAlignment, rawValue(v.alignment));
}

Rgba loadEnumerationFillColor(const UserDefaults& d) {
    return stored::color(d, SettingsKeys::enumFillColor, QStringLiteral("#FF0000"), colors::red);
}

void saveEnumerationFillColor(UserDefaults& d, const Rgba& color) {
    stored::setColor(d, SettingsKeys::enumFillColor, color);
}

} // namespace sv

#pragma once

// The stored settings of the drawing tools, the text tool and the numbered markers. Every
// unusable stored value falls back to a fixed default; nothing fails. Colours are stored as
// "#RRGGBBAA" strings and only when they have an sRGB form (otherwise the key keeps its value).

#include "annotation/canvas/Rgba.h"
#include "annotation/model/Enumerations.h"

#include <QString>
#include <optional>

namespace sv {

class UserDefaults;

struct ShapeToolDefaults {
    double lineWidth = 2;
    Rgba color = colors::red;
    Rgba fillColor = colors::white;
    bool fill = false;
    double blur = 5;
    double pixelation = 5;
    QString stamp = QStringLiteral("face.smiling");
    double shadow = 0;
    bool hasBorder = false;
    bool showsArrowhead = true;
    bool showsRectangleCross = false;
};

struct TextToolDefaults {
    std::optional<QString> fontFamily; // none: the system font
    double fontSize = 16;
    bool bold = false;
    bool italic = false;
    TextAlignment alignment = TextAlignment::leading;
};

ShapeToolDefaults loadShapeToolDefaults(const UserDefaults& defaults);
// The eleven drawing-tool keys, in their fixed order.
void saveShapeToolDefaults(UserDefaults& defaults, const ShapeToolDefaults& values);

TextToolDefaults loadTextToolDefaults(const UserDefaults& defaults);
// The five text-tool keys; an absent family removes its key.
void saveTextToolDefaults(UserDefaults& defaults, const TextToolDefaults& values);

Rgba loadEnumerationFillColor(const UserDefaults& defaults);
void saveEnumerationFillColor(UserDefaults& defaults, const Rgba& color);

// Reading helpers shared with the editor's own keys.
namespace stored {
// A string or a number stored under `key` as text; nothing for other kinds and absent keys.
std::optional<QString> string(const UserDefaults& defaults, const QString& key);
// The colour string under `key` (or `fallbackText` when absent) read as a colour; `unreadable`
// when that is not a colour.
Rgba color(const UserDefaults& defaults, const QString& key, const QString& fallbackText,
           const Rgba& unreadable);
// The colour under `key`; `fallback` when absent or not a colour.
Rgba color(const UserDefaults& defaults, const QString& key, const Rgba& fallback);
// Writes the colour string when the colour has an sRGB form; else leaves the key as it is.
void setColor(UserDefaults& defaults, const QString& key, const Rgba& color);
// The case whose raw value is stored under `key`, or nothing.
template <typename E> std::optional<E> choice(const UserDefaults& defaults, const QString& key) {
    const std::optional<QString> text = string(defaults, key);
    return text ? fromRawValue<E>(*text) : std::nullopt;
}
} // namespace stored

} // namespace sv

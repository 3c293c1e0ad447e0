#pragma once

// The keystrokes a recording shows: the events the keyboard tap reports, and their text as Linux
// desktops write shortcuts ("Ctrl+C", "Shift+Super+3": modifiers in the order Ctrl, Alt, Shift,
// Super, then the key's name or its symbol in the current layout).
// Modifier bits are Shortcut's: Shift 0x20000, Control 0x40000, Alt 0x80000 and Super 0x100000.

#include <QPointF>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace sv {

inline constexpr quint64 kKeystrokeShift = 0x20000;
inline constexpr quint64 kKeystrokeControl = 0x40000;
inline constexpr quint64 kKeystrokeOption = 0x80000;
inline constexpr quint64 kKeystrokeCommand = 0x100000;
// The four modifiers a flags change reports; Caps Lock and the others are masked off.
inline constexpr quint64 kKeystrokeModifierMask = 0x1E0000;
// The key code of a key the special-key table and the recorder's codes do not know.
inline constexpr quint16 kKeystrokeNoKeyCode = 0xFFFF;

// The event types of KCKeycastrEvent::type.
inline constexpr quint64 kKeystrokeKeyDown = 10;
inline constexpr quint64 kKeystrokeFlagsChanged = 12;

struct KCKeycastrEvent {
    quint64 type = 0;
    quint64 modifierFlags = 0;
};

struct KCKeystroke : KCKeycastrEvent {
    quint16 keyCode = kKeystrokeNoKeyCode;
    QString characters;
    QString charactersIgnoringModifiers;

    // A key press from an X key symbol (level 0, no modifiers) and its character.
    static KCKeystroke fromKeysym(quint32 keysym, quint64 modifierFlags, const QString& character);

    // Command or Control held.
    bool isCommand() const { return modifierFlags & (kKeystrokeCommand | kKeystrokeControl); }
    QString description() const;
    // The glyph text (KCKeystrokeTransformer).
    QString convertToString() const;
};

struct KCMouseEvent : KCKeycastrEvent {
    QPointF locationInWindow;
    QString description() const;
};

// The key code the glyph rules use for an X key symbol (the recorder's virtual key codes, and
// the brightness and search keys), kKeystrokeNoKeyCode for any other.
quint16 keystrokeKeyCode(quint32 keysym);

// What a special key shows (arrows, Tab, Escape, Return, Space, F1–F20, ...), nothing for the
// keys that show their character.
std::optional<QString> specialKeyText(quint16 keyCode);

// Turns keystrokes into their glyph text. The character of a key is the one the keyboard tap
// read from the current keymap with no modifiers; the tap reads the keymap again when it
// changes, so one transformer serves every layout.
class KCKeystrokeTransformer {
public:
    static const KCKeystrokeTransformer& currentTransformer();
    QString transformedValue(const KCKeystroke& keystroke) const;
};

} // namespace sv

#include "recording/Keystroke.h"

#include "platform/Shortcut.h"

#include <QStringList>

namespace sv {

namespace {

struct SpecialKey {
    quint16 code;
    const char* text; // UTF-8
};

// The names Linux desktops give these keys in their shortcuts.
// clang-format off
const SpecialKey kSpecialKeys[] = {
    {126, "Up"}, {125, "Down"}, {124, "Right"}, {123, "Left"}, {48, "Tab"}, {53, "Esc"},
    {71, "Clear"}, {51, "Backspace"}, {117, "Delete"}, {114, "Help"}, {115, "Home"}, {119, "End"},
    {116, "Page Up"}, {121, "Page Down"}, {36, "Return"}, {76, "Enter"},
    {145, "Brightness Down"}, {144, "Brightness Up"}, {160, "Overview"}, {131, "Launcher"},
    {177, "Search"}, {176, "Microphone"}, {178, "Sleep"}, {49, "Space"}, {179, "Fn"},
    {122, "F1"}, {120, "F2"}, {99, "F3"}, {118, "F4"}, {96, "F5"}, {97, "F6"}, {98, "F7"},
    {100, "F8"}, {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"}, {105, "F13"},
    {107, "F14"}, {113, "F15"}, {106, "F16"}, {64, "F17"}, {79, "F18"}, {80, "F19"},
    {90, "F20"}, {102, "英数"}, {104, "かな"},
};
// clang-format on

// X key symbols the recorder's codes leave out.
constexpr quint32 kXF86MonBrightnessUp = 0x1008FF02;
constexpr quint32 kXF86MonBrightnessDown = 0x1008FF03;
constexpr quint32 kXF86Search = 0x1008FF1B;

} // namespace

quint16 keystrokeKeyCode(quint32 keysym) {
    switch (keysym) {
    case kXF86MonBrightnessDown:
        return 145;
    case kXF86MonBrightnessUp:
        return 144;
    case kXF86Search:
        return 177;
    default:
        break;
    }
    const qint64 code = Shortcut::keyCodeForKeysym(keysym);
    return code >= 0 && code < kKeystrokeNoKeyCode ? quint16(code) : kKeystrokeNoKeyCode;
}

std::optional<QString> specialKeyText(quint16 keyCode) {
    for (const SpecialKey& key : kSpecialKeys)
        if (key.code == keyCode)
            return QString::fromUtf8(key.text);
    return std::nullopt;
}

KCKeystroke KCKeystroke::fromKeysym(quint32 keysym, quint64 modifierFlags,
                                    const QString& character) {
    KCKeystroke k;
    k.type = kKeystrokeKeyDown;
    k.modifierFlags = modifierFlags & kKeystrokeModifierMask;
    k.keyCode = keystrokeKeyCode(keysym);
    k.characters = character;
    k.charactersIgnoringModifiers = character;
    return k;
}

QString KCKeystroke::description() const {
    return QStringLiteral("<KCKeystroke: keyCode: %1, modifiers: %2, characters: %3, "
                          "charactersIgnoringModifiers: %4>")
        .arg(keyCode)
        .arg(modifierFlags)
        .arg(characters, charactersIgnoringModifiers);
}

QString KCKeystroke::convertToString() const {
    return KCKeystrokeTransformer::currentTransformer().transformedValue(*this);
}

QString KCMouseEvent::description() const {
    return QStringLiteral("<KCMouseEvent: locationInWindow: {%1, %2}, modifiers: %3>")
        .arg(locationInWindow.x())
        .arg(locationInWindow.y())
        .arg(modifierFlags);
}

const KCKeystrokeTransformer& KCKeystrokeTransformer::currentTransformer() {
    static const KCKeystrokeTransformer transformer;
    return transformer;
}

QString KCKeystrokeTransformer::transformedValue(const KCKeystroke& keystroke) const {
    const quint64 flags = keystroke.modifierFlags;
    const bool shift = flags & kKeystrokeShift;
    const bool control = flags & kKeystrokeControl;
    const bool option = flags & kKeystrokeOption;
    const bool command = flags & kKeystrokeCommand;
    const bool commandLike = keystroke.isCommand();

    // Ctrl, Alt, Shift, Super, then the key, joined by "+" as Linux desktops write shortcuts.
    // Shift shows alone or beside Alt, Ctrl or Super; with Ctrl or Super the key is upper case.
    QStringList parts;
    if (control)
        parts << QStringLiteral("Ctrl");
    if (option)
        parts << QStringLiteral("Alt");
    if (shift)
        parts << QStringLiteral("Shift");
    if (command)
        parts << QStringLiteral("Super");
    QString key;
    if (const auto special = specialKeyText(keystroke.keyCode))
        key = *special;
    else
        key = shift || commandLike ? keystroke.charactersIgnoringModifiers.toUpper()
                                   : keystroke.charactersIgnoringModifiers;
    if (!key.isEmpty())
        parts << key;
    return parts.join(QLatin1Char('+'));
}

} // namespace sv

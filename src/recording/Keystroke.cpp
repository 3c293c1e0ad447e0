#include "recording/Keystroke.h"

#include "platform/Shortcut.h"

namespace sv {

namespace {

struct SpecialKey {
    quint16 code;
    const char* text; // UTF-8
};

// clang-format off
const SpecialKey kSpecialKeys[] = {
    {126, "⇡"}, {125, "⇣"}, {124, "⇢"}, {123, "⇠"}, {48, "⇥"}, {53, "⎋"}, {71, "⌧"},
    {51, "⌫"}, {117, "⌦"}, {114, "\u20DD"}, {115, "↖"}, {119, "↘"}, {116, "⇞"}, {121, "⇟"},
    {36, "↩"}, {76, "↩"}, {145, "🔅"}, {144, "🔆"}, {160, "🖥"}, {131, "🚀"}, {177, "🔍"},
    {176, "🎤"}, {178, "⏾"}, {49, "␣\u200B"}, {179, "fn"},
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

    QString text;
    if (control)
        text += QStringLiteral("⌃");
    if (option)
        text += QStringLiteral("⌥");
    if (shift && (option || commandLike)) {
        text += QStringLiteral("⇧");
        if (command)
            text += QStringLiteral("⌘");
    } else if (!shift) {
        if (command)
            text += QStringLiteral("⌘");
    } else {
        // Shift alone.
        if (keystroke.keyCode == 48)
            return QStringLiteral("⇤");
        text += QStringLiteral("⇧");
    }
    if (const auto special = specialKeyText(keystroke.keyCode))
        return text + *special;
    text += keystroke.charactersIgnoringModifiers;
    return shift || commandLike ? text.toUpper() : text;
}

} // namespace sv

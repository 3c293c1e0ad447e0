// The glyph text of keystrokes: modifier order, the upper-case rule, Shift-Tab, special keys.
#include "platform/X11KeyboardTap.h"
#include "recording/Keystroke.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

constexpr quint64 S = kKeystrokeShift, C = kKeystrokeControl, O = kKeystrokeOption,
                  M = kKeystrokeCommand;

QString glyphs(const char* keysym, quint64 flags) {
    const quint32 sym = keysymFromName(QString::fromLatin1(keysym));
    return KCKeystroke::fromKeysym(sym, flags, keysymCharacter(sym)).convertToString();
}

} // namespace

TEST(KeystrokeGlyphs, ModifiersComeInOrderAndTheKeyFollows) {
    const struct {
        const char* keysym;
        quint64 flags;
        const char* text;
    } cases[] = {
        {"c", C, "⌃C"},
        {"a", C | O | S | M, "⌃⌥⇧⌘A"},
        {"3", M | S, "⇧⌘3"},
        {"space", M, "⌘␣\u200B"},
        // Option alone is not command-like: no upper case.
        {"e", O, "⌥e"},
        {"a", S, "⇧A"},
        {"a", 0, "a"},
        {"Tab", S, "⇤"},
        {"Tab", S | O, "⌥⇧⇥"},
        {"Tab", S | C, "⌃⇧⇥"},
        {"Tab", 0, "⇥"},
        {"Escape", M, "⌘⎋"},
        {"Left", C, "⌃⇠"},
        {"Return", 0, "↩"},
        {"KP_Enter", 0, "↩"},
        {"BackSpace", 0, "⌫"},
        {"Delete", 0, "⌦"},
        {"Prior", 0, "⇞"},
        {"Next", 0, "⇟"},
        {"Home", 0, "↖"},
        {"End", 0, "↘"},
        {"F1", 0, "F1"},
        {"F12", C, "⌃F12"},
        {"F20", 0, "F20"},
        {"XF86MonBrightnessDown", 0, "🔅"},
        {"XF86MonBrightnessUp", 0, "🔆"},
        {"XF86Search", 0, "🔍"},
        // Special keys are never upper-cased, even when Shift is held with Command.
        {"Tab", S | M, "⇧⌘⇥"},
        // A dead key has no character: only its modifiers show.
        {"dead_acute", O, "⌥"},
        {"eacute", M, "⌘É"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(glyphs(c.keysym, c.flags), QString::fromUtf8(c.text))
            << c.keysym << " flags " << std::hex << c.flags;
}

TEST(KeystrokeGlyphs, FlagsBeyondTheFourModifiersAreMaskedOff) {
    const quint64 capsLock = 0x10000, function = 0x800000;
    const KCKeystroke k = KCKeystroke::fromKeysym(keysymFromName(QStringLiteral("x")),
                                                  C | capsLock | function, QStringLiteral("x"));
    EXPECT_EQ(k.modifierFlags, C);
    EXPECT_TRUE(k.isCommand());
    EXPECT_FALSE(KCKeystroke::fromKeysym('x', O | S, QStringLiteral("x")).isCommand());
    EXPECT_EQ(k.description(), QStringLiteral("<KCKeystroke: keyCode: 7, modifiers: 262144, "
                                              "characters: x, charactersIgnoringModifiers: x>"));
}

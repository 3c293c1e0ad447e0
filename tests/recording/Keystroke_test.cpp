// The text of keystrokes as Linux desktops write shortcuts: modifier order, the upper-case rule,
// named keys.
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
        {"c", C, "Ctrl+C"},
        {"a", C | O | S | M, "Ctrl+Alt+Shift+Super+A"},
        {"3", M | S, "Shift+Super+3"},
        {"space", M, "Super+Space"},
        // Alt alone is not command-like: no upper case.
        {"e", O, "Alt+e"},
        {"a", S, "Shift+A"},
        {"a", 0, "a"},
        {"Tab", S, "Shift+Tab"},
        {"Tab", S | O, "Alt+Shift+Tab"},
        {"Tab", S | C, "Ctrl+Shift+Tab"},
        {"Tab", 0, "Tab"},
        {"Escape", M, "Super+Esc"},
        {"Left", C, "Ctrl+Left"},
        {"Return", 0, "Return"},
        {"KP_Enter", 0, "Enter"},
        {"BackSpace", 0, "Backspace"},
        {"Delete", 0, "Delete"},
        {"Prior", 0, "Page Up"},
        {"Next", 0, "Page Down"},
        {"Home", 0, "Home"},
        {"End", 0, "End"},
        {"F1", 0, "F1"},
        {"F12", C, "Ctrl+F12"},
        {"F20", 0, "F20"},
        {"XF86MonBrightnessDown", 0, "Brightness Down"},
        {"XF86MonBrightnessUp", 0, "Brightness Up"},
        {"XF86Search", 0, "Search"},
        // Named keys are never upper-cased, even when Shift is held with Super.
        {"Tab", S | M, "Shift+Super+Tab"},
        // A dead key has no character: only its modifiers show.
        {"dead_acute", O, "Alt"},
        {"eacute", M, "Super+É"},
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

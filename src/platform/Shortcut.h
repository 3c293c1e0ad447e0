#pragma once

// A recorded keyboard shortcut as the settings store it: a keyed archive of an "SVShortcut"
// object with the integers "KeyCode" (the recorder's virtual key code, −1 for none) and
// "ModifierFlags" (shift 1<<17, control 1<<18, option 1<<19, command 1<<20). The recorded values
// are kept as they are and mapped to an X11 key symbol and modifier mask when a shortcut is
// registered.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <compare>
#include <cstdint>

namespace sv {

struct Shortcut {
    qint64 keyCode = -1;
    quint64 modifierFlags = 0;

    static constexpr quint64 kShift = 1u << 17;
    static constexpr quint64 kControl = 1u << 18;
    static constexpr quint64 kOption = 1u << 19;
    static constexpr quint64 kCommand = 1u << 20;

    bool isValid() const { return keyCode >= 0; }
    auto operator<=>(const Shortcut&) const = default;

    QByteArray archive() const;
    // An Error for data that is no shortcut archive.
    static Result<Shortcut> unarchive(const QByteArray& data);

    // The X11 key symbol of the key (0 when the key has none) and the X11 modifier mask.
    quint32 keysym() const;
    quint16 x11Modifiers() const;
    // The recorded key code of an X11 key symbol (letters in either case), −1 when unknown.
    static qint64 keyCodeForKeysym(quint32 keysym);
    // "Ctrl+Alt+U", for logs and messages.
    QString text() const;
    // "ctrl+alt+u": modifiers (ctrl, alt or option, shift, super or command), then one key by
    // its character or as f1 to f20. An Error for anything else.
    static Result<Shortcut> fromText(const QString& text);
};

} // namespace sv

#pragma once

// Listens to the keyboard system-wide while a recording shows keystrokes, and hands each key
// press and each change of the four modifiers to its delegate on the main thread. Listen only:
// nothing is grabbed or swallowed, and no keystroke is written anywhere.

#include "platform/Error.h"
#include "recording/Keystroke.h"

#include <QObject>
#include <memory>

namespace sv {

class X11KeyboardTap;
class KCKeyboardTap;

class KCKeyboardTapDelegate {
public:
    virtual ~KCKeyboardTapDelegate() = default;
    virtual void keyboardTapNoteKeystroke(KCKeyboardTap* tap, const KCKeystroke& keystroke) = 0;
    virtual void keyboardTapNoteMouseEvent(KCKeyboardTap* tap, const KCMouseEvent& event) {}
    virtual void keyboardTapNoteFlagsChanged(KCKeyboardTap* tap, quint64 flags) {}
};

class KCKeyboardTap : public QObject {
    Q_OBJECT
public:
    explicit KCKeyboardTap(QObject* parent = nullptr);
    ~KCKeyboardTap() override;

    KCKeyboardTapDelegate* delegate = nullptr; // not owned

    // Succeeds at once when already installed. The error says why keys cannot be listened to
    // (no X11 session, no X Input 2, the server refusing); nothing is left half installed.
    Status installTap();
    // Harmless when nothing is installed.
    void removeTap();
    bool tapInstalled() const { return m_tap != nullptr; }

    void noteKeystroke(const KCKeystroke& keystroke);
    void noteFlagsChanged(quint64 flags);

private:
    std::unique_ptr<X11KeyboardTap> m_tap;
};

} // namespace sv

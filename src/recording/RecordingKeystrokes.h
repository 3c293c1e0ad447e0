#pragma once

// The recording's keystroke hook-up: the keyboard tap exists only while a recording with keys
// on runs (and for the moment of the permission probe); its keystrokes go to the "Default"
// visualizer, placed 10 points inside the recorded area's lower-left corner. Main thread.

#include "platform/Error.h"
#include "recording/KCKeyboardTap.h"
#include "recording/KCVisualizer.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>

namespace sv {

class RecordingKeystrokes : public QObject, public KCKeyboardTapDelegate {
    Q_OBJECT
public:
    struct Hooks {
        // Shows the overlay window of a new visualizer (the window may take it as its child).
        std::function<void(KCDefaultVisualizer*)> openWindow;
        // Whether keystrokes are shown now (keys on and the recorder running).
        std::function<bool()> forwarding;
    };
    explicit RecordingKeystrokes(Hooks hooks, QObject* parent = nullptr);
    ~RecordingKeystrokes() override;

    // captureKeysAction:'s probe: installs the tap and removes it again; the error says why keys
    // cannot be listened to.
    Status probe();
    // At the start of a recording with keys on; a tap that cannot be installed is only logged.
    void start(const QPoint& visualizerPoint);
    // At the stop (not on restart).
    void stop();
    void move(const QPoint& visualizerPoint);

    bool tapInstalled() const { return m_tap && m_tap->tapInstalled(); }
    KCDefaultVisualizer* visualizer() const { return m_visualizer; }

    void keyboardTapNoteKeystroke(KCKeyboardTap* tap, const KCKeystroke& keystroke) override;
    void keyboardTapNoteFlagsChanged(KCKeyboardTap* tap, quint64 flags) override;

private:
    void dropTap();

    Hooks m_hooks;
    std::unique_ptr<KCKeyboardTap> m_tap;
    QPointer<KCDefaultVisualizer> m_visualizer;
    std::unique_ptr<KCVisualizer> m_ownedVisualizer; // until a window takes it
};

} // namespace sv

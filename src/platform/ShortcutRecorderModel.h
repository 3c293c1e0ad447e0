#pragma once

// One shortcut recorder bound to its user-defaults key: it shows the stored shortcut, stores a
// newly recorded one under the key (the global hot keys follow the key at once) and clears it.
// A change of the key made elsewhere (another page editing the same key) shows at once. A
// recorded key combination needs a modifier (Option alone is enough) unless it is a function
// key; Escape alone cancels a recording and Backspace or Delete alone clears the shortcut.

#include "platform/Shortcut.h"

#include <QObject>
#include <QString>
#include <memory>

namespace sv {

class ScopedObserver;

class ShortcutRecorderModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString shortcutText READ shortcutText NOTIFY shortcutChanged)
    Q_PROPERTY(QString toolTip READ toolTip CONSTANT)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(bool hasShortcut READ hasShortcut NOTIFY shortcutChanged)
public:
    enum class Press { Ignored, Recorded, Cancelled, Cleared };

    // An empty key: the model holds the shortcut itself, for an owner that stores it elsewhere
    // (a connection's record).
    ShortcutRecorderModel(QString key, QString toolTip, QObject* parent = nullptr);
    ~ShortcutRecorderModel() override;

    QString key() const { return m_key; }
    Shortcut shortcut() const;
    bool hasShortcut() const { return shortcut().isValid(); }
    // "Ctrl+Alt+U"; while recording, the prompt; without a shortcut, the placeholder.
    QString shortcutText() const;
    QString toolTip() const { return m_toolTip; }
    QString accessibleName() const { return m_toolTip; }
    bool recording() const { return m_recording; }

    static QString placeholder();
    static QString prompt();
    static QString clearTitle();
    // "ctrl+alt+u", "Alt+F5", "super+shift+1" (any letter case; ctrl/control, alt/option, shift,
    // super/cmd/command/meta) read as a shortcut; an Error for text that names no key.
    static Result<Shortcut> fromText(const QString& text);
    // Whether this combination may become a shortcut.
    static bool isAcceptable(const Shortcut& shortcut);

    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void cancelRecording();
    // A key pressed while recording: its X11 key symbol and the recorder's modifier flags.
    Press keyPressed(quint32 keysym, quint64 modifierFlags);
    // Stores the shortcut (an invalid one clears the key).
    void setShortcut(const Shortcut& shortcut);
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void shortcutChanged();
    void recordingChanged();

private:
    void setRecording(bool on);

    QString m_key;
    Shortcut m_held; // the shortcut itself, without a key
    QString m_toolTip;
    bool m_recording = false;
    std::unique_ptr<ScopedObserver> m_observer;
};

} // namespace sv

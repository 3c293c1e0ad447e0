#pragma once

// One floating capture window's rules: its name (the override, or the file's name through the
// active connection's template), the rename field, which controls show on hover, the auto-hide
// countdown, the sideways swipe, what each control does, and a video's hover playback (a new
// muted, looping player at each entry, shown over the still a quarter second later, released
// at the exit or the dismissal). The widget shows what this says
// and forwards the pointer; the placement (FloatingCaptures) hears dismissals.

#include "capture/FloatingCaptures.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace sv {

class FloatingCaptureViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool renaming READ renaming NOTIFY renamingChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool stillShown READ stillShown NOTIFY stillShownChanged)
public:
    // How long a hovered video keeps its still before the playing video shows.
    static constexpr int kRevealVideoMs = 250;

    enum class Dismissal { discard, upload, annotate, dragOut, swipe, autoHide };

    FloatingCaptureViewModel(QString path, FloatingCaptureType type, QString overrideName,
                             QObject* parent = nullptr);

    QString path() const { return m_path; }
    FloatingCaptureType type() const { return m_type; }
    // The name with its extension; the window title.
    QString originalFilename() const { return m_originalFilename; }
    QString originalExtension() const { return m_originalExtension; }
    QString title() const { return m_originalFilename; }
    bool ignoreFilenamePreferences() const { return m_ignoreFilenamePreferences; }
    bool isImage() const { return m_type == FloatingCaptureType::screenshot; }

    bool hovered() const { return m_hovered; }
    bool renaming() const { return m_renaming; }
    bool showsAnnotate() const { return m_hovered && m_type != FloatingCaptureType::gif; }
    QString annotateToolTip() const;
    QTimer& hideTimer() { return m_hideTimer; }
    // A player exists and plays the video (muted, from its start, looping).
    bool playing() const { return m_playing; }
    // The still preview shows; false once a hovered video has played for kRevealVideoMs.
    bool stillShown() const { return m_stillShown; }

    // Pointer and keyboard.
    void enter();
    void leave();
    // Any window resigned key or main: a pending rename is dropped.
    void resign();
    // True when the event dismissed the window (deltaX of -2 or less).
    bool scroll(double deltaX, double deltaY);

    // Rename: the first call opens the field (the text and the selection the widget shows), a
    // second one applies `typed`.
    struct RenameField {
        QString text;
        int selectionLength;
    };
    RenameField beginRename();
    void applyRename(const QString& typed);
    // What applying `typed` makes of the name.
    static QString renamed(const QString& typed, const QString& originalFilename,
                           const QString& extension);

    // Controls.
    void copyToClipboard();
    void upload();
    void annotate();
    void discard();
    void dragDone();
    // Saves a copy at `target`: an existing file goes to the Trash first, the copy is revealed.
    // Errors are shown as alerts; the window stays.
    bool saveTo(const QString& target);

    void setupHideTimer();

Q_SIGNALS:
    void titleChanged();
    void hoveredChanged();
    void renamingChanged();
    void playingChanged();
    void stillShownChanged();
    // The window must go; `deleteFile` only for the discard button.
    void dismissed(Dismissal how);
    void uploadRequested(const QString& path, FloatingCaptureType type, const QString& filename,
                         bool ignorePreference);
    void annotateRequested(const QString& path);
    void videoEditorRequested(const QString& path);

private:
    void dismiss(Dismissal how);
    void stopPlaying();

    QString m_path;
    FloatingCaptureType m_type;
    QString m_originalFilename, m_originalExtension;
    bool m_ignoreFilenamePreferences = false;
    bool m_hovered = false, m_renaming = false, m_dismissed = false;
    bool m_playing = false, m_stillShown = true;
    QTimer m_hideTimer;
    QTimer m_revealTimer;
};

} // namespace sv

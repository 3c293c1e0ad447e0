#pragma once

// One floating capture window's rules: its name (the override, or the file's name through the
// active connection's template), the rename field, which controls show on hover, the auto-hide
// countdown, the sideways swipe, and what each control does. The widget shows what this says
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
public:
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
    // The window must go; `deleteFile` only for the discard button.
    void dismissed(Dismissal how);
    void uploadRequested(const QString& path, FloatingCaptureType type, const QString& filename,
                         bool ignorePreference);
    void annotateRequested(const QString& path);
    void videoEditorRequested(const QString& path);

private:
    void dismiss(Dismissal how);

    QString m_path;
    FloatingCaptureType m_type;
    QString m_originalFilename, m_originalExtension;
    bool m_ignoreFilenamePreferences = false;
    bool m_hovered = false, m_renaming = false, m_dismissed = false;
    QTimer m_hideTimer;
};

} // namespace sv

#pragma once

// The trim editor of a finished recording: a player window whose movie can be cut at both ends,
// saved anywhere as a copy or uploaded cut to the chosen range. The model holds the trim range
// (start and end in milliseconds, unset for an untouched movie), the window's size, the key
// shortcuts, Save's copy-or-passthrough rule and what closing deletes; the widget plays the
// movie and draws the range slider.

#include "platform/WindowModel.h"
#include "recording/VXConvertAsset.h"

#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class FilePanel;

class VideoEditorViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString moviePath READ moviePath CONSTANT)
    Q_PROPERTY(bool toolbarVisible READ toolbarVisible NOTIFY trimmingChanged)
    Q_PROPERTY(bool trimming READ trimming NOTIFY trimmingChanged)
    Q_PROPERTY(bool trimEnabled READ trimEnabled NOTIFY trimmingChanged)
    Q_PROPERTY(bool uploadEnabled READ uploadEnabled NOTIFY trimmingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(qint64 duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(qint64 trimStart READ trimStart NOTIFY trimChanged)
    Q_PROPERTY(qint64 trimEnd READ trimEnd NOTIFY trimChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(QString playTitle READ playTitle NOTIFY playingChanged)
    Q_PROPERTY(qint64 position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(QString trimTimesText READ trimTimesText NOTIFY pendingRangeChanged)
public:
    struct Services {
        std::shared_ptr<FilePanel> filePanel;
        // uploadWithTrim:…ignoreFloating: YES, no screen; the last flag says the movie is not
        // the editor's own conversion (the user's file, never deleted).
        std::function<void(std::optional<ConversionRange>, const QString&, bool, bool)> upload;
    };

    // `ownsFile`: the movie is a conversion made for the editor and is deleted when the window
    // closes without an upload. `visibleArea` and `scale` describe the screen it opens on.
    VideoEditorViewModel(const QString& moviePath, bool compression, bool ownsFile,
                         Services services, QSize visibleArea, double scale,
                         QObject* parent = nullptr);

    // The window's size in points for a movie of `moviePixels` (invalid: no video) on a screen
    // whose visible area is `visibleArea` points at `scale`.
    static QSize windowSize(QSize moviePixels, QSize visibleArea, double scale);

    QString moviePath() const { return m_path; }
    // False when the file was missing: the model asked for the alert and the close.
    bool isLoaded() const { return m_loaded; }
    bool trimming() const { return m_trimming; }
    bool toolbarVisible() const { return !m_trimming; }
    bool trimEnabled() const { return !m_trimming; }
    bool uploadEnabled() const { return !m_trimming; }
    bool saving() const { return m_saving; }
    bool dontDelete() const { return m_dontDelete; }
    qint64 duration() const { return m_duration; }
    void setDuration(qint64 ms);
    // The range in milliseconds; both -1 while unset (the whole movie).
    qint64 trimStart() const { return m_start; }
    qint64 trimEnd() const { return m_end; }
    bool playing() const { return m_playing; }
    void setPlaying(bool playing);
    // The playhead, in milliseconds, and as the bars show it ("0:01.25").
    qint64 position() const { return m_position; }
    void setPosition(qint64 ms);
    QString positionText() const;
    // "m:ss.cc" of a time in milliseconds.
    static QString timeText(qint64 ms);
    // While trimming: the range the handles show now, which Return, OK and Control-S confirm.
    qint64 pendingStart() const { return m_pendingStart; }
    qint64 pendingEnd() const { return m_pendingEnd; }
    void setPendingRange(qint64 startMs, qint64 endMs);
    // The trim bar's start, end and length of the pending range.
    QString trimTimesText() const;
    QString playTitle() const;
    QString menuTitle() const;
    QString trimItemTitle() const;
    QString saveItemTitle() const;
    QString uploadItemTitle() const;
    QString savingText() const;
    QString trimButtonTitle() const;
    QString uploadButtonTitle() const;
    QString actionsTitle() const;
    QString trimOkTitle() const;
    QString trimCancelTitle() const;

    // The range a trim or a save would use: nullopt while untouched.
    std::optional<ConversionRange> trimRange() const;
    // What Upload hands on: untouched, nothing (the whole movie); a zero-length trim, the whole
    // duration; else the range.
    std::optional<ConversionRange> uploadRange() const;

    // Keys with exactly Control (standing for Command): W closes, U uploads, T trims, S saves
    // (while trimming: the pending range, confirmed). While trimming Return and Enter confirm
    // the range and Escape cancels. True when the key was one of them.
    Q_INVOKABLE bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    Q_INVOKABLE void togglePlaying();
    Q_INVOKABLE void trim();
    // The trimming ends: confirmed with the slider's range, or cancelled.
    Q_INVOKABLE void endTrim(bool confirmed, qint64 startMs, qint64 endMs);
    Q_INVOKABLE void savePanel();
    // Saves to `target` (the panel's answer) by the copy-or-passthrough rule.
    void saveTo(const QString& target);
    Q_INVOKABLE void upload();
    // The window is closing: deletes the movie unless uploaded or not ours.
    void windowClosing();

Q_SIGNALS:
    void trimmingChanged();
    void savingChanged();
    void durationChanged();
    void trimChanged();
    void playingChanged();
    void positionChanged();
    void pendingRangeChanged();
    void pauseRequested();
    // Save finished: the path written, or empty with the message shown.
    void saveFinished(const QString& path);

private:
    void setSaving(bool saving);
    void saveFailed(const QString& message);

    QString m_path;
    bool m_compression = false;
    bool m_ownsFile = false;
    Services m_services;
    bool m_loaded = true;
    bool m_trimming = false;
    bool m_saving = false;
    bool m_dontDelete = false;
    bool m_playing = false;
    qint64 m_duration = 0;
    qint64 m_start = -1;
    qint64 m_end = -1;
    qint64 m_pendingStart = 0;
    qint64 m_pendingEnd = 0;
    qint64 m_position = 0;
};

} // namespace sv

#pragma once

// A floating window's video: played muted (no audio output at all) and from its start again at
// each end, its frames handed out as images; and the still of a video, its frame at 1/60 second.
// Qt Multimedia's FFmpeg backend decodes (it ships with Qt Multimedia itself; QT_MEDIA_BACKEND
// still chooses another); Qt Multimedia is loaded with the first video, in a module.

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

namespace sv {

class FloatingVideoPlayer : public QObject {
    Q_OBJECT
public:
    // Starts playing at once.
    FloatingVideoPlayer(const QString& path, QObject* parent = nullptr);
    ~FloatingVideoPlayer() override;

    // Calls `done` once, in `context`'s thread, with the frame at 1/60 second, or with a null
    // image when the movie cannot be read within a few seconds.
    static void readStill(const QString& path, QObject* context,
                          std::function<void(const QImage&)> done);

Q_SIGNALS:
    void frame(const QImage& image);

private:
    QObject* m_playback = nullptr; // the module's player
};

} // namespace sv

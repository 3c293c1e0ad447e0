#pragma once

// The trim editor's player: the movie with its sound, its frames handed out as images, paused
// and sought at will. Qt Multimedia is loaded with the first editor, in a module.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace sv {

class EditorPlayback {
public:
    virtual ~EditorPlayback() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual qint64 position() const = 0;

    // Set before the first frame; all called on the main thread.
    std::function<void(const QImage&)> onFrame;
    std::function<void(qint64 ms)> onDuration;
    std::function<void(qint64 ms)> onPosition;
    std::function<void()> onEnded;

    // A player of `path`, paused at its start; null when Qt Multimedia cannot be loaded.
    static std::unique_ptr<EditorPlayback> open(const QString& path);
};

struct EditorPlaybackModule {
    EditorPlayback* (*open)(const QString& path);
};

} // namespace sv

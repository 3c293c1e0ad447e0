#pragma once

// The table of the video module (libsv_video.so, on Qt Multimedia): see FloatingVideoPlayer.

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

namespace sv {

struct VideoPlaybackModule {
    // Plays `path` muted and from its start again at each end, each frame handed to `frame`;
    // the object returned (a child of `parent`) stops it when it goes.
    QObject* (*play)(const QString& path, QObject* parent,
                     std::function<void(const QImage&)> frame);
    // FloatingVideoPlayer::readStill.
    void (*readStill)(const QString& path, QObject* context,
                      std::function<void(const QImage&)> done);
};

} // namespace sv

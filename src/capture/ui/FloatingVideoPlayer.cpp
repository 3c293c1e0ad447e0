#include "capture/ui/FloatingVideoPlayer.h"

#include "capture/ui/VideoPlaybackModule.h"
#include "platform/Modules.h"

#include <QMetaObject>

namespace sv {

namespace {
// Qt Multimedia is loaded with the first video played.
const VideoPlaybackModule* video() {
    return modules::load<VideoPlaybackModule>("video");
}
} // namespace

FloatingVideoPlayer::FloatingVideoPlayer(const QString& path, QObject* parent)
    : QObject(parent) {
    if (const auto* m = video())
        m_playback = m->play(path, this, [this](const QImage& image) { Q_EMIT frame(image); });
}

FloatingVideoPlayer::~FloatingVideoPlayer() {
    delete m_playback;
}

void FloatingVideoPlayer::readStill(const QString& path, QObject* context,
                                    std::function<void(const QImage&)> done) {
    if (const auto* m = video())
        return m->readStill(path, context, std::move(done));
    // Without the module there is no still: answered as a movie that cannot be read.
    QMetaObject::invokeMethod(
        context, [done = std::move(done)] { done(QImage()); }, Qt::QueuedConnection);
}

} // namespace sv

// The video module: floating videos played with Qt Multimedia.
#include "capture/ui/VideoPlaybackModule.h"
#include "platform/ModuleHost.h"

#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

namespace sv {

namespace {

constexpr qint64 kStillAtUs = 1000000 / 60;
constexpr int kStillTimeoutMs = 5000;

// GStreamer needs plugins a desktop may lack; the FFmpeg backend comes with Qt Multimedia.
// Chosen before the first player exists, on the main thread.
void chooseBackend() {
    static const bool chosen = [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        return true;
    }();
    Q_UNUSED(chosen);
}

// The backend is fixed by the first multimedia object made, a sink as much as a player.
QVideoSink* makeSink(QObject* parent) {
    chooseBackend();
    return new QVideoSink(parent);
}

QMediaPlayer* makePlayer(const QString& path, QVideoSink* sink, QObject* parent) {
    auto* player = new QMediaPlayer(parent);
    player->setVideoOutput(sink);
    player->setSource(QUrl::fromLocalFile(path));
    return player;
}

class Playback final : public QObject {
public:
    Playback(const QString& path, QObject* parent, std::function<void(const QImage&)> frame)
        : QObject(parent)
        , m_sink(makeSink(this)) {
        m_player = makePlayer(path, m_sink, this);
        connect(m_sink, &QVideoSink::videoFrameChanged, this,
                [frame = std::move(frame)](const QVideoFrame& f) {
                    if (f.isValid())
                        frame(f.toImage());
                });
        // A loop: the player's own loop count is not honoured by every backend.
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::EndOfMedia) {
                        m_player->setPosition(0);
                        m_player->play();
                    }
                });
        m_player->play();
    }
    ~Playback() override { m_player->stop(); }

private:
    QVideoSink* m_sink;
    QMediaPlayer* m_player = nullptr;
};

QObject* play(const QString& path, QObject* parent, std::function<void(const QImage&)> frame) {
    return new Playback(path, parent, std::move(frame));
}

void readStill(const QString& path, QObject* context, std::function<void(const QImage&)> done) {
    // The reader lives until it has answered (or given up); `context` going away drops it.
    auto* reader = new QObject(context);
    QVideoSink* sink = makeSink(reader);
    QMediaPlayer* player = makePlayer(path, sink, reader);
    auto answer = std::make_shared<std::function<void(const QImage&)>>(std::move(done));
    auto finish = [reader, player, answer](const QImage& image) {
        if (!*answer)
            return;
        auto callback = std::move(*answer);
        *answer = nullptr;
        player->stop();
        reader->deleteLater();
        callback(image);
    };
    QObject::connect(sink, &QVideoSink::videoFrameChanged, reader, [finish](const QVideoFrame& f) {
        if (f.isValid() && (f.endTime() < 0 || f.endTime() > kStillAtUs))
            finish(f.toImage());
    });
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, reader,
                     [player, finish](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::LoadedMedia) {
                             player->setPosition(kStillAtUs / 1000);
                             player->play();
                         } else if (status == QMediaPlayer::InvalidMedia ||
                                    status == QMediaPlayer::EndOfMedia) {
                             finish(QImage());
                         }
                     });
    QObject::connect(player, &QMediaPlayer::errorOccurred, reader, [finish] { finish(QImage()); });
    QTimer::singleShot(kStillTimeoutMs, reader, [finish] { finish(QImage()); });
}

const VideoPlaybackModule kTable{&play, &readStill};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv

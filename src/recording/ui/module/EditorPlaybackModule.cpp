// The editor video module: the trim editor's player on Qt Multimedia, with sound.
#include "platform/ModuleHost.h"
#include "recording/ui/EditorPlayback.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

namespace sv {

namespace {

// The FFmpeg backend comes with Qt Multimedia (GStreamer needs plugins a desktop may lack);
// chosen before the first multimedia object.
QMediaPlayer* makePlayer() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    return new QMediaPlayer;
}

class Playback final : public EditorPlayback {
public:
    explicit Playback(const QString& path)
        : m_player(makePlayer()) {
        m_sink = new QVideoSink(m_player.get());
        m_audio = new QAudioOutput(m_player.get());
        m_player->setAudioOutput(m_audio);
        m_player->setVideoOutput(m_sink);
        QObject::connect(m_sink, &QVideoSink::videoFrameChanged, m_player.get(),
                         [this](const QVideoFrame& f) {
                             if (f.isValid() && onFrame)
                                 onFrame(f.toImage());
                         });
        QObject::connect(m_player.get(), &QMediaPlayer::durationChanged, m_player.get(),
                         [this](qint64 d) {
                             if (onDuration)
                                 onDuration(d);
                         });
        QObject::connect(m_player.get(), &QMediaPlayer::positionChanged, m_player.get(),
                         [this](qint64 p) {
                             if (onPosition)
                                 onPosition(p);
                         });
        QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia && onEnded)
                                 onEnded();
                         });
        m_player->setSource(QUrl::fromLocalFile(path));
        // The first picture shows before anything plays.
        m_player->pause();
    }
    ~Playback() override { m_player->stop(); }

    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    void setPosition(qint64 ms) override { m_player->setPosition(ms); }
    qint64 position() const override { return m_player->position(); }

private:
    std::unique_ptr<QMediaPlayer> m_player;
    QVideoSink* m_sink = nullptr;
    QAudioOutput* m_audio = nullptr;
};

EditorPlayback* open(const QString& path) {
    return new Playback(path);
}

const EditorPlaybackModule kTable{&open};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv

// The movie module's writer of raw recordings: H.264 and PCM through libav.
#include "recording/MovieEncoder.h"

#include "platform/Log.h"
#include "recording/AudioTrackFill.h"
#include "recording/LibavSupport.h"
#include "recording/Pixelation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>

namespace sv {

namespace {
constexpr AVRational kVideoTimeBase{1, 90000};
}

namespace {

class LibavMovieEncoder final : public MovieEncoder {
public:
    using Settings = MovieWriter::Settings;
    LibavMovieEncoder();
    ~LibavMovieEncoder() override;
    Status open(const Settings& settings) override;
    Result<std::optional<qint64>> writeVideo(const GrabbedFrame& frame, qint64 time) override;
    Status writeAudio(const QByteArray& samples, qint64 time) override;
    Status finish() override;
    bool isWriting() const override;
    qint64 framesWritten() const override;
    qint64 videoEndTime() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace

struct LibavMovieEncoder::Impl {
    Settings settings;
    AVFormatContext* output = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    int scalerWidth = 0;
    int scalerHeight = 0;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::mutex muxMutex;
    std::mutex videoMutex;
    std::atomic<bool> writing{false};
    std::atomic<qint64> frames{0};
    qint64 lastVideoPts = -1;
    std::optional<AudioTrackFill> audioFill;
    bool headerWritten = false;

    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        if (output) {
            if (output->pb)
                avio_closep(&output->pb);
            avformat_free_context(output);
        }
    }

    Status mux(AVPacket* pkt) {
        std::lock_guard lock(muxMutex);
        const int rc = av_interleaved_write_frame(output, pkt);
        if (rc < 0)
            return av::error(rc, QStringLiteral("The movie cannot be written"));
        return {};
    }

    // Appends `count` frames (silence when `samples` is null) right after the audio written so
    // far, in packets of at most a tenth of a second.
    Status appendAudio(const char* samples, qint64 count) {
        const int frameBytes = 2 * settings.audioChannels;
        const qint64 packetFrames = settings.audioRate / 10;
        while (count > 0) {
            const qint64 n = std::min(count, packetFrames);
            AVPacket* pkt = av_packet_alloc();
            int rc = pkt ? av_new_packet(pkt, static_cast<int>(n * frameBytes)) : AVERROR(ENOMEM);
            if (rc < 0) {
                av_packet_free(&pkt);
                return av::error(rc, QStringLiteral("No memory for the audio"));
            }
            if (samples) {
                memcpy(pkt->data, samples, static_cast<size_t>(n * frameBytes));
                samples += n * frameBytes;
            } else {
                memset(pkt->data, 0, static_cast<size_t>(n * frameBytes));
            }
            pkt->pts = pkt->dts = audioFill->framesWritten();
            pkt->duration = n;
            pkt->stream_index = audioStream->index;
            pkt->flags |= AV_PKT_FLAG_KEY;
            av_packet_rescale_ts(pkt, AVRational{1, settings.audioRate}, audioStream->time_base);
            Status s = mux(pkt);
            av_packet_free(&pkt);
            if (!s)
                return s;
            audioFill->wrote(n);
            count -= n;
        }
        return {};
    }

    qint64 videoEnd() const {
        return lastVideoPts < 0 ? 0 : (lastVideoPts + 1) * 1000000 / settings.framesPerSecond;
    }

    Status drainEncoder() {
        for (;;) {
            int rc = avcodec_receive_packet(encoder, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return {};
            if (rc < 0)
                return av::error(rc, QStringLiteral("The video cannot be encoded"));
            if (packet->duration <= 0)
                packet->duration = kVideoTimeBase.den / settings.framesPerSecond;
            av_packet_rescale_ts(packet, kVideoTimeBase, videoStream->time_base);
            packet->stream_index = videoStream->index;
            Status s = mux(packet);
            av_packet_unref(packet);
            if (!s)
                return s;
        }
    }
};

LibavMovieEncoder::LibavMovieEncoder()
    : m_impl(std::make_unique<Impl>()) {}
LibavMovieEncoder::~LibavMovieEncoder() = default;

Status LibavMovieEncoder::open(const Settings& settings) {
    Impl& d = *m_impl;
    av::quietLogging();
    d.settings = settings;
    const QByteArray path = settings.path.toUtf8();
    int rc = avformat_alloc_output_context2(&d.output, nullptr, "mov", path.constData());
    if (rc < 0)
        return av::error(rc, QStringLiteral("The movie writer cannot be created"));

    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return makeError(av::kDomain, -1, QStringLiteral("The H.264 encoder is not available."));
    d.encoder = avcodec_alloc_context3(codec);
    d.encoder->width = settings.width;
    d.encoder->height = settings.height;
    d.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    d.encoder->time_base = kVideoTimeBase;
    d.encoder->framerate = AVRational{settings.framesPerSecond, 1};
    d.encoder->color_primaries = AVCOL_PRI_BT709;
    d.encoder->color_trc = AVCOL_TRC_BT709;
    d.encoder->colorspace = AVCOL_SPC_BT709;
    d.encoder->color_range = AVCOL_RANGE_MPEG;
    if (d.output->oformat->flags & AVFMT_GLOBALHEADER)
        d.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Frames in grab order: no reordering delay, and every frame decodes from what came before,
    // so a cut or a copy of a range never leaves a frame without its reference.
    d.encoder->max_b_frames = 0;
    const QString preset =
        settings.preset.isEmpty()
            ? encoderPresetFor(settings.width, settings.height, settings.framesPerSecond)
            : settings.preset;
    av_opt_set(d.encoder->priv_data, "preset", preset.toUtf8().constData(), 0);
    rc = avcodec_open2(d.encoder, codec, nullptr);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The H.264 encoder cannot be opened"));
    d.videoStream = avformat_new_stream(d.output, nullptr);
    avcodec_parameters_from_context(d.videoStream->codecpar, d.encoder);
    d.videoStream->time_base = kVideoTimeBase;
    d.videoStream->avg_frame_rate = AVRational{settings.framesPerSecond, 1};

    if (settings.audio) {
        d.audioStream = avformat_new_stream(d.output, nullptr);
        AVCodecParameters* par = d.audioStream->codecpar;
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->codec_id = AV_CODEC_ID_PCM_S16LE;
        par->format = AV_SAMPLE_FMT_S16;
        par->sample_rate = settings.audioRate;
        av_channel_layout_default(&par->ch_layout, settings.audioChannels);
        par->bits_per_coded_sample = 16;
        par->block_align = 2 * settings.audioChannels;
        d.audioStream->time_base = AVRational{1, settings.audioRate};
        d.audioFill.emplace(settings.audioRate);
    }

    rc = avio_open(&d.output->pb, path.constData(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The movie %1 cannot be created").arg(settings.path));
    rc = avformat_write_header(d.output, nullptr);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The movie header cannot be written"));
    d.headerWritten = true;
    d.frame = av_frame_alloc();
    d.frame->format = AV_PIX_FMT_YUV420P;
    d.frame->width = settings.width;
    d.frame->height = settings.height;
    rc = av_frame_get_buffer(d.frame, 0);
    if (rc < 0)
        return av::error(rc, QStringLiteral("No memory for the video frame"));
    d.packet = av_packet_alloc();
    d.writing = true;
    SV_LOG_INFO(QStringLiteral("Movie writer: %1x%2 at %3 fps, x264 preset %4, audio %5")
                    .arg(settings.width)
                    .arg(settings.height)
                    .arg(settings.framesPerSecond)
                    .arg(preset)
                    .arg(settings.audio ? 1 : 0));
    return {};
}

Result<std::optional<qint64>> LibavMovieEncoder::writeVideo(const GrabbedFrame& grabbed, qint64 time) {
    Impl& d = *m_impl;
    std::lock_guard lock(d.videoMutex);
    if (!d.writing)
        return makeError(av::kDomain, -1, QStringLiteral("The movie writer is not writing."));
    const int fps = d.settings.framesPerSecond;
    const auto slot = frameSlot(time, fps, d.lastVideoPts);
    if (!slot)
        return std::optional<qint64>{};
    if (!d.scaler || d.scalerWidth != grabbed.width || d.scalerHeight != grabbed.height) {
        sws_freeContext(d.scaler);
        d.scaler = sws_getContext(grabbed.width, grabbed.height, AV_PIX_FMT_BGR0, d.settings.width,
                                  d.settings.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                  nullptr, nullptr);
        if (!d.scaler)
            return makeError(av::kDomain, -1, QStringLiteral("The frame cannot be converted."));
        // Full-range RGB in, limited-range BT.709 out, as the tags say.
        sws_setColorspaceDetails(d.scaler, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
        d.scalerWidth = grabbed.width;
        d.scalerHeight = grabbed.height;
    }
    int rc = av_frame_make_writable(d.frame);
    if (rc < 0)
        return av::error(rc, QStringLiteral("No memory for the video frame"));
    const uint8_t* src[1] = {grabbed.data};
    const int srcStride[1] = {grabbed.stride};
    sws_scale(d.scaler, src, srcStride, 0, grabbed.height, d.frame->data, d.frame->linesize);
    if (d.settings.pixelation)
        for (const PixelationRegion& region : d.settings.pixelation->snapshot())
            pixelateYuv420(d.frame->data, d.frame->linesize, d.settings.width, d.settings.height,
                           region);
    d.lastVideoPts = *slot;
    d.frame->pts = *slot * kVideoTimeBase.den / fps;
    rc = avcodec_send_frame(d.encoder, d.frame);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The video cannot be encoded"));
    if (Status s = d.drainEncoder(); !s)
        return s.error();
    ++d.frames;
    return std::optional<qint64>(*slot * 1000000 / fps);
}

Status LibavMovieEncoder::writeAudio(const QByteArray& samples, qint64 time) {
    Impl& d = *m_impl;
    if (!d.writing || !d.audioStream)
        return makeError(av::kDomain, -1, QStringLiteral("The movie writer is not writing audio."));
    const int frameBytes = 2 * d.settings.audioChannels;
    const qint64 count = samples.size() / frameBytes;
    if (count <= 0)
        return {};
    // Samples follow each other; silence takes the place of audio that never came (before the
    // first chunk, or when a stamp runs well ahead of what was written).
    if (Status s = d.appendAudio(nullptr, d.audioFill->silenceBefore(time)); !s)
        return s;
    return d.appendAudio(samples.constData(), count);
}

Status LibavMovieEncoder::finish() {
    Impl& d = *m_impl;
    std::lock_guard lock(d.videoMutex);
    if (!d.headerWritten)
        return makeError(av::kDomain, -1, QStringLiteral("The movie was never started."));
    d.writing = false;
    Status result;
    if (d.encoder) {
        avcodec_send_frame(d.encoder, nullptr);
        result = d.drainEncoder();
    }
    // The sound track lasts as long as the picture, even when the sound server fell behind.
    if (d.audioStream && result)
        result = d.appendAudio(nullptr, d.audioFill->silenceUntil(d.videoEnd()));
    std::lock_guard muxLock(d.muxMutex);
    const int rc = av_write_trailer(d.output);
    if (rc < 0 && result)
        result = av::error(rc, QStringLiteral("The movie cannot be finished"));
    avio_closep(&d.output->pb);
    d.headerWritten = false;
    return result;
}

bool LibavMovieEncoder::isWriting() const {
    return m_impl->writing;
}

qint64 LibavMovieEncoder::videoEndTime() const {
    std::lock_guard lock(m_impl->videoMutex);
    return m_impl->videoEnd();
}

qint64 LibavMovieEncoder::framesWritten() const {
    return m_impl->frames;
}

std::unique_ptr<MovieEncoder> makeLibavMovieEncoder() {
    return std::make_unique<LibavMovieEncoder>();
}

} // namespace sv

#include "recording/LibavSupport.h"

namespace sv::av {

QString errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

Error error(int code, const QString& what) {
    return makeError(kDomain, code, QStringLiteral("%1: %2").arg(what, errorText(code)));
}

void quietLogging() {
    // libav's own messages would go to stderr; failures reach the log through our errors.
    av_log_set_level(AV_LOG_ERROR);
}

Input::~Input() {
    avformat_close_input(&m_context);
}

Status Input::open(const QString& path) {
    const QByteArray file = path.toUtf8();
    int rc = avformat_open_input(&m_context, file.constData(), nullptr, nullptr);
    if (rc < 0)
        return error(rc, QStringLiteral("The file %1 cannot be opened").arg(path));
    rc = avformat_find_stream_info(m_context, nullptr);
    if (rc < 0)
        return error(rc, QStringLiteral("The file %1 cannot be read").arg(path));
    return {};
}

int Input::firstStream(AVMediaType type) const {
    if (!m_context)
        return -1;
    for (unsigned i = 0; i < m_context->nb_streams; ++i)
        if (m_context->streams[i]->codecpar->codec_type == type)
            return static_cast<int>(i);
    return -1;
}

void AVCodecContextDeleter::operator()(AVCodecContext* c) const {
    avcodec_free_context(&c);
}

Result<CodecContext> openDecoder(AVFormatContext* input, int stream) {
    const AVStream* st = input->streams[stream];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        return makeError(kDomain, -1,
                         QStringLiteral("No decoder for %1.")
                             .arg(QString::fromLatin1(avcodec_get_name(st->codecpar->codec_id))));
    CodecContext context(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(context.get(), st->codecpar);
    context->pkt_timebase = st->time_base;
    context->framerate = st->avg_frame_rate;
    const int rc = avcodec_open2(context.get(), codec, nullptr);
    if (rc < 0)
        return error(rc, QStringLiteral("The stream cannot be decoded"));
    return context;
}

Result<MovieInfo> probeMovie(const QString& path) {
    Input input;
    if (Status s = input.open(path); !s)
        return s.error();
    MovieInfo info;
    AVFormatContext* c = input.context();
    for (unsigned i = 0; i < c->nb_streams; ++i) {
        const AVStream* st = c->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++info.videoStreams;
            double d = st->duration > 0 ? st->duration * av_q2d(st->time_base) : 0;
            if (d <= 0 && c->duration > 0)
                d = static_cast<double>(c->duration) / AV_TIME_BASE;
            if (d > info.duration) {
                info.duration = d;
                info.width = st->codecpar->width;
                info.height = st->codecpar->height;
            }
        } else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++info.audioStreams;
        }
    }
    return info;
}

bool isUsableMovie(const QString& path) {
    auto info = probeMovie(path);
    return info && info->videoStreams > 0 && info->duration > 0;
}

} // namespace sv::av

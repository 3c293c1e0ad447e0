// The movie module's conversion of a finished recording into MPEG-4.
#include "recording/MovieModule.h"

#include "platform/Log.h"
#include "recording/LibavSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <QFile>
#include <algorithm>
#include <cmath>
#include <memory>

namespace sv {

namespace {

using av::CodecContext;

struct Graph {
    AVFilterGraph* graph = avfilter_graph_alloc();
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    ~Graph() { avfilter_graph_free(&graph); }
};

// One stream of the source and what becomes of it.
struct Lane {
    int inIndex = -1;
    AVStream* out = nullptr;
    bool copy = false;
    CodecContext decoder;
    CodecContext encoder;
    std::unique_ptr<Graph> graph;
    bool inputDone = false;
    bool outputDone = false;
    qint64 end = AV_NOPTS_VALUE; // where the source's last packet ends, in its time base
};

// The source has ended: the graph learns where, so the last picture keeps its length (a
// steady-rate filter would otherwise stop at the last picture's start).
void closeSource(Lane& lane) {
    if (lane.end != AV_NOPTS_VALUE)
        av_buffersrc_close(lane.graph->source, lane.end, AV_BUFFERSRC_FLAG_PUSH);
    else if (const int rc = av_buffersrc_add_frame(lane.graph->source, nullptr); rc < 0)
        SV_LOG_ERROR(QStringLiteral("The recording's end cannot reach its filters: %1").arg(rc));
}

Status buildGraph(Lane& lane, AVStream* in, AVRational frameRate, const QString& chain,
                  bool video) {
    lane.graph = std::make_unique<Graph>();
    Graph& g = *lane.graph;
    AVCodecContext* dec = lane.decoder.get();
    QString args;
    if (video) {
        // The frame rate gives every encoded frame its length, the last one included.
        args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                   .arg(dec->width)
                   .arg(dec->height)
                   .arg(static_cast<int>(dec->pix_fmt))
                   .arg(in->time_base.num)
                   .arg(in->time_base.den)
                   .arg(dec->sample_aspect_ratio.num ? dec->sample_aspect_ratio.num : 1)
                   .arg(dec->sample_aspect_ratio.den ? dec->sample_aspect_ratio.den : 1);
        if (frameRate.num > 0 && frameRate.den > 0)
            args += QStringLiteral(":frame_rate=%1/%2").arg(frameRate.num).arg(frameRate.den);
    } else {
        char layout[128] = {};
        av_channel_layout_describe(&dec->ch_layout, layout, sizeof layout);
        args = QStringLiteral("time_base=%1/%2:sample_rate=%3:sample_fmt=%4:channel_layout=%5")
                   .arg(in->time_base.num)
                   .arg(in->time_base.den)
                   .arg(dec->sample_rate)
                   .arg(QString::fromLatin1(av_get_sample_fmt_name(dec->sample_fmt)),
                        QString::fromLatin1(layout));
    }
    int rc =
        avfilter_graph_create_filter(&g.source, avfilter_get_by_name(video ? "buffer" : "abuffer"),
                                     "in", args.toUtf8().constData(), nullptr, g.graph);
    if (rc >= 0)
        rc = avfilter_graph_create_filter(
            &g.sink, avfilter_get_by_name(video ? "buffersink" : "abuffersink"), "out", nullptr,
            nullptr, g.graph);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The conversion cannot be set up"));
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = g.source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = g.sink;
    rc = avfilter_graph_parse_ptr(g.graph, chain.toUtf8().constData(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (rc >= 0)
        rc = avfilter_graph_config(g.graph, nullptr);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The conversion cannot be set up"));
    return {};
}

Status openVideoEncoder(Lane& lane, ConversionPreset preset, AVFormatContext* output) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return makeError(av::kDomain, -1, QStringLiteral("The H.264 encoder is not available."));
    lane.encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext* enc = lane.encoder.get();
    AVFilterContext* sink = lane.graph->sink;
    enc->width = av_buffersink_get_w(sink);
    enc->height = av_buffersink_get_h(sink);
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->sample_aspect_ratio = av_buffersink_get_sample_aspect_ratio(sink);
    enc->time_base = av_buffersink_get_time_base(sink);
    enc->framerate = av_buffersink_get_frame_rate(sink);
    enc->color_primaries = AVCOL_PRI_BT709;
    enc->color_trc = AVCOL_TRC_BT709;
    enc->colorspace = AVCOL_SPC_BT709;
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const bool best = preset == ConversionPreset::HighestQuality;
    av_opt_set(enc->priv_data, "preset", best ? "medium" : "faster", 0);
    av_opt_set(enc->priv_data, "crf", best ? "18" : "23", 0);
    const int rc = avcodec_open2(enc, codec, nullptr);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The H.264 encoder cannot be opened"));
    return {};
}

Status openAudioEncoder(Lane& lane, AVFormatContext* output) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    lane.encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext* enc = lane.encoder.get();
    enc->sample_rate = 44100;
    enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&enc->ch_layout, 2);
    enc->bit_rate = 192000;
    enc->time_base = AVRational{1, 44100};
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int rc = avcodec_open2(enc, codec, nullptr);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The AAC encoder cannot be opened"));
    av_buffersink_set_frame_size(lane.graph->sink, static_cast<unsigned>(enc->frame_size));
    return {};
}

Status writeEncoded(Lane& lane, AVFrame* frame, AVFormatContext* output, AVPacket* packet) {
    int rc = avcodec_send_frame(lane.encoder.get(), frame);
    if (rc < 0 && rc != AVERROR_EOF)
        return av::error(rc, QStringLiteral("The movie cannot be encoded"));
    for (;;) {
        rc = avcodec_receive_packet(lane.encoder.get(), packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return {};
        if (rc < 0)
            return av::error(rc, QStringLiteral("The movie cannot be encoded"));
        // Every frame lasts one frame interval, the last one included.
        const AVRational rate = lane.encoder->framerate;
        if (packet->duration <= 0 && rate.num > 0 && rate.den > 0)
            packet->duration = av_rescale_q(1, av_inv_q(rate), lane.encoder->time_base);
        av_packet_rescale_ts(packet, lane.encoder->time_base, lane.out->time_base);
        packet->stream_index = lane.out->index;
        rc = av_interleaved_write_frame(output, packet);
        av_packet_unref(packet);
        if (rc < 0)
            return av::error(rc, QStringLiteral("The converted movie cannot be written"));
    }
}

// Moves whatever the lane's filter graph has ready into the encoder.
Status pullFiltered(Lane& lane, AVFrame* frame, AVFormatContext* output, AVPacket* packet) {
    while (!lane.outputDone) {
        const int rc = av_buffersink_get_frame(lane.graph->sink, frame);
        if (rc == AVERROR(EAGAIN))
            return {};
        if (rc == AVERROR_EOF) {
            lane.outputDone = true;
            return writeEncoded(lane, nullptr, output, packet);
        }
        if (rc < 0)
            return av::error(rc, QStringLiteral("The movie cannot be converted"));
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        Status s = writeEncoded(lane, frame, output, packet);
        av_frame_unref(frame);
        if (!s)
            return s;
    }
    return {};
}

Status decodeInto(Lane& lane, AVPacket* packet, AVFrame* frame, AVFormatContext* output,
                  AVPacket* scratch) {
    int rc = avcodec_send_packet(lane.decoder.get(), packet);
    if (rc < 0 && rc != AVERROR_EOF)
        return av::error(rc, QStringLiteral("The recording cannot be decoded"));
    for (;;) {
        rc = avcodec_receive_frame(lane.decoder.get(), frame);
        if (rc == AVERROR(EAGAIN))
            break;
        if (rc == AVERROR_EOF) {
            closeSource(lane);
            break;
        }
        if (rc < 0)
            return av::error(rc, QStringLiteral("The recording cannot be decoded"));
        frame->pts = frame->best_effort_timestamp;
        rc = av_buffersrc_add_frame(lane.graph->source, frame);
        av_frame_unref(frame);
        if (rc < 0 && rc != AVERROR_EOF)
            return av::error(rc, QStringLiteral("The recording cannot be converted"));
    }
    return pullFiltered(lane, frame, output, scratch);
}

} // namespace

Status convertMovie(const QString& source, const QString& destination,
                               ConversionPreset preset, std::optional<ConversionRange> range) {
    av::quietLogging();
    av::Input input;
    if (Status s = input.open(source); !s)
        return s;
    AVFormatContext* in = input.context();
    AVFormatContext* out = nullptr;
    const QByteArray outPath = destination.toUtf8();
    // A ".mov" target (a copy saved by the trim editor) is a QuickTime movie, anything else MP4.
    const char* container =
        destination.endsWith(QLatin1String(".mov"), Qt::CaseInsensitive) ? "mov" : "mp4";
    int rc = avformat_alloc_output_context2(&out, nullptr, container, outPath.constData());
    if (rc < 0)
        return av::error(rc, QStringLiteral("The MP4 file cannot be created"));
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> outHolder(
        out, [](AVFormatContext* c) {
            if (c->pb)
                avio_closep(&c->pb);
            avformat_free_context(c);
        });

    const bool hasRange = range && range->duration > 0;
    const QString trim = hasRange ? QStringLiteral("trim=start=%1:duration=%2,setpts=PTS-STARTPTS,")
                                        .arg(range->start, 0, 'f', 6)
                                        .arg(range->duration, 0, 'f', 6)
                                  : QString();
    const QString atrim = hasRange
                              ? QStringLiteral("atrim=start=%1:duration=%2,asetpts=PTS-STARTPTS,")
                                    .arg(range->start, 0, 'f', 6)
                                    .arg(range->duration, 0, 'f', 6)
                              : QString();
    QString scale;
    if (preset == ConversionPreset::Fit1920x1080 || preset == ConversionPreset::Fit1280x720) {
        const int w = preset == ConversionPreset::Fit1920x1080 ? 1920 : 1280;
        const int h = preset == ConversionPreset::Fit1920x1080 ? 1080 : 720;
        // Fits into the box keeping the proportions; a smaller picture keeps its size.
        scale = QStringLiteral("scale=w='min(%1,iw)':h='min(%2,ih)':force_original_aspect_ratio="
                               "decrease:force_divisible_by=2,")
                    .arg(w)
                    .arg(h);
    } else {
        scale = QStringLiteral("scale=w='trunc(iw/2)*2':h='trunc(ih/2)*2',");
    }

    std::vector<std::unique_ptr<Lane>> lanes(in->nb_streams);
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        AVStream* st = in->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        if (st->disposition & AV_DISPOSITION_ATTACHED_PIC)
            continue;
        auto lane = std::make_unique<Lane>();
        lane->inIndex = static_cast<int>(i);
        lane->out = avformat_new_stream(out, nullptr);
        const bool mp4Takes =
            avformat_query_codec(out->oformat, st->codecpar->codec_id, FF_COMPLIANCE_NORMAL) == 1;
        lane->copy = preset == ConversionPreset::Passthrough && mp4Takes;
        if (lane->copy) {
            avcodec_parameters_copy(lane->out->codecpar, st->codecpar);
            lane->out->codecpar->codec_tag = 0;
            lane->out->time_base = st->time_base;
        } else {
            auto decoder = av::openDecoder(in, static_cast<int>(i));
            if (!decoder)
                return decoder.error();
            lane->decoder = std::move(decoder.value());
            const bool video = type == AVMEDIA_TYPE_VIDEO;
            const AVRational rate = av_guess_frame_rate(in, st, nullptr);
            // The picture is re-encoded at a steady rate: a recording's frames may leave gaps
            // (a busy machine), and the encoder's reordering over a gap near the end would cut
            // the last pictures short, as would a gap across either end of a range.
            const bool steadyRate = rate.num > 0 && rate.den > 0 && av_q2d(rate) <= 120;
            const QString steady =
                steadyRate ? QStringLiteral("fps=%1/%2,").arg(rate.num).arg(rate.den) : QString();
            const QString chain =
                video ? steady + trim + scale + QStringLiteral("format=yuv420p")
                      : atrim + QStringLiteral("aresample=44100,aformat=sample_fmts=fltp:"
                                               "channel_layouts=stereo");
            if (Status s = buildGraph(*lane, st, rate, chain, video); !s)
                return s;
            Status opened =
                video ? openVideoEncoder(*lane, preset, out) : openAudioEncoder(*lane, out);
            if (!opened)
                return opened;
            avcodec_parameters_from_context(lane->out->codecpar, lane->encoder.get());
            lane->out->time_base = lane->encoder->time_base;
        }
        lanes[i] = std::move(lane);
    }
    rc = avio_open(&out->pb, outPath.constData(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The file %1 cannot be created").arg(destination));
    rc = avformat_write_header(out, nullptr);
    if (rc < 0) {
        QFile::remove(destination);
        return av::error(rc, QStringLiteral("The MP4 file cannot be written"));
    }
    if (hasRange && preset == ConversionPreset::Passthrough)
        av_seek_frame(in, -1, static_cast<qint64>(range->start * AV_TIME_BASE),
                      AVSEEK_FLAG_BACKWARD);

    AVPacket* packet = av_packet_alloc();
    AVPacket* scratch = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    Status result;
    const auto fail = [&](Status s) { result = std::move(s); };
    while (result) {
        rc = av_read_frame(in, packet);
        if (rc < 0)
            break;
        Lane* lane = packet->stream_index < static_cast<int>(lanes.size())
                         ? lanes[packet->stream_index].get()
                         : nullptr;
        if (!lane || lane->outputDone) {
            av_packet_unref(packet);
            continue;
        }
        if (lane->copy) {
            const AVStream* st = in->streams[lane->inIndex];
            const double t =
                packet->pts == AV_NOPTS_VALUE ? 0 : packet->pts * av_q2d(st->time_base);
            if (hasRange && t >= range->start + range->duration) {
                av_packet_unref(packet);
                continue;
            }
            // A copied range starts at its start: the pictures from the keyframe before it are
            // written ahead of zero (they are needed to decode, the edit list hides them); a
            // sound packet that ends before the start is left out.
            if (hasRange && st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO &&
                t + packet->duration * av_q2d(st->time_base) <= range->start) {
                av_packet_unref(packet);
                continue;
            }
            if (hasRange) {
                const qint64 offset = std::llround(range->start / av_q2d(st->time_base));
                if (packet->pts != AV_NOPTS_VALUE)
                    packet->pts -= offset;
                if (packet->dts != AV_NOPTS_VALUE)
                    packet->dts -= offset;
            }
            av_packet_rescale_ts(packet, st->time_base, lane->out->time_base);
            packet->stream_index = lane->out->index;
            packet->pos = -1;
            rc = av_interleaved_write_frame(out, packet);
            if (rc < 0)
                fail(av::error(rc, QStringLiteral("The MP4 file cannot be written")));
            continue;
        }
        if (packet->pts != AV_NOPTS_VALUE)
            lane->end = std::max(lane->end == AV_NOPTS_VALUE ? packet->pts : lane->end,
                                 packet->pts + std::max<qint64>(packet->duration, 0));
        Status s = decodeInto(*lane, packet, frame, out, scratch);
        av_packet_unref(packet);
        if (!s)
            fail(s);
        bool allDone = true;
        for (auto& l : lanes)
            if (l && !l->copy && !l->outputDone)
                allDone = false;
        if (allDone && hasRange && preset != ConversionPreset::Passthrough)
            break;
    }
    for (auto& lane : lanes) {
        if (!result || !lane || lane->copy || lane->outputDone)
            continue;
        if (Status s = decodeInto(*lane, nullptr, frame, out, scratch); !s)
            fail(s);
        // The graph may still hold frames after the decoder's end.
        if (result && !lane->outputDone) {
            closeSource(*lane);
            if (Status s = pullFiltered(*lane, frame, out, scratch); !s)
                fail(s);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    av_packet_free(&scratch);
    if (result) {
        rc = av_write_trailer(out);
        if (rc < 0)
            result = av::error(rc, QStringLiteral("The MP4 file cannot be finished"));
    }
    if (!result) {
        outHolder.reset();
        QFile::remove(destination);
    }
    return result;
}

} // namespace sv

#include "recording/MovieAssembly.h"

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
}

#include <memory>
#include <vector>

namespace sv {

namespace {

struct Decoder {
    av::Input input;
    int stream = -1;
    av::CodecContext codecHolder;
    AVCodecContext* codec = nullptr;
    AVFilterContext* source = nullptr;
    bool done = false;
};

struct Graph {
    AVFilterGraph* graph = avfilter_graph_alloc();
    ~Graph() { avfilter_graph_free(&graph); }
};

struct Output {
    AVFormatContext* context = nullptr;
    ~Output() {
        if (context) {
            if (context->pb)
                avio_closep(&context->pb);
            avformat_free_context(context);
        }
    }
};

Status openDecoder(Decoder& d, const QString& path) {
    if (Status s = d.input.open(path); !s)
        return s;
    d.stream = d.input.firstStream(AVMEDIA_TYPE_AUDIO);
    if (d.stream < 0)
        return makeError(av::kDomain, -1, QStringLiteral("%1 holds no audio.").arg(path));
    auto codec = av::openDecoder(d.input.context(), d.stream);
    if (!codec)
        return codec.error();
    d.codecHolder = std::move(codec.value());
    d.codec = d.codecHolder.get();
    return {};
}

// Reads packets of the decoder's file until at least one frame went into the filter graph, or
// the file ended (then the graph input is closed).
Status feedOne(Decoder& d, AVPacket* packet, AVFrame* frame) {
    bool fed = false;
    while (!fed && !d.done) {
        int rc = av_read_frame(d.input.context(), packet);
        if (rc < 0) {
            avcodec_send_packet(d.codec, nullptr);
        } else if (packet->stream_index != d.stream) {
            av_packet_unref(packet);
            continue;
        } else {
            rc = avcodec_send_packet(d.codec, packet);
            av_packet_unref(packet);
            if (rc < 0 && rc != AVERROR(EAGAIN))
                return av::error(rc, QStringLiteral("The audio cannot be decoded"));
        }
        for (;;) {
            const int got = avcodec_receive_frame(d.codec, frame);
            if (got == AVERROR(EAGAIN))
                break;
            if (got == AVERROR_EOF) {
                d.done = true;
                if (const int ended = av_buffersrc_add_frame(d.source, nullptr);
                    ended < 0 && ended != AVERROR_EOF)
                    return av::error(ended, QStringLiteral("The audio cannot be mixed"));
                break;
            }
            if (got < 0)
                return av::error(got, QStringLiteral("The audio cannot be decoded"));
            frame->pts = frame->best_effort_timestamp;
            const int added = av_buffersrc_add_frame(d.source, frame);
            av_frame_unref(frame);
            if (added < 0)
                return av::error(added, QStringLiteral("The audio cannot be mixed"));
            fed = true;
        }
    }
    return {};
}

Status encodeAndWrite(AVCodecContext* encoder, AVFrame* frame, AVFormatContext* out,
                      AVPacket* packet) {
    int rc = avcodec_send_frame(encoder, frame);
    if (rc < 0 && rc != AVERROR_EOF)
        return av::error(rc, QStringLiteral("The audio cannot be encoded"));
    for (;;) {
        rc = avcodec_receive_packet(encoder, packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return {};
        if (rc < 0)
            return av::error(rc, QStringLiteral("The audio cannot be encoded"));
        av_packet_rescale_ts(packet, encoder->time_base, out->streams[0]->time_base);
        packet->stream_index = 0;
        rc = av_interleaved_write_frame(out, packet);
        av_packet_unref(packet);
        if (rc < 0)
            return av::error(rc, QStringLiteral("The mixed audio cannot be written"));
    }
}

} // namespace

Status mixAudio(const QList<AudioMixInput>& inputs, const QString& outputPath) {
    if (inputs.isEmpty())
        return makeError(av::kDomain, -1, QStringLiteral("Nothing to mix."));
    std::vector<std::unique_ptr<Decoder>> decoders;
    Graph graph;
    QStringList chains;
    AVFilterInOut* graphOutputs = nullptr;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        auto d = std::make_unique<Decoder>();
        if (Status s = openDecoder(*d, inputs[i].path); !s) {
            avfilter_inout_free(&graphOutputs);
            return s;
        }
        char layout[128] = {};
        av_channel_layout_describe(&d->codec->ch_layout, layout, sizeof layout);
        const AVRational tb = d->codec->pkt_timebase;
        const QString args =
            QStringLiteral("time_base=%1/%2:sample_rate=%3:sample_fmt=%4:channel_layout=%5")
                .arg(tb.num)
                .arg(tb.den)
                .arg(d->codec->sample_rate)
                .arg(QString::fromLatin1(av_get_sample_fmt_name(d->codec->sample_fmt)),
                     QString::fromLatin1(layout));
        const QByteArray name = QStringLiteral("in%1").arg(i).toUtf8();
        int rc = avfilter_graph_create_filter(&d->source, avfilter_get_by_name("abuffer"),
                                              name.constData(), args.toUtf8().constData(), nullptr,
                                              graph.graph);
        if (rc < 0) {
            avfilter_inout_free(&graphOutputs);
            return av::error(rc, QStringLiteral("The audio mix cannot be set up"));
        }
        AVFilterInOut* io = avfilter_inout_alloc();
        io->name = av_strdup(name.constData());
        io->filter_ctx = d->source;
        io->pad_idx = 0;
        io->next = graphOutputs;
        graphOutputs = io;
        chains << QStringLiteral("[in%1]volume=%2[a%1]").arg(i).arg(inputs[i].volume, 0, 'f', 4);
        decoders.push_back(std::move(d));
    }
    QString mix;
    for (qsizetype i = 0; i < inputs.size(); ++i)
        mix += QStringLiteral("[a%1]").arg(i);
    mix += inputs.size() > 1
               ? QStringLiteral("amix=inputs=%1:duration=longest:normalize=0,").arg(inputs.size())
               : QStringLiteral("anull,");
    mix +=
        QStringLiteral("aformat=sample_fmts=fltp:sample_rates=44100:channel_layouts=stereo[out]");
    chains << mix;

    AVFilterContext* sink = nullptr;
    int rc = avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out",
                                          nullptr, nullptr, graph.graph);
    if (rc < 0) {
        avfilter_inout_free(&graphOutputs);
        return av::error(rc, QStringLiteral("The audio mix cannot be set up"));
    }
    AVFilterInOut* graphInputs = avfilter_inout_alloc();
    graphInputs->name = av_strdup("out");
    graphInputs->filter_ctx = sink;
    graphInputs->pad_idx = 0;
    graphInputs->next = nullptr;
    rc = avfilter_graph_parse_ptr(graph.graph, chains.join(QLatin1Char(';')).toUtf8().constData(),
                                  &graphInputs, &graphOutputs, nullptr);
    avfilter_inout_free(&graphInputs);
    avfilter_inout_free(&graphOutputs);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The audio mix cannot be set up"));
    rc = avfilter_graph_config(graph.graph, nullptr);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The audio mix cannot be set up"));

    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> encoder(
        avcodec_alloc_context3(aac), [](AVCodecContext* c) { avcodec_free_context(&c); });
    encoder->sample_rate = 44100;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&encoder->ch_layout, 2);
    encoder->bit_rate = 192000;
    encoder->time_base = AVRational{1, 44100};
    Output out;
    const QByteArray outPath = outputPath.toUtf8();
    rc = avformat_alloc_output_context2(&out.context, nullptr, "ipod", outPath.constData());
    if (rc < 0)
        return av::error(rc, QStringLiteral("The mixed audio file cannot be created"));
    if (out.context->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    rc = avcodec_open2(encoder.get(), aac, nullptr);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The AAC encoder cannot be opened"));
    av_buffersink_set_frame_size(sink, static_cast<unsigned>(encoder->frame_size));
    AVStream* stream = avformat_new_stream(out.context, nullptr);
    avcodec_parameters_from_context(stream->codecpar, encoder.get());
    stream->time_base = encoder->time_base;
    rc = avio_open(&out.context->pb, outPath.constData(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The file %1 cannot be created").arg(outputPath));
    rc = avformat_write_header(out.context, nullptr);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The mixed audio file cannot be written"));

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* mixed = av_frame_alloc();
    Status result;
    bool finished = false;
    while (result && !finished) {
        for (auto& d : decoders)
            if (!d->done)
                if (Status s = feedOne(*d, packet, frame); !s) {
                    result = s;
                    break;
                }
        for (;;) {
            const int got = av_buffersink_get_frame(sink, mixed);
            if (got == AVERROR(EAGAIN))
                break;
            if (got == AVERROR_EOF) {
                finished = true;
                break;
            }
            if (got < 0) {
                result = av::error(got, QStringLiteral("The audio cannot be mixed"));
                break;
            }
            result = encodeAndWrite(encoder.get(), mixed, out.context, packet);
            av_frame_unref(mixed);
            if (!result)
                break;
        }
        bool allDone = true;
        for (auto& d : decoders)
            allDone = allDone && d->done;
        if (allDone && !finished && result) {
            // Every input closed: whatever the graph still holds comes out now.
            const int got = av_buffersink_get_frame(sink, mixed);
            if (got == AVERROR_EOF || got == AVERROR(EAGAIN))
                finished = true;
            else if (got >= 0) {
                result = encodeAndWrite(encoder.get(), mixed, out.context, packet);
                av_frame_unref(mixed);
            }
        }
    }
    if (result)
        result = encodeAndWrite(encoder.get(), nullptr, out.context, packet);
    av_frame_free(&frame);
    av_frame_free(&mixed);
    av_packet_free(&packet);
    if (!result)
        return result;
    rc = av_write_trailer(out.context);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The mixed audio file cannot be finished"));
    return {};
}

Status remuxMovie(const QList<StreamSource>& sources, const QString& outputPath,
                  qint64 durationUs) {
    struct Source {
        av::Input input;
        int stream = -1;
        AVStream* out = nullptr;
        AVPacket* next = nullptr;
        bool done = false;
        ~Source() { av_packet_free(&next); }
    };
    std::vector<std::unique_ptr<Source>> inputs;
    Output out;
    const QByteArray outPath = outputPath.toUtf8();
    int rc = avformat_alloc_output_context2(&out.context, nullptr, "mov", outPath.constData());
    if (rc < 0)
        return av::error(rc, QStringLiteral("The movie cannot be created"));
    for (const StreamSource& ref : sources) {
        auto s = std::make_unique<Source>();
        if (Status st = s->input.open(ref.path); !st)
            return st;
        s->stream = s->input.firstStream(ref.type);
        if (s->stream < 0)
            return makeError(av::kDomain, -1,
                             QStringLiteral("%1 lacks a stream to copy.").arg(ref.path));
        const AVStream* in = s->input.context()->streams[s->stream];
        s->out = avformat_new_stream(out.context, nullptr);
        avcodec_parameters_copy(s->out->codecpar, in->codecpar);
        s->out->codecpar->codec_tag = 0;
        s->out->time_base = in->time_base;
        s->next = av_packet_alloc();
        inputs.push_back(std::move(s));
    }
    rc = avio_open(&out.context->pb, outPath.constData(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The file %1 cannot be created").arg(outputPath));
    rc = avformat_write_header(out.context, nullptr);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The movie cannot be written"));

    // Each source's next packet of its stream; nothing when it has ended.
    const auto advance = [durationUs](Source& s) {
        for (;;) {
            av_packet_unref(s.next);
            if (av_read_frame(s.input.context(), s.next) < 0) {
                s.done = true;
                return;
            }
            if (s.next->stream_index != s.stream)
                continue;
            const AVStream* in = s.input.context()->streams[s.stream];
            if (durationUs > 0 && in->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
                s.next->pts != AV_NOPTS_VALUE &&
                av_rescale_q(s.next->pts, in->time_base, AVRational{1, 1000000}) >= durationUs) {
                s.done = true;
                return;
            }
            return;
        }
    };
    for (auto& s : inputs)
        advance(*s);
    for (;;) {
        Source* earliest = nullptr;
        for (auto& s : inputs) {
            if (s->done)
                continue;
            if (!earliest) {
                earliest = s.get();
                continue;
            }
            const AVStream* a = s->input.context()->streams[s->stream];
            const AVStream* b = earliest->input.context()->streams[earliest->stream];
            const qint64 da = s->next->dts == AV_NOPTS_VALUE ? 0 : s->next->dts;
            const qint64 db = earliest->next->dts == AV_NOPTS_VALUE ? 0 : earliest->next->dts;
            if (av_compare_ts(da, a->time_base, db, b->time_base) < 0)
                earliest = s.get();
        }
        if (!earliest)
            break;
        AVPacket* p = av_packet_clone(earliest->next);
        av_packet_rescale_ts(p, earliest->input.context()->streams[earliest->stream]->time_base,
                             earliest->out->time_base);
        p->stream_index = earliest->out->index;
        p->pos = -1;
        rc = av_interleaved_write_frame(out.context, p);
        av_packet_free(&p);
        if (rc < 0)
            return av::error(rc, QStringLiteral("The movie cannot be written"));
        advance(*earliest);
    }
    rc = av_write_trailer(out.context);
    if (rc < 0)
        return av::error(rc, QStringLiteral("The movie cannot be finished"));
    return {};
}

} // namespace sv

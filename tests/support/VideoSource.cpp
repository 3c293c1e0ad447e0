// sv-test-video-source: a PipeWire video source for the Wayland recording tests, standing in for
// a compositor's screen cast where the test machine cannot give one (headless sway's software
// renderer offers no dma-buf, which the desktop's wlroots cast backend insists on). It plays
// 1280 × 720 BGRx at 30 frames a second in shared memory: a grey screen with a white bar that
// moves 8 pixels a frame and a frame counter in the first pixel's blue byte, so every frame
// differs. Prints "node N" once the node exists and "sent N" after every 30 frames sent to a
// reader; ends on SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

namespace {

constexpr int kWidth = 1280, kHeight = 720, kStride = kWidth * 4, kRate = 30;

struct Source {
    pw_main_loop* loop = nullptr;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    spa_source* timer = nullptr;
    unsigned frame = 0;
    bool announced = false;
};

void fill(Source& s) {
    pw_buffer* b = pw_stream_dequeue_buffer(s.stream);
    if (!b)
        return;
    spa_data& d = b->buffer->datas[0];
    if (d.data) {
        auto* p = static_cast<uint8_t*>(d.data);
        std::memset(p, 0x40, size_t(kStride) * kHeight);
        const int x0 = int(s.frame * 8 % (kWidth - 64));
        for (int y = 200; y < 520; ++y)
            std::memset(p + y * kStride + x0 * 4, 0xff, 64 * 4);
        p[0] = uint8_t(s.frame);
        d.chunk->offset = 0;
        d.chunk->size = kStride * kHeight;
        d.chunk->stride = kStride;
        ++s.frame;
    }
    pw_stream_queue_buffer(s.stream, b);
    if (s.frame % 30 == 0 && pw_stream_get_state(s.stream, nullptr) == PW_STREAM_STATE_STREAMING) {
        std::printf("sent %u\n", s.frame);
        std::fflush(stdout);
    }
}

pw_main_loop* g_loop = nullptr;

} // namespace

int main(int argc, char** argv) {
    pw_init(&argc, &argv);
    Source s;
    s.loop = g_loop = pw_main_loop_new(nullptr);
    std::signal(SIGTERM, [](int) { pw_main_loop_quit(g_loop); });
    std::signal(SIGINT, [](int) { pw_main_loop_quit(g_loop); });
    s.stream = pw_stream_new_simple(
        pw_main_loop_get_loop(s.loop), "sv-test-video-source",
        pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_TYPE, "Video",
                          PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr),
        [] {
            static pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = [](void* data, pw_stream_state, pw_stream_state state, const char*) {
                auto& s = *static_cast<Source*>(data);
                if (!s.announced && state >= PW_STREAM_STATE_PAUSED) {
                    s.announced = true;
                    std::printf("node %u\n", pw_stream_get_node_id(s.stream));
                    std::fflush(stdout);
                }
                timespec interval{0, 1000000000 / kRate};
                pw_loop_update_timer(pw_main_loop_get_loop(s.loop), s.timer, &interval, &interval,
                                     false);
            };
            e.param_changed = [](void* data, uint32_t id, const spa_pod* param) {
                auto& s = *static_cast<Source*>(data);
                if (!param || id != SPA_PARAM_Format)
                    return;
                uint8_t buffer[256];
                spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
                const spa_pod* params[1];
                params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
                    &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
                    SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
                    SPA_PARAM_BUFFERS_size, SPA_POD_Int(kStride * kHeight),
                    SPA_PARAM_BUFFERS_stride, SPA_POD_Int(kStride)));
                pw_stream_update_params(s.stream, params, 1);
            };
            return &e;
        }(),
        &s);
    s.timer = pw_loop_add_timer(
        pw_main_loop_get_loop(s.loop),
        [](void* data, uint64_t) { fill(*static_cast<Source*>(data)); }, &s);
    uint8_t buffer[512];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_rectangle size = SPA_RECTANGLE(kWidth, kHeight);
    const spa_fraction rate = SPA_FRACTION(kRate, 1);
    const spa_pod* params[1];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
    if (pw_stream_connect(s.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                          pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS),
                          params, 1) < 0) {
        std::fprintf(stderr, "sv-test-video-source: the stream did not connect\n");
        return 1;
    }
    pw_main_loop_run(s.loop);
    pw_stream_destroy(s.stream);
    pw_main_loop_destroy(s.loop);
    pw_deinit();
    return 0;
}

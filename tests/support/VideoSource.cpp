// sv-test-video-source: a PipeWire video source for the Wayland recording tests, standing in for
// a compositor's screen cast where the test machine cannot give one (headless sway's software
// renderer offers no dma-buf, which the desktop's wlroots cast backend insists on). It plays
// BGRx in shared memory, 1280 × 720 at 30 frames a second unless --size WxH and --rate N say
// otherwise: a grey screen with a white bar that moves 8 pixels a frame and a frame counter in
// the first pixel's blue byte, so every frame differs. With --busy the screen is a busy one for
// the encoder (bands of coloured, textured tiles sliding at different speeds under the bar) and
// the frame's number on the source's clock (a tick whose frame no reader took, all buffers held,
// counts too) is stamped in the top left corner, 16 bits as 16 squares of 16 × 16 pixels (white
// a one, black a zero, the lowest bit first), which survive encoding: a movie of the cast tells
// which of the source's frames it holds and which it missed. With --from-grim every frame is the
// Wayland compositor's screen as it is, copied by grim (wlr-screencopy into shared memory, which
// headless sway gives when it renders in software) at the screen's size, as often as --rate asks
// and grim manages. Prints "node N" once the node exists and "sent N" after every 30 frames sent
// to a reader; ends on SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <vector>

namespace {

// The screen: 1280 × 720 at 30 frames a second unless the command line says otherwise.
int g_width = 1280, g_height = 720, g_stride = g_width * 4, g_rate = 30;
constexpr int kBands = 4, kStampBits = 16, kStampSquare = 16;

struct Source {
    pw_main_loop* loop = nullptr;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    spa_source* timer = nullptr;
    unsigned frame = 0; // frames sent
    unsigned tick = 0;  // frames due on the source's clock
    bool announced = false;
    // The busy screen's tiles, twice the screen's width so that a band slides over them.
    std::vector<uint32_t> tiles;
    // With --from-grim: the compositor's newest screen (RGB) and the copy being read.
    bool grim = false;
    std::vector<uint8_t> screen, next;
};

uint32_t mix(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352d;
    v ^= v >> 15;
    v *= 0x846ca68b;
    return v ^ (v >> 16);
}

// Tiles of 32 × 32 pixels, each of its own colour with a gradient, every other one textured.
void makeTiles(Source& s) {
    const int width = 2 * g_width;
    s.tiles.resize(size_t(width) * g_height);
    for (int y = 0; y < g_height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t tile = mix(uint32_t(x / 32) * 7919u + uint32_t(y / 32));
            const int shade = (x % 32 + y % 32) * 2 + ((tile & 1) ? int(mix(x * 31 + y) & 31) : 0);
            uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c) {
                const int v = int((tile >> (8 * c)) & 0x9f) + shade;
                pixel |= uint32_t(v > 255 ? 255 : v) << (8 * c);
            }
            s.tiles[size_t(y) * width + x] = pixel;
        }
}

void paintBusy(const Source& s, uint8_t* p) {
    const int width = 2 * g_width;
    for (int y = 0; y < g_height; ++y) {
        const int band = y * kBands / g_height;
        const int shift = int(s.tick * unsigned(3 + 4 * band) % unsigned(g_width));
        std::memcpy(p + size_t(y) * g_stride, &s.tiles[size_t(y) * width + shift],
                    size_t(g_width) * 4);
    }
}

void stamp(const Source& s, uint8_t* p) {
    for (int bit = 0; bit < kStampBits; ++bit) {
        const int value = (s.tick >> bit) & 1 ? 0xff : 0;
        for (int y = 0; y < kStampSquare && y < g_height; ++y)
            std::memset(p + size_t(y) * g_stride + size_t(bit) * kStampSquare * 4, value,
                        kStampSquare * 4);
    }
}

// The compositor's screen as grim copies it, a PPM picture ("P6 W H 255", then RGB).
bool grab(std::vector<uint8_t>& rgb, int& width, int& height) {
    FILE* grim = popen("grim -t ppm -", "r");
    if (!grim)
        return false;
    int max = 0;
    bool ok = std::fscanf(grim, "P6 %d %d %d", &width, &height, &max) == 3 && max == 255 &&
              std::fgetc(grim) != EOF && width >= 320 && height >= 180 && width <= 7680 &&
              height <= 4320;
    if (ok) {
        rgb.resize(size_t(width) * height * 3);
        ok = std::fread(rgb.data(), 1, rgb.size(), grim) == rgb.size();
    }
    return pclose(grim) == 0 && ok;
}

// The newest screen, or the one before when grim gives none of the cast's size.
void paintScreen(Source& s, uint8_t* p) {
    int width = 0, height = 0;
    if (grab(s.next, width, height) && width == g_width && height == g_height)
        s.screen.swap(s.next);
    const uint8_t* rgb = s.screen.data();
    for (size_t i = 0, n = size_t(g_width) * g_height; i < n; ++i, rgb += 3, p += 4) {
        p[0] = rgb[2];
        p[1] = rgb[1];
        p[2] = rgb[0];
        p[3] = 0xff;
    }
}

void fill(Source& s) {
    ++s.tick;
    pw_buffer* b = pw_stream_dequeue_buffer(s.stream);
    if (!b)
        return;
    spa_data& d = b->buffer->datas[0];
    if (d.data) {
        auto* p = static_cast<uint8_t*>(d.data);
        if (s.grim) {
            paintScreen(s, p);
        } else {
            if (s.tiles.empty())
                std::memset(p, 0x40, size_t(g_stride) * g_height);
            else
                paintBusy(s, p);
            const int x0 = int(s.frame * 8 % unsigned(g_width - 64));
            for (int y = g_height * 5 / 18; y < g_height * 13 / 18; ++y)
                std::memset(p + size_t(y) * g_stride + x0 * 4, 0xff, 64 * 4);
            if (s.tiles.empty())
                p[0] = uint8_t(s.frame);
            else
                stamp(s, p);
        }
        d.chunk->offset = 0;
        d.chunk->size = g_stride * g_height;
        d.chunk->stride = g_stride;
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
    bool busy = false;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--busy") == 0) {
            busy = true;
        } else if (std::strcmp(argv[i], "--from-grim") == 0) {
            s.grim = true;
        } else if (std::strcmp(argv[i], "--size") == 0 && hasValue &&
                   std::sscanf(argv[++i], "%dx%d", &g_width, &g_height) == 2 && g_width >= 320 &&
                   g_height >= 180 && g_width <= 7680 && g_height <= 4320) {
        } else if (std::strcmp(argv[i], "--rate") == 0 && hasValue &&
                   (g_rate = std::atoi(argv[++i])) >= 1 && g_rate <= 240) {
        } else {
            std::fprintf(
                stderr,
                "usage: sv-test-video-source [--size WxH] [--rate N] [--busy | --from-grim]\n");
            return 2;
        }
    }
    // The cast has the screen's size.
    if (s.grim && !grab(s.screen, g_width, g_height)) {
        std::fprintf(stderr, "sv-test-video-source: grim did not copy the screen\n");
        return 1;
    }
    g_stride = g_width * 4;
    if (busy)
        makeTiles(s);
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
                timespec interval{0, 1000000000 / g_rate};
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
                    SPA_PARAM_BUFFERS_size, SPA_POD_Int(g_stride * g_height),
                    SPA_PARAM_BUFFERS_stride, SPA_POD_Int(g_stride)));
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
    const spa_rectangle size = SPA_RECTANGLE(uint32_t(g_width), uint32_t(g_height));
    const spa_fraction rate = SPA_FRACTION(uint32_t(g_rate), 1);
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

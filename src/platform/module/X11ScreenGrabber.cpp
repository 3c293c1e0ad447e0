// The screen grabber of the capture module: X11 through libavdevice's XCB grab.
#include "platform/Log.h"
#include "platform/ScreenGrabber.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <cstdlib>
#include <mutex>

namespace sv {

namespace {

const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.ScreenGrab");

QString avErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

class X11ScreenGrabber final : public ScreenGrabber {
public:
    ~X11ScreenGrabber() override { avformat_close_input(&m_input); }

    Status open(const GrabSpec& spec) override {
        static std::once_flag registered;
        std::call_once(registered, [] { avdevice_register_all(); });
        const AVInputFormat* format = av_find_input_format("x11grab");
        if (!format)
            return makeError(kDomain, 1, QStringLiteral("The X11 screen grab is not available."));
        AVDictionary* options = nullptr;
        av_dict_set_int(&options, "framerate", spec.framesPerSecond, 0);
        av_dict_set(&options, "video_size",
                    QStringLiteral("%1x%2").arg(spec.rect.width()).arg(spec.rect.height()).toUtf8(),
                    0);
        av_dict_set_int(&options, "grab_x", spec.rect.x(), 0);
        av_dict_set_int(&options, "grab_y", spec.rect.y(), 0);
        av_dict_set_int(&options, "draw_mouse", spec.cursor ? 1 : 0, 0);
        if (spec.window)
            av_dict_set_int(&options, "window_id", spec.window, 0);
        const char* display = std::getenv("DISPLAY");
        const int rc = avformat_open_input(&m_input, display ? display : "", format, &options);
        av_dict_free(&options);
        if (rc < 0) {
            SV_LOG_ERROR(QStringLiteral("x11grab open failed: %1").arg(avErrorText(rc)));
            return makeError(
                kDomain, 2,
                QStringLiteral("The screen cannot be recorded: %1").arg(avErrorText(rc)));
        }
        return {};
    }

    Result<GrabbedFrame> read() override {
        AVPacket* packet = av_packet_alloc();
        const int rc = av_read_frame(m_input, packet);
        if (rc < 0) {
            av_packet_free(&packet);
            return makeError(kDomain, 3,
                             QStringLiteral("The screen grab stopped: %1").arg(avErrorText(rc)));
        }
        const AVCodecParameters* par = m_input->streams[0]->codecpar;
        GrabbedFrame frame;
        frame.holder = std::shared_ptr<void>(packet, [](void* p) {
            auto* pk = static_cast<AVPacket*>(p);
            av_packet_free(&pk);
        });
        frame.data = packet->data;
        frame.width = par->width;
        frame.height = par->height;
        frame.stride = par->height > 0 ? packet->size / par->height : 0;
        frame.time = packet->pts;
        return frame;
    }

private:
    AVFormatContext* m_input = nullptr;
};

} // namespace

std::unique_ptr<ScreenGrabber> makeX11ScreenGrabber() {
    return std::make_unique<X11ScreenGrabber>();
}

} // namespace sv

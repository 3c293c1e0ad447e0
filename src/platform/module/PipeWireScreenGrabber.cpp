// The PipeWire module: the frames of a screen cast, read from the node the desktop's portal
// shares, in shared memory (no dma-buf: the frames are copied for the encoder anyway). The
// stream runs on a PipeWire thread loop; read() hands out the newest frame at the recording's
// rate, as the X11 grab does, so an unchanged screen still fills the movie.
#include "platform/Log.h"
#include "platform/ModuleHost.h"
#include "platform/PipeWireModule.h"
#include "platform/ScreenCastPortal.h"

#include <QByteArray>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <thread>
#include <unistd.h>

namespace sv {

namespace {

const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.ScreenCast");

class PipeWireGrabber final : public ScreenGrabber {
public:
    PipeWireGrabber(int fd, quint32 node)
        : m_fd(::fcntl(fd, F_DUPFD_CLOEXEC, 3))
        , m_node(node) {}

    ~PipeWireGrabber() override {
        if (m_loop)
            pw_thread_loop_stop(m_loop);
        if (m_stream)
            pw_stream_destroy(m_stream);
        if (m_registry)
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(m_registry));
        if (m_core)
            pw_core_disconnect(m_core);
        if (m_context)
            pw_context_destroy(m_context);
        if (m_loop)
            pw_thread_loop_destroy(m_loop);
        if (m_fd >= 0 && !m_fdHandedOver)
            ::close(m_fd);
    }

    Status open(const GrabSpec& spec) override {
        m_crop = spec.rect;
        m_interval = 1000000 / std::max(1, spec.framesPerSecond);
        pw_init(nullptr, nullptr);
        m_loop = pw_thread_loop_new("sv-screencast", nullptr);
        m_context = m_loop ? pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0) : nullptr;
        if (!m_context || m_fd < 0)
            return makeError(kDomain, 6,
                             QStringLiteral("The screen cast cannot be read: PipeWire "
                                            "did not start."));
        pw_thread_loop_lock(m_loop);
        pw_thread_loop_start(m_loop);
        m_core = pw_context_connect_fd(m_context, m_fd, nullptr, 0);
        m_fdHandedOver = true;
        if (!m_core) {
            pw_thread_loop_unlock(m_loop);
            return makeError(kDomain, 6,
                             QStringLiteral("The screen cast cannot be read: the "
                                            "PipeWire connection failed."));
        }
        static const pw_core_events coreEvents = [] {
            pw_core_events e{};
            e.version = PW_VERSION_CORE_EVENTS;
            e.error = [](void* self, uint32_t id, int, int, const char* message) {
                if (id == PW_ID_CORE)
                    static_cast<PipeWireGrabber*>(self)->end(QString::fromUtf8(message));
            };
            return e;
        }();
        pw_core_add_listener(m_core, &m_coreListener, &coreEvents, this);
        // The desktop ends sharing (its indicator, the portal session closed): the node goes.
        static const pw_registry_events registryEvents = [] {
            pw_registry_events e{};
            e.version = PW_VERSION_REGISTRY_EVENTS;
            e.global_remove = [](void* self, uint32_t id) {
                auto* grabber = static_cast<PipeWireGrabber*>(self);
                if (id == grabber->m_node)
                    grabber->end(QStringLiteral("the shared node was removed"));
            };
            return e;
        }();
        m_registry = pw_core_get_registry(m_core, PW_VERSION_REGISTRY, 0);
        pw_registry_add_listener(m_registry, &m_registryListener, &registryEvents, this);
        m_stream =
            pw_stream_new(m_core, "Skyvessel recording",
                          pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                            "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        static const pw_stream_events streamEvents = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = [](void* self, pw_stream_state, pw_stream_state state,
                                 const char* error) {
                static_cast<PipeWireGrabber*>(self)->stateChanged(state, error);
            };
            e.param_changed = [](void* self, uint32_t id, const spa_pod* param) {
                static_cast<PipeWireGrabber*>(self)->paramChanged(id, param);
            };
            e.process = [](void* self) { static_cast<PipeWireGrabber*>(self)->process(); };
            return e;
        }();
        pw_stream_add_listener(m_stream, &m_streamListener, &streamEvents, this);
        uint8_t buffer[1024];
        spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        const spa_rectangle minSize = SPA_RECTANGLE(1, 1), maxSize = SPA_RECTANGLE(16384, 16384),
                            defSize = SPA_RECTANGLE(1280, 720);
        const spa_fraction minRate = SPA_FRACTION(0, 1), maxRate = SPA_FRACTION(240, 1),
                           defRate = SPA_FRACTION(uint32_t(spec.framesPerSecond), 1);
        const spa_pod* params[1];
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
            SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
            SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                                   SPA_VIDEO_FORMAT_BGRA),
            SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defSize, &minSize, &maxSize),
            SPA_FORMAT_VIDEO_framerate,
            SPA_POD_CHOICE_RANGE_Fraction(&defRate, &minRate, &maxRate)));
        const int rc = pw_stream_connect(
            m_stream, PW_DIRECTION_INPUT, m_node,
            pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
        pw_thread_loop_unlock(m_loop);
        if (rc < 0)
            return makeError(kDomain, 6,
                             QStringLiteral("The screen cast cannot be read: %1")
                                 .arg(QString::fromUtf8(strerror(-rc))));
        // The first frame, or why none comes.
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_frame || m_ended; });
        if (m_ended) {
            SV_LOG_WARNING(QStringLiteral("The screen cast ended before its first picture: %1")
                               .arg(m_endReason));
            return makeError(kDomain, ScreenCastSession::kStreamEnded,
                             screencasttexts::streamEnded());
        }
        if (!m_frame)
            return makeError(kDomain, 6, QStringLiteral("The screen cast sends no picture."));
        m_due = captureClockNow();
        return {};
    }

    Result<GrabbedFrame> read() override {
        const qint64 wait = m_due - captureClockNow();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(wait));
        m_due = std::max(m_due + m_interval, captureClockNow() - m_interval);
        std::lock_guard lock(m_mutex);
        if (m_ended) {
            SV_LOG_INFO(QStringLiteral("The screen cast ended: %1").arg(m_endReason));
            return makeError(kDomain, ScreenCastSession::kStreamEnded,
                             screencasttexts::streamEnded());
        }
        GrabbedFrame frame = *m_frame;
        frame.time = captureClockNow();
        return frame;
    }

private:
    void end(const QString& reason) {
        std::lock_guard lock(m_mutex);
        if (!m_ended)
            m_endReason = reason;
        m_ended = true;
        m_changed.notify_all();
    }

    void stateChanged(pw_stream_state state, const char* error) {
        // Paused comes and goes while the formats are agreed: only these two end the cast.
        if (state == PW_STREAM_STATE_ERROR)
            end(QString::fromUtf8(error ? error : "stream error"));
        else if (state == PW_STREAM_STATE_UNCONNECTED)
            end(QStringLiteral("the stream was disconnected"));
    }

    void paramChanged(uint32_t id, const spa_pod* param) {
        if (!param || id != SPA_PARAM_Format)
            return;
        spa_video_info_raw info{};
        if (spa_format_video_raw_parse(param, &info) < 0)
            return;
        m_width = int(info.size.width);
        m_height = int(info.size.height);
        uint8_t buffer[256];
        spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        const spa_pod* params[1];
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
        pw_stream_update_params(m_stream, params, 1);
    }

    void process() {
        pw_buffer* newest = nullptr;
        while (pw_buffer* b = pw_stream_dequeue_buffer(m_stream)) {
            if (newest)
                pw_stream_queue_buffer(m_stream, newest);
            newest = b;
        }
        if (!newest)
            return;
        const spa_data& d = newest->buffer->datas[0];
        if (d.data && d.chunk && d.chunk->size > 0 && m_width > 0 && m_height > 0) {
            const int stride = d.chunk->stride > 0 ? d.chunk->stride : m_width * 4;
            const uint8_t* base = static_cast<const uint8_t*>(d.data) + d.chunk->offset;
            QRect area(0, 0, m_width, m_height);
            if (!m_crop.isEmpty() && area.contains(m_crop))
                area = m_crop;
            auto pixels = std::make_shared<QByteArray>(qsizetype(area.width()) * 4 * area.height(),
                                                       Qt::Uninitialized);
            for (int y = 0; y < area.height(); ++y)
                std::memcpy(pixels->data() + qsizetype(y) * area.width() * 4,
                            base + qsizetype(area.y() + y) * stride + area.x() * 4,
                            size_t(area.width()) * 4);
            GrabbedFrame frame;
            frame.data = reinterpret_cast<const uint8_t*>(pixels->constData());
            frame.holder = pixels;
            frame.stride = area.width() * 4;
            frame.width = area.width();
            frame.height = area.height();
            std::lock_guard lock(m_mutex);
            m_frame = frame;
            m_changed.notify_all();
        }
        pw_stream_queue_buffer(m_stream, newest);
    }

    int m_fd = -1;
    bool m_fdHandedOver = false;
    quint32 m_node = 0;
    QRect m_crop;
    qint64 m_interval = 1000000 / 24;
    qint64 m_due = 0;
    pw_thread_loop* m_loop = nullptr;
    pw_context* m_context = nullptr;
    pw_core* m_core = nullptr;
    pw_stream* m_stream = nullptr;
    pw_registry* m_registry = nullptr;
    spa_hook m_coreListener{};
    spa_hook m_registryListener{};
    spa_hook m_streamListener{};
    int m_width = 0;
    int m_height = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<GrabbedFrame> m_frame;
    bool m_ended = false;
    QString m_endReason;
};

std::unique_ptr<ScreenGrabber> screenCastGrabber(int fd, quint32 node) {
    return std::make_unique<PipeWireGrabber>(fd, node);
}

const PipeWireModule kTable{&screenCastGrabber};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv

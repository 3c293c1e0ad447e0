#include "platform/ScreenCastPortal.h"

#include "platform/Log.h"
#include "platform/Modules.h"
#include "platform/PipeWireModule.h"
#include "platform/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <fcntl.h>
#include <unistd.h>

namespace sv {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.ScreenCast");

Error castError(int code, const QString& message) {
    return makeError(kDomain, code, message);
}

QDBusMessage method(const QString& name) {
    return QDBusMessage::createMethodCall(portal::kService, portal::kPath, kInterface, name);
}

// An answer that is no success, in the recording's words.
std::optional<Error> failure(const portal::Answer& answer, const QString& step) {
    if (!answer.answered) {
        SV_LOG_WARNING(
            QStringLiteral("Screen cast portal, %1: %2")
                .arg(step, answer.error.isEmpty() ? QStringLiteral("no answer") : answer.error));
        return castError(ScreenCastSession::kNoPortal, screencasttexts::noPortal());
    }
    if (answer.response == 1)
        return castError(ScreenCastSession::kCancelled, screencasttexts::cancelled());
    if (answer.response != 0)
        return castError(ScreenCastSession::kRefused, screencasttexts::refused());
    return std::nullopt;
}

// The first stream of the Start answer: a(ua{sv}).
bool firstStream(const QVariant& streams, quint32* node, QSize* size) {
    if (!streams.canConvert<QDBusArgument>())
        return false;
    const QDBusArgument array = streams.value<QDBusArgument>();
    array.beginArray();
    bool found = false;
    while (!array.atEnd()) {
        uint id = 0;
        QVariantMap properties;
        array.beginStructure();
        array >> id >> properties;
        array.endStructure();
        if (found)
            continue;
        found = true;
        *node = id;
        const QVariant value = properties.value(QStringLiteral("size"));
        if (value.canConvert<QDBusArgument>()) {
            int width = 0, height = 0;
            const QDBusArgument pair = value.value<QDBusArgument>();
            pair.beginStructure();
            pair >> width >> height;
            pair.endStructure();
            *size = QSize(width, height);
        }
    }
    array.endArray();
    return found;
}

class MissingPipeWire final : public ScreenGrabber {
public:
    Status open(const GrabSpec&) override {
        return castError(5, QStringLiteral("The screen cannot be recorded: the PipeWire "
                                           "recording module is not installed"));
    }
    Result<GrabbedFrame> read() override { return open({}).error(); }
};

// The module's frames; the session lives as long as they are read.
class CastGrabber final : public ScreenGrabber {
public:
    CastGrabber(std::shared_ptr<ScreenCastSession> session, std::unique_ptr<ScreenGrabber> inner)
        : m_session(std::move(session))
        , m_inner(std::move(inner)) {}
    Status open(const GrabSpec& spec) override { return m_inner->open(spec); }
    Result<GrabbedFrame> read() override { return m_inner->read(); }

private:
    std::shared_ptr<ScreenCastSession> m_session;
    std::unique_ptr<ScreenGrabber> m_inner;
};

} // namespace

Result<std::shared_ptr<ScreenCastSession>> ScreenCastSession::open(const Options& options) {
    std::shared_ptr<ScreenCastSession> session(new ScreenCastSession());
    portal::Answer created = portal::request(
        method(QStringLiteral("CreateSession")),
        {{QStringLiteral("session_handle_token"), portal::newToken()}}, options.timeoutMs);
    if (auto e = failure(created, QStringLiteral("CreateSession")))
        return *e;
    session->m_handle = created.results.value(QStringLiteral("session_handle")).toString();

    QDBusMessage select = method(QStringLiteral("SelectSources"));
    select << QVariant::fromValue(QDBusObjectPath(session->m_handle));
    QVariantMap selection{{QStringLiteral("types"), uint(options.windows ? 1 | 2 : 1)},
                          {QStringLiteral("multiple"), false},
                          // 1 hidden, 2 drawn into the frames.
                          {QStringLiteral("cursor_mode"), uint(options.cursor ? 2 : 1)},
                          // 2: kept until the user revokes it.
                          {QStringLiteral("persist_mode"), uint(2)}};
    if (!options.restoreToken.isEmpty())
        selection.insert(QStringLiteral("restore_token"), options.restoreToken);
    if (auto e = failure(portal::request(select, selection, options.timeoutMs),
                         QStringLiteral("SelectSources")))
        return *e;

    QDBusMessage start = method(QStringLiteral("Start"));
    start << QVariant::fromValue(QDBusObjectPath(session->m_handle)) << QString();
    const portal::Answer started = portal::request(start, {}, options.timeoutMs);
    if (auto e = failure(started, QStringLiteral("Start")))
        return *e;
    if (!firstStream(started.results.value(QStringLiteral("streams")), &session->m_node,
                     &session->m_size))
        return castError(kRefused, screencasttexts::refused());
    session->m_restoreToken = started.results.value(QStringLiteral("restore_token")).toString();

    QDBusMessage remote = method(QStringLiteral("OpenPipeWireRemote"));
    remote << QVariant::fromValue(QDBusObjectPath(session->m_handle)) << QVariantMap();
    QDBusReply<QDBusUnixFileDescriptor> fd =
        QDBusConnection::sessionBus().call(remote, QDBus::Block, 30000);
    if (!fd.isValid() || !fd.value().isValid()) {
        SV_LOG_WARNING(
            QStringLiteral("Screen cast portal, OpenPipeWireRemote: %1").arg(fd.error().message()));
        return castError(kRefused, screencasttexts::refused());
    }
    session->m_fd = ::fcntl(fd.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3);
    SV_LOG_INFO(QStringLiteral("Screen cast: PipeWire node %1, %2 x %3")
                    .arg(session->m_node)
                    .arg(session->m_size.width())
                    .arg(session->m_size.height()));
    return session;
}

ScreenCastSession::~ScreenCastSession() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_handle.isEmpty())
        QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(portal::kService, m_handle,
                                           QStringLiteral("org.freedesktop.portal.Session"),
                                           QStringLiteral("Close")),
            QDBus::NoBlock);
}

std::unique_ptr<ScreenGrabber> ScreenCastSession::grabber() {
    const auto* module = modules::load<PipeWireModule>("pipewire");
    if (!module)
        return std::make_unique<MissingPipeWire>();
    return std::make_unique<CastGrabber>(shared_from_this(),
                                         module->screenCastGrabber(m_fd, m_node));
}

} // namespace sv

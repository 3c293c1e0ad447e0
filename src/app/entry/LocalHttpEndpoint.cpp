#include "app/entry/LocalHttpEndpoint.h"

#include "app/AppVersion.h"
#include "app/entry/VXSignature.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "store/VXCoreDataService.h"
#include "upload/VXSSHUpload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <httplib.h>
#include <map>
#include <mutex>
#include <openssl/crypto.h>
#include <thread>
#include <unistd.h>

namespace sv {

namespace {

QByteArray json(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

void answer(httplib::Response& response, const QByteArray& body) {
    response.status = 200;
    response.set_content(body.constData(), size_t(body.size()), "application/json");
}

void refuse(httplib::Response& response) {
    answer(response, json(QJsonObject{{QStringLiteral("success"), false}}));
}

// Refuses an upload whose body was not read: the body is read and dropped first, or it would be
// taken for the next request on a kept-alive connection. (Bodies over the limit never get here.)
void refuseUnread(httplib::Response& response, const httplib::ContentReader& reader) {
    reader([](const char*, size_t) { return true; });
    refuse(response);
}

std::optional<QString> header(const httplib::Request& request, const QByteArray& name) {
    if (!request.has_header(name.constData()))
        return std::nullopt;
    return QString::fromStdString(request.get_header_value(name.constData()));
}

// A file written piece by piece, every write checked; removed unless kept.
class BodyFile {
public:
    explicit BodyFile(const QString& path)
        : m_path(path) {
        auto fd = paths::createExclusiveFile(path, 0600);
        m_fd = fd ? *fd : -1;
    }
    ~BodyFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_kept)
            QFile::remove(m_path);
    }
    bool ok() const { return m_fd >= 0 && m_ok; }
    bool write(const char* data, size_t length) {
        while (m_ok && length > 0) {
            const ssize_t n = ::write(m_fd, data, length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                m_ok = false;
            else {
                data += n;
                length -= size_t(n);
            }
        }
        return m_ok;
    }
    bool close() {
        m_ok = m_ok && ::fsync(m_fd) == 0;
        m_ok = ::close(m_fd) == 0 && m_ok;
        m_fd = -1;
        return m_ok;
    }
    void keep() { m_kept = true; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_ok = true;
    bool m_kept = false;
};

} // namespace

struct LocalHttpEndpoint::Impl {
    QByteArray secret;
    LocalHttpEndpointOptions options;
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> listenEnded = false;
    int port = 0;
    std::mutex mutex;
    UploadStarter starter;
    std::map<QString, double> seen; // signature → its timestamp, while it could be replayed

    // The timestamp, when it lies within the window.
    std::optional<double> timely(const std::optional<QString>& timestamp) const {
        bool parsed = false;
        const double ts = timestamp ? timestamp->toDouble(&parsed) : 0;
        if (!parsed || !std::isfinite(ts) ||
            std::fabs(VXSignature::referenceTimeNow() - ts) > options.window)
            return std::nullopt;
        return ts;
    }

    // The timestamp lies within the window, and the signature was not used before.
    bool fresh(const std::optional<QString>& timestamp, const QString& signature) {
        const auto ts = timely(timestamp);
        if (!ts)
            return false;
        const double now = VXSignature::referenceTimeNow();
        std::lock_guard lock(mutex);
        std::erase_if(seen, [&](const auto& entry) {
            return std::fabs(now - entry.second) > options.window * 2;
        });
        return seen.emplace(signature, *ts).second;
    }

    // Checks a request whose body was fed into `signature`.
    bool authentic(const httplib::Request& request, VXSignature& signature) {
        const auto given = header(request, kSignatureHeader);
        const auto filename = header(request, kFilenameHeader);
        const auto connection = header(request, kConnectionHeader);
        const auto timestamp = header(request, kTimestampHeader);
        const QString expected =
            signature.finish(filename ? &*filename : nullptr, connection ? &*connection : nullptr,
                             timestamp ? &*timestamp : nullptr);
        if (!given || given->isEmpty())
            return false;
        const QByteArray a = given->toLatin1(), b = expected.toLatin1();
        // Compared in constant time.
        if (a.size() != b.size() ||
            CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) != 0)
            return false;
        return fresh(timestamp, *given);
    }

    void connections(const httplib::Request& request, httplib::Response& response) {
        VXSignature signature(secret);
        if (!authentic(request, signature)) {
            SV_LOG_WARNING(QStringLiteral(
                "Share Extension: refused an unsigned, stale or replayed connections request"));
            return refuse(response);
        }
        VXCoreDataService& store = VXCoreDataService::sharedInstance();
        const QString active = store.activeConnectionKey();
        QJsonArray list;
        for (const QVariant& v : store.getConnectionsDictionaryCorrectlySorted()) {
            const Dict record = v.toMap();
            const QString key = dict::getString(record, QStringLiteral("key"));
            list.append(QJsonObject{
                {QStringLiteral("name"), dict::getString(record, QStringLiteral("name"))},
                {QStringLiteral("key"), key},
                {QStringLiteral("active"), key == active}});
        }
        const QByteArray body = json(list);
        SV_LOG_INFO(QStringLiteral("Share Extension: Received connections request, response: %1")
                        .arg(QString::fromUtf8(body)));
        answer(response, body);
    }

    void upload(const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader& reader) {
        SV_LOG_INFO(QStringLiteral("Share Extension: Received upload request"));
        // A request that can only be refused is refused before anything of it is stored.
        if (!timely(header(request, kTimestampHeader)) ||
            header(request, kSignatureHeader).value_or(QString()).isEmpty()) {
            SV_LOG_WARNING(
                QStringLiteral("Share Extension: refused an unsigned or stale upload request"));
            return refuseUnread(response, reader);
        }
        auto folder = paths::temporaryFolder();
        if (!folder) {
            SV_LOG_ERROR(QStringLiteral("Share Extension: no temporary folder: %1")
                             .arg(folder.error().message));
            return refuseUnread(response, reader);
        }
        // Each request gets a folder of its own: two uploads of one name never overwrite each
        // other.
        QTemporaryDir requestFolder(*folder + QStringLiteral("share-XXXXXX"));
        if (!requestFolder.isValid())
            return refuseUnread(response, reader);
        const QString bodyPath = requestFolder.path() + QStringLiteral("/.body");
        BodyFile body(bodyPath);
        if (!body.ok())
            return refuseUnread(response, reader);
        VXSignature signature(secret);
        qint64 received = 0;
        const bool read = reader([&](const char* data, size_t length) {
                              received += qint64(length);
                              if (received > options.maximumUpload)
                                  return false;
                              signature.addBody(data, qsizetype(length));
                              return body.write(data, length);
                          });
        const bool stored = body.close() && read;
        if (!authentic(request, signature)) {
            SV_LOG_WARNING(QStringLiteral(
                "Share Extension: refused an unsigned, stale or replayed upload request"));
            return refuse(response);
        }
        const QString filename = header(request, kFilenameHeader).value_or(QString());
        SV_LOG_INFO(
            QStringLiteral("Share Extension: Upload request filename: %1, connection: %2")
                .arg(filename,
                     header(request, kConnectionHeader).value_or(QStringLiteral("(null)"))));
        // Only the last component: the extension may send a path inside its own container.
        const QString name = QFileInfo(filename).fileName();
        if (received == 0 || name.isEmpty() || name == QLatin1String(".") ||
            name == QLatin1String("..")) {
            SV_LOG_WARNING(QStringLiteral("Share Extension: Failed to upload: Data is null"));
            return refuse(response);
        }
        if (!stored) {
            SV_LOG_ERROR(
                received > options.maximumUpload
                    ? QStringLiteral("Share Extension: the file is larger than %1 bytes")
                          .arg(options.maximumUpload)
                    : QStringLiteral("Share Extension: the file could not be written to %1")
                          .arg(bodyPath));
            return refuse(response);
        }
        const QString path = requestFolder.path() + QLatin1Char('/') + name;
        if (!QFile::rename(bodyPath, path))
            return refuse(response);
        body.keep();
        requestFolder.setAutoRemove(false);
        SV_LOG_INFO(QStringLiteral("Share Extension: Uploading %1").arg(path));
        QString preview;
        if (!QFileInfo(name).suffix().isEmpty()) {
            const bool image = mime::isImage(name);
            SV_LOG_INFO(QStringLiteral("Share Extension: File is image: %1")
                            .arg(image ? QStringLiteral("YES") : QStringLiteral("NO")));
            const QString copy = requestFolder.path() + QStringLiteral("/preview-") + name;
            if (image && QFile::copy(path, copy))
                preview = copy;
        }
        UploadStarter start;
        {
            std::lock_guard lock(mutex);
            start = starter;
        }
        dispatch::main([start, path, preview] { start(path, preview); });
        answer(response, json(QJsonObject{{QStringLiteral("success"), true}}));
    }
};

LocalHttpEndpoint::LocalHttpEndpoint(QByteArray secret, LocalHttpEndpointOptions options)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->secret = std::move(secret);
    m_impl->options = options;
    m_impl->starter = [](const QString& path, const QString& preview) {
        auto upload = VXSSHUpload::create();
        upload->setPreviewFilePath(preview);
        // The request's folder (the file and its preview copy) goes when the upload ends.
        upload->setShareFolder(QFileInfo(path).absolutePath());
        upload->uploadAlwaysAsk(path, false);
    };
    Impl* impl = m_impl.get();
    impl->server.set_default_headers({{"Server", "Skyvessel4-Interface"}});
    impl->server.set_payload_max_length(size_t(options.maximumUpload));
    // Answers go out at once: headers and body are written apart, and a kept-alive client would
    // otherwise wait for the delayed acknowledgement of the first write.
    impl->server.set_tcp_nodelay(true);
    impl->server.Get("/status", [](const httplib::Request&, httplib::Response& response) {
        SV_LOG_INFO(QStringLiteral("Share Extension: Received status request"));
        answer(response, statusJson());
    });
    impl->server.Get("/connections",
                     [impl](const httplib::Request& request, httplib::Response& response) {
                         impl->connections(request, response);
                     });
    impl->server.Post(
        "/upload",
        [impl](const httplib::Request& request, httplib::Response& response,
               const httplib::ContentReader& reader) { impl->upload(request, response, reader); });
}

LocalHttpEndpoint::~LocalHttpEndpoint() {
    stop();
}

Status LocalHttpEndpoint::start() {
    const std::string host = m_impl->options.host.toStdString();
    int port = m_impl->options.port;
    if (port == 0)
        port = m_impl->server.bind_to_any_port(host);
    else if (!m_impl->server.bind_to_port(host, port))
        port = -1;
    if (port <= 0)
        return makeError(QStringLiteral("net.lumeno.Skyvessel.Endpoint"), 10,
                         QStringLiteral("The port %1 on %2 is taken or cannot be used.")
                             .arg(m_impl->options.port)
                             .arg(m_impl->options.host));
    m_impl->port = port;
    m_impl->listenEnded = false;
    m_impl->thread = std::thread([impl = m_impl.get()] {
        impl->server.listen_after_bind();
        impl->listenEnded = true;
    });
    // The server's stop() only reaches a loop that is already accepting: wait for it, so a stop
    // right after the start cannot leave the thread blocked in accept() for ever.
    while (!m_impl->server.is_running() && !m_impl->listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {};
}

void LocalHttpEndpoint::stop() {
    if (!m_impl->thread.joinable())
        return;
    m_impl->server.stop();
    m_impl->thread.join();
}

int LocalHttpEndpoint::port() const {
    return m_impl->port;
}

void LocalHttpEndpoint::setUploadStarter(UploadStarter starter) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->starter = std::move(starter);
}

QByteArray LocalHttpEndpoint::statusJson() {
    SecureDefaults& secure = SecureDefaults::standard();
    return json(QJsonObject{
        {QStringLiteral("version"),
         QStringLiteral("%1 (%2)").arg(appversion::shortVersion(), appversion::buildNumber())},
        {QStringLiteral("ask"), secure.boolForKey(QStringLiteral("alwaysAskForConnection"))},
        {QStringLiteral("html"), secure.boolForKey(QStringLiteral("htmlForRtf"))},
    });
}

} // namespace sv

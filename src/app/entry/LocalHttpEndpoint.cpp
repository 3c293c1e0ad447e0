#include "app/entry/LocalHttpEndpoint.h"

#include "app/AppVersion.h"
#include "app/entry/EndpointConnections.h"
#include "app/entry/VXSignature.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/OutsideName.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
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
#include <fcntl.h>
#include <limits>
#include <map>
#include <mutex>
#include <openssl/crypto.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace sv {

namespace {

QByteArray json(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

void answer(EndpointResponse& response, const QByteArray& body) {
    response.status = 200;
    response.body.assign(body.constData(), size_t(body.size()));
    response.contentType = "application/json";
}

void refuse(EndpointResponse& response) {
    answer(response, json(QJsonObject{{QStringLiteral("success"), false}}));
}

std::optional<QString> header(const EndpointRequest& request, const QByteArray& name) {
    const std::string* value =
        request.header(std::string_view(name.constData(), size_t(name.size())));
    if (!value)
        return std::nullopt;
    return QString::fromStdString(*value);
}

// The body's length as the request declares it; -1 when it does not (a chunked body).
qint64 declaredLength(const EndpointRequest& request) {
    const std::string* value = request.header("Content-Length");
    if (!value)
        return -1;
    bool ok = false;
    const qint64 length = QByteArray::fromStdString(*value).trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : std::numeric_limits<qint64>::max();
}

// The bytes of the bodies being received, all requests together.
class BodyBudget {
public:
    explicit BodyBudget(qint64 limit)
        : m_limit(limit) {}
    bool take(qint64 bytes) {
        qint64 used = m_used.load();
        do {
            if (bytes > m_limit - used)
                return false;
        } while (!m_used.compare_exchange_weak(used, used + bytes));
        return true;
    }
    void give(qint64 bytes) { m_used -= bytes; }

private:
    const qint64 m_limit;
    std::atomic<qint64> m_used = 0;
};

// One request's part of a budget, given back when the request ends.
class BodyShare {
public:
    explicit BodyShare(BodyBudget& budget)
        : m_budget(budget) {}
    ~BodyShare() { m_budget.give(m_held); }
    BodyShare(const BodyShare&) = delete;
    BodyShare& operator=(const BodyShare&) = delete;
    bool take(qint64 bytes) {
        if (!m_budget.take(bytes))
            return false;
        m_held += bytes;
        return true;
    }

private:
    BodyBudget& m_budget;
    qint64 m_held = 0;
};

// A body being received: written piece by piece into a folder, every write checked, as a file
// without a name where the file system has them (O_TMPFILE), else under a temporary one. It is
// dropped unless kept, and synchronised to the disk only when kept.
class BodyFile {
public:
    explicit BodyFile(const QString& folder) {
        m_fd =
            ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            return;
        auto path = paths::uniqueTemporaryPath(QStringLiteral(".body"));
        auto fd = path ? paths::createExclusiveFile(*path, 0600) : Result<int>(path.error());
        if (fd) {
            m_fd = *fd;
            m_named = *path;
        }
    }
    ~BodyFile() { drop(); }
    bool ok() const { return m_fd >= 0 && m_ok; }
    bool write(const char* data, size_t length) {
        while (ok() && length > 0) {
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
        return ok();
    }
    // Frees what was written, at once.
    void drop() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_ok = false;
        if (!m_named.isEmpty())
            QFile::remove(m_named);
        m_named.clear();
    }
    // Synchronises the file and gives it its path (which must not exist); dropped when that
    // fails.
    bool keep(const QString& path) {
        const QByteArray target = QFile::encodeName(path);
        bool kept = ok() && ::fsync(m_fd) == 0;
        if (kept && m_named.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
            kept = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(),
                            AT_SYMLINK_FOLLOW) == 0 ||
                   ::linkat(m_fd, "", AT_FDCWD, target.constData(), AT_EMPTY_PATH) == 0;
        } else if (kept) {
            kept = ::rename(QFile::encodeName(m_named).constData(), target.constData()) == 0;
            if (kept)
                m_named.clear();
        }
        kept = ::close(m_fd) == 0 && kept;
        m_fd = -1;
        if (!kept) {
            QFile::remove(path);
            drop();
        }
        return kept;
    }

private:
    int m_fd = -1;
    bool m_ok = true;
    QString m_named; // the fallback's temporary name
};

EndpointConnectionLimits limitsOf(const LocalHttpEndpointOptions& options) {
    EndpointConnectionLimits limits;
    limits.maximumConnections = options.maximumConnections;
    limits.headSeconds = options.headSeconds;
    return limits;
}

} // namespace

struct LocalHttpEndpoint::Impl {
    Impl(QByteArray secretBytes, const LocalHttpEndpointOptions& endpointOptions)
        : secret(std::move(secretBytes))
        , options(endpointOptions)
        , server(routingOf(this), limitsOf(options))
        , budget(options.bodyBudget)
        , lengthlessBudget(options.bodyBudget / 2) {}

    QByteArray secret;
    LocalHttpEndpointOptions options;
    EndpointConnections server;
    BodyBudget budget;
    // Bodies without a declared length (our clients always declare it) take half the budget at
    // most, so that a stream of them never leaves a declared body without room.
    BodyBudget lengthlessBudget;
    bool serving = false;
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
    bool authentic(const EndpointRequest& request, VXSignature& signature) {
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

    void connections(const EndpointRequest& request, EndpointResponse& response) {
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

    // Refuses an upload whose body was not read: the body is read and dropped first (up to the
    // limit of one body), or it would be taken for the next request on a kept-alive connection.
    void refuseUnread(EndpointResponse& response, const EndpointBodyReader& reader) {
        qint64 dropped = 0;
        const bool read = reader([&](const char*, size_t length) {
            dropped += qint64(length);
            return dropped <= options.maximumUpload;
        });
        if (!read)
            EndpointConnections::closeAfterAnswer();
        refuse(response);
    }

    // Refuses an upload whose body is not read at all; its connection ends with the answer.
    void refuseAndClose(EndpointResponse& response) {
        EndpointConnections::closeAfterAnswer();
        refuse(response);
    }

    // Before a body is sent, for a client that waits for leave ("Expect: 100-continue"): a body
    // over the limit, or a request that can only be refused, is refused before it comes.
    int expectBody(const EndpointRequest& request, EndpointResponse& response) {
        const bool mayCome = request.method != "POST" || request.path != "/upload" ||
                             (declaredLength(request) <= options.maximumUpload &&
                              timely(header(request, kTimestampHeader)) &&
                              !header(request, kSignatureHeader).value_or(QString()).isEmpty());
        if (mayCome)
            return 100;
        SV_LOG_WARNING(QStringLiteral(
            "Share Extension: refused an unsigned, stale or too large upload request"));
        refuseAndClose(response);
        return response.status;
    }

    void upload(const EndpointRequest& request, EndpointResponse& response,
                const EndpointBodyReader& reader) {
        SV_LOG_INFO(QStringLiteral("Share Extension: Received upload request"));
        // A request that can only be refused is refused before anything of it is stored.
        const qint64 declared = declaredLength(request);
        if (declared > options.maximumUpload) {
            SV_LOG_ERROR(QStringLiteral("Share Extension: the file is larger than %1 bytes")
                             .arg(options.maximumUpload));
            return refuseAndClose(response);
        }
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
        // The room the body takes while it is received: all of it at once when its length is
        // declared, else piece by piece.
        BodyShare share(budget), lengthlessShare(lengthlessBudget);
        if (declared > 0 && !share.take(declared)) {
            SV_LOG_ERROR(
                QStringLiteral(
                    "Share Extension: too many files are being received; refused one of %1 bytes")
                    .arg(declared));
            return refuseAndClose(response);
        }
        BodyFile body(*folder);
        if (!body.ok())
            return refuseUnread(response, reader);
        VXSignature signature(secret);
        qint64 received = 0;
        QString failure;
        const bool read = reader([&](const char* data, size_t length) {
            received += qint64(length);
            if (received > options.maximumUpload)
                failure =
                    QStringLiteral("the file is larger than %1 bytes").arg(options.maximumUpload);
            else if (declared < 0 &&
                     (!lengthlessShare.take(qint64(length)) || !share.take(qint64(length))))
                failure = QStringLiteral("too many files are being received");
            else if (!body.write(data, length))
                failure = QStringLiteral("the file could not be written to %1").arg(*folder);
            else {
                signature.addBody(data, qsizetype(length));
                return true;
            }
            return false;
        });
        if (!read || !failure.isEmpty()) {
            body.drop();
            SV_LOG_ERROR(QStringLiteral("Share Extension: %1")
                             .arg(failure.isEmpty() ? QStringLiteral("the body could not be read")
                                                    : failure));
            return refuseAndClose(response);
        }
        if (!authentic(request, signature)) {
            body.drop();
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
        const QString name = outsideName(QFileInfo(filename).fileName());
        if (received == 0 || name.isEmpty() || name == QLatin1String(".") ||
            name == QLatin1String("..")) {
            SV_LOG_WARNING(QStringLiteral("Share Extension: Failed to upload: Data is null"));
            return refuse(response);
        }
        // Each request gets a folder of its own: two uploads of one name never overwrite each
        // other.
        QTemporaryDir requestFolder(*folder + QStringLiteral("share-XXXXXX"));
        const QString path = requestFolder.path() + QLatin1Char('/') + name;
        if (!requestFolder.isValid() || !body.keep(path)) {
            SV_LOG_ERROR(
                QStringLiteral("Share Extension: the file could not be written to %1").arg(path));
            return refuse(response);
        }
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

    // What the endpoint answers, and how.
    static EndpointRouting routingOf(Impl* impl) {
        EndpointRouting routing;
        routing.defaultHeaders = {{"Server", "Skyvessel4-Interface"}};
        routing.maximumBody = size_t(impl->options.maximumUpload);
        routing.expectBody = [impl](const EndpointRequest& request, EndpointResponse& response) {
            return impl->expectBody(request, response);
        };
        routing.beforeRouting = [](const EndpointRequest& request, EndpointResponse& response) {
            if (request.headers.size() <= size_t(EndpointConnections::kMaximumHeaders))
                return false;
            SV_LOG_WARNING(QStringLiteral("Share Extension: Refused a request with %1 headers "
                                          "(at most %2 are read)")
                               .arg(request.headers.size())
                               .arg(EndpointConnections::kMaximumHeaders));
            refuse(response);
            EndpointConnections::closeAfterAnswer();
            return true;
        };
        routing.routes.push_back(
            {"GET", "/status", false,
             [](const EndpointRequest&, EndpointResponse& response, const EndpointBodyReader&) {
                 SV_LOG_INFO(QStringLiteral("Share Extension: Received status request"));
                 answer(response, statusJson());
             }});
        routing.routes.push_back(
            {"GET", "/connections", false,
             [impl](const EndpointRequest& request, EndpointResponse& response,
                    const EndpointBodyReader&) { impl->connections(request, response); }});
        routing.routes.push_back({"POST", "/upload", true,
                                  [impl](const EndpointRequest& request, EndpointResponse& response,
                                         const EndpointBodyReader& reader) {
                                      impl->upload(request, response, reader);
                                  }});
        return routing;
    }
};

LocalHttpEndpoint::LocalHttpEndpoint(QByteArray secret, LocalHttpEndpointOptions options)
    : m_impl(std::make_unique<Impl>(std::move(secret), options)) {
    m_impl->starter = [](const QString& path, const QString& preview) {
        auto upload = VXSSHUpload::create();
        upload->setPreviewFilePath(preview);
        // The request's folder (the file and its preview copy) goes when the upload ends.
        upload->setShareFolder(QFileInfo(path).absolutePath());
        upload->uploadAlwaysAsk(path, false);
    };
}

LocalHttpEndpoint::~LocalHttpEndpoint() {
    stop();
}

Status LocalHttpEndpoint::start() {
    if (m_impl->serving)
        return {};
    auto port = m_impl->server.bind(m_impl->options.host.toStdString(), m_impl->options.port);
    if (!port)
        return port.error();
    if (Status serving = m_impl->server.serve(); !serving)
        return serving;
    m_impl->port = *port;
    m_impl->serving = true;
    return {};
}

void LocalHttpEndpoint::stop() {
    if (!m_impl->serving)
        return;
    m_impl->server.close();
    m_impl->serving = false;
}

QByteArray LocalHttpEndpoint::answerBytes(const QByteArray& requests) {
    return QByteArray::fromStdString(m_impl->server.serveBytes(requests.toStdString()));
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

void LocalHttpEndpointOptions::useUploadLimitsOfThisMachine() {
    constexpr qint64 kLargest = qint64(4) << 30;
    qint64 room = 0;
    if (auto folder = paths::temporaryFolder()) {
        struct statvfs fs {};
        if (::statvfs(QFile::encodeName(*folder).constData(), &fs) == 0)
            room = qint64(fs.f_blocks) * qint64(fs.f_frsize);
    }
    const qint64 setting =
        UserDefaults::standard().integerForKey(QStringLiteral("localEndpointMaximumUpload"));
    if (setting > 0)
        maximumUpload = setting;
    else if (room > 0)
        maximumUpload = std::min(room / 4, kLargest);
    bodyBudget = std::max(maximumUpload,
                          room > 0 ? std::min(2 * maximumUpload, room / 2) : 2 * maximumUpload);
}

} // namespace sv

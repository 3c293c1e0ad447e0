#include "fakes/RecordingProviderClients.h"

#include "platform/Dispatch.h"
#include "upload/dispatch/ProviderClients.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <memory>
#include <mutex>

namespace sv::test {

namespace {

struct Recorder {
    QString logPath;
    QJsonObject script;
    std::mutex mutex;

    QJsonObject answer(const QString& type) const { return script.value(type).toObject(); }

    void log(const QString& type, const QString& call, QJsonObject fields) {
        fields.insert(QStringLiteral("client"), type);
        fields.insert(QStringLiteral("call"), call);
        const QString path = fields.value(QStringLiteral("path")).toString();
        if (!path.isEmpty()) {
            QFile file(path);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
                fields.insert(QStringLiteral("sha256"), QString::fromLatin1(hash.result().toHex()));
        }
        std::lock_guard lock(mutex);
        QFile out(logPath);
        if (out.open(QIODevice::WriteOnly | QIODevice::Append))
            out.write(QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n');
    }
};

std::shared_ptr<Recorder> g_recorder;

// The values of a success, from the script or made from the type and the name.
struct Success {
    QString link, directLink, deleteLink, identifier, remotePath, rawBody, deletion, imageId;
};

Success successFor(const QString& type, const QString& name, const QJsonObject& a) {
    const QString base = QStringLiteral("https://%1.test/").arg(type);
    auto pick = [&a](const char* key, const QString& fallback) {
        return a.contains(QLatin1String(key)) ? a.value(QLatin1String(key)).toString() : fallback;
    };
    Success s;
    s.link = pick("link", base + name);
    s.directLink = pick("directLink", base + QStringLiteral("direct/") + name);
    s.deleteLink = pick("deleteLink", base + QStringLiteral("delete/") + name);
    s.identifier = pick("identifier", QStringLiteral("id-") + name);
    s.remotePath =
        pick("remotePath", type == QLatin1String("dropbox") ? QLatin1Char('/') + name : name);
    s.rawBody = pick("rawBody", QStringLiteral("{\"url\":\"%1\"}").arg(s.link));
    s.deletion = pick("deletion", QStringLiteral("del-") + name);
    s.imageId = pick("imageId", QStringLiteral("5550001"));
    return s;
}

// Reports the scripted fractions; false when the progress callback asked to stop.
bool reportProgress(const QJsonObject& a, const std::function<bool(double)>& progress) {
    const QJsonArray steps = a.contains(QLatin1String("progress"))
                                 ? a.value(QLatin1String("progress")).toArray()
                                 : QJsonArray{0.5, 1.0};
    for (const QJsonValue& f : steps)
        if (progress && !progress(f.toDouble()))
            return false;
    return true;
}

Error failure(const QString& text) {
    return makeError(QStringLiteral("Recording"), 1, text);
}

// The clients with operations: cancelling marks them, so the progress loop stops.
struct Cancellable {
    std::atomic<bool> cancelled{false};
    ClientProgressBlock progress;
    bool run(const QJsonObject& a) {
        return reportProgress(a, [this](double f) {
            if (progress)
                progress(f);
            return !cancelled.load();
        });
    }
};

class ImageHost final : public ImageHostClient, public Cancellable {
public:
    ImageHost(QString type, QString key)
        : m_type(std::move(type))
        , m_key(std::move(key)) {}
    void setProgressBlock(ClientProgressBlock block) override { progress = std::move(block); }
    void uploadFileWithPath(const QString& path, const QString& filename,
                            ImageHostUploadCompletion completion) override {
        auto r = g_recorder;
        r->log(m_type, QStringLiteral("uploadFileWithPath"),
               {{"path", path}, {"name", filename}, {"apiKey", m_key}});
        const QJsonObject a = r->answer(m_type);
        dispatch::global(dispatch::QoS::Low, [this, a, filename, completion, type = m_type] {
            if (!run(a))
                return completion(failure(QStringLiteral("cancelled")), {}, {}, {});
            if (a.contains(QLatin1String("fail")))
                return completion(failure(a.value(QLatin1String("fail")).toString()), {}, {}, {});
            const Success s = successFor(type, filename, a);
            completion(std::nullopt, s.link, s.directLink,
                       type == QLatin1String("lensdump") ? QString() : s.deleteLink);
        });
    }
    void cancelAllOperations() override { cancelled = true; }

private:
    QString m_type, m_key;
};

class ApiUpload final : public APIUploadClient, public Cancellable {
public:
    explicit ApiUpload(Dict connection)
        : m_connection(std::move(connection)) {}
    void setProgressBlock(ClientProgressBlock block) override { progress = std::move(block); }
    void uploadFileWithPath(const QString& path, const QString& filename,
                            std::function<void(const APIUploadResult&)> completion) override {
        g_recorder->log(
            QStringLiteral("api"), QStringLiteral("uploadFileWithPath"),
            {{"path", path},
             {"name", filename},
             {"fileTypes", m_connection.value(QStringLiteral("fileTypes")).toString()}});
        const QJsonObject a = g_recorder->answer(QStringLiteral("api"));
        dispatch::global(dispatch::QoS::Low, [this, a, filename, completion] {
            APIUploadResult result;
            if (!run(a) || a.contains(QLatin1String("fail"))) {
                result.failureMessage =
                    a.value(QLatin1String("fail")).toString(QStringLiteral("cancelled"));
                result.error = failure(result.failureMessage);
                return completion(result);
            }
            const Success s = successFor(QStringLiteral("api"), filename, a);
            result.link = s.link;
            result.rawBody = s.rawBody;
            result.deletion = s.deletion;
            completion(result);
        });
    }
    void cancelAllOperations() override { cancelled = true; }

private:
    Dict m_connection;
};

class Imgur final : public ImgurClient, public Cancellable {
public:
    void setToken(const QString& token, const QString& refresh) override {
        m_token = token;
        m_refresh = refresh;
    }
    void setConnectionId(const QString& key) override { m_key = key; }
    void uploadFileWithPath(const QString& path, const QString& filename,
                            ImageHostUploadCompletion completion,
                            ClientProgressBlock block) override {
        progress = std::move(block);
        g_recorder->log(QStringLiteral("imgur"), QStringLiteral("uploadFileWithPath"),
                        {{"path", path},
                         {"name", filename},
                         {"token", m_token},
                         {"refreshToken", m_refresh},
                         {"connectionId", m_key}});
        const QJsonObject a = g_recorder->answer(QStringLiteral("imgur"));
        dispatch::global(dispatch::QoS::Low, [this, a, filename, completion] {
            if (!run(a) || a.contains(QLatin1String("fail")))
                return completion(
                    failure(a.value(QLatin1String("fail")).toString(QStringLiteral("cancelled"))),
                    {}, {}, {});
            const Success s = successFor(QStringLiteral("imgur"), filename, a);
            completion(std::nullopt, s.link, s.directLink, s.deletion);
        });
    }
    void cancelAllOperations() override { cancelled = true; }

private:
    QString m_token, m_refresh, m_key;
};

class Flickr final : public FlickrClient {
public:
    void setToken(const QString& token, const QString& secret) override {
        m_token = token;
        m_secret = secret;
    }
    void setDelegate(std::shared_ptr<FlickrClientDelegate> delegate) override {
        m_delegate = std::move(delegate);
    }
    void uploadImageFromPath(const QString& path, const QString& title) override {
        g_recorder->log(
            QStringLiteral("flickr"), QStringLiteral("uploadImageFromPath"),
            {{"path", path}, {"name", title}, {"token", m_token}, {"secret", m_secret}});
        const QJsonObject a = g_recorder->answer(QStringLiteral("flickr"));
        auto delegate = m_delegate;
        m_delegate.reset(); // kept alive by this report only
        dispatch::global(dispatch::QoS::Low, [this, a, title, delegate] {
            const bool going = reportProgress(a, [this, delegate](double f) {
                delegate->uploadRequestProgressUpdate(f);
                return !m_cancelled.load();
            });
            if (!going || a.contains(QLatin1String("fail")))
                return delegate->uploadRequestDidFailWithError(
                    failure(a.value(QLatin1String("fail")).toString(QStringLiteral("cancelled"))));
            delegate->uploadRequestDidSucceedWithImageId(
                successFor(QStringLiteral("flickr"), title, a).imageId);
        });
    }
    void cancelAllOperations() override { m_cancelled = true; }

private:
    QString m_token, m_secret;
    std::shared_ptr<FlickrClientDelegate> m_delegate;
    std::atomic<bool> m_cancelled{false};
};

// Horizon, Koofr, kDrive and Zoho WorkDrive: service clients with a progress callback.
class Service final : public HorizonService, public DriveFileService, public ZohoService {
public:
    Service(QString type, QJsonObject fields, ServiceProgressCallback progress,
            ZohoConnectionUpdateCallback update = {})
        : m_type(std::move(type))
        , m_fields(std::move(fields))
        , m_progress(std::move(progress))
        , m_update(std::move(update)) {}

    void uploadFileWithPath(const QString& path, ServiceUploadCompletion completion) override {
        send(path, QFileInfo(path).fileName(), std::move(completion));
    }
    void uploadFileWithFilename(const QString& filename, const QString& path,
                                ServiceUploadCompletion completion) override {
        send(path, filename, std::move(completion));
    }
    void
    regenerateTokenWithCompletion(std::function<void(bool, const QString&)> completion) override {
        g_recorder->log(m_type, QStringLiteral("regenerateToken"), m_fields);
        const QJsonObject a = g_recorder->answer(m_type);
        dispatch::global(dispatch::QoS::Low, [this, a, completion] {
            const QJsonObject update = a.value(QLatin1String("update")).toObject();
            if (!update.isEmpty() && m_update)
                m_update(update.value(QLatin1String("token")).toString(),
                         update.value(QLatin1String("expiry")).toVariant());
            if (a.value(QLatin1String("refresh")).toBool(true))
                return completion(true, {});
            completion(
                false,
                a.value(QLatin1String("refreshError")).toString(QStringLiteral("invalid_grant")));
        });
    }

private:
    void send(const QString& path, const QString& name, ServiceUploadCompletion completion) {
        QJsonObject fields = m_fields;
        fields.insert(QStringLiteral("path"), path);
        fields.insert(QStringLiteral("name"), name);
        g_recorder->log(m_type, QStringLiteral("upload"), fields);
        const QJsonObject a = g_recorder->answer(m_type);
        dispatch::global(dispatch::QoS::Low, [this, a, name, completion] {
            if (!reportProgress(a, m_progress))
                return completion(false, QStringLiteral("cancelled"), {}, {});
            if (a.contains(QLatin1String("fail")))
                return completion(false, a.value(QLatin1String("fail")).toString(), {}, {});
            const Success s = successFor(m_type, name, a);
            const QString fourth = m_type == QLatin1String("horizon") ? s.deleteLink
                                   : m_type == QLatin1String("koofr") ? s.remotePath
                                                                      : s.identifier;
            completion(true, {}, s.link, fourth);
        });
    }

    QString m_type;
    QJsonObject m_fields;
    ServiceProgressCallback m_progress;
    ZohoConnectionUpdateCallback m_update;
};

class Pcloud final : public PcloudClient, public Cancellable {
public:
    Pcloud(QString token, QString host)
        : m_token(std::move(token))
        , m_host(std::move(host)) {}
    void uploadFileWithPath(
        const QString& path, const QString& filename,
        std::function<void(const std::optional<Error>&, const QString&, const QString&)> completion,
        ClientProgressBlock block) override {
        progress = std::move(block);
        g_recorder->log(
            QStringLiteral("pcloud"), QStringLiteral("uploadFileWithPath"),
            {{"path", path}, {"name", filename}, {"token", m_token}, {"hostname", m_host}});
        const QJsonObject a = g_recorder->answer(QStringLiteral("pcloud"));
        dispatch::global(dispatch::QoS::Low, [this, a, filename, completion] {
            const bool going = run(a);
            // pCloud answers on the main queue.
            dispatch::main([a, filename, completion, going] {
                if (!going || a.contains(QLatin1String("fail")))
                    return completion(
                        failure(
                            a.value(QLatin1String("fail")).toString(QStringLiteral("cancelled"))),
                        {}, {});
                const Success s = successFor(QStringLiteral("pcloud"), filename, a);
                completion(std::nullopt, s.link, s.identifier);
            });
        });
    }
    void cancelAllOperations() override { cancelled = true; }

private:
    QString m_token, m_host;
};

// The transfer tasks (OneDrive, Box, WeTransfer, iCloud Drive, Dropbox, the WebDAV family,
// Google Drive).
class Task final : public GoogleDriveClient {
public:
    Task(QString type, QJsonObject fields)
        : m_type(std::move(type))
        , m_fields(std::move(fields)) {}
    void setSshUpload(std::shared_ptr<VXSSHUpload> upload) override {
        m_fields.insert(QStringLiteral("hasUploadObject"), upload != nullptr);
    }
    void start(const ProviderTaskRequest& request,
               std::function<void(const ProviderTaskOutcome&)> completion) override {
        QJsonObject fields = m_fields;
        const UploadContext& c = request.context;
        fields.insert(QStringLiteral("path"), request.path);
        fields.insert(QStringLiteral("name"), request.name);
        fields.insert(QStringLiteral("extension"), request.extension);
        fields.insert(QStringLiteral("fileSize"), request.fileSize);
        fields.insert(QStringLiteral("convertedPath"), c.convertedPath);
        fields.insert(QStringLiteral("landingPage"), c.flags.landingPage);
        if (!request.accessToken.isEmpty() || !request.refreshToken.isEmpty()) {
            fields.insert(QStringLiteral("accessToken"), request.accessToken);
            fields.insert(QStringLiteral("refreshToken"), request.refreshToken);
        }
        if (!request.apiKey.isEmpty())
            fields.insert(QStringLiteral("apiKey"), request.apiKey);
        if (m_type == QLatin1String("dropbox"))
            fields.insert(QStringLiteral("directLink"), request.directLink);
        g_recorder->log(m_type, QStringLiteral("start"), fields);
        const QJsonObject a = g_recorder->answer(m_type);
        const QString name = request.extension.isEmpty()
                                 ? request.name
                                 : request.name + QLatin1Char('.') + request.extension;
        dispatch::global(dispatch::QoS::Low, [a, name, completion, request, type = m_type] {
            if (!reportProgress(a, request.progress))
                return completion(ProviderTaskOutcome::failure({}, QStringLiteral("cancelled")));
            if (a.contains(QLatin1String("fail")))
                return completion(
                    ProviderTaskOutcome::failure({}, a.value(QLatin1String("fail")).toString()));
            const Success s = successFor(type, name, a);
            ProviderTaskOutcome o;
            o.success = true;
            o.link = s.link;
            o.directLink = s.directLink;
            o.identifier = s.identifier;
            o.remotePath = s.remotePath;
            completion(o);
        });
    }

private:
    QString m_type;
    QJsonObject m_fields;
};

} // namespace

void RecordingProviderClients::install(const QString& logPath, const QJsonObject& script) {
    auto recorder = std::make_shared<Recorder>();
    recorder->logPath = logPath;
    recorder->script = script;
    g_recorder = recorder;
    ProviderClients::shared().update([](ProviderClientFactories& f) {
        f.imageHost = [](const QString& type, const QString& key) {
            return std::make_shared<ImageHost>(type, key);
        };
        f.apiUpload = [](const Dict& connection) {
            return std::make_shared<ApiUpload>(connection);
        };
        f.imgur = [] { return std::make_shared<Imgur>(); };
        f.flickr = [] { return std::make_shared<Flickr>(); };
        f.horizon = [](const QString& key, ServiceProgressCallback progress) {
            return std::make_shared<Service>(QStringLiteral("horizon"),
                                             QJsonObject{{"apiKey", key}}, std::move(progress));
        };
        f.koofr = [](const QString& key, const QString& user, ServiceProgressCallback progress) {
            return std::make_shared<Service>(QStringLiteral("koofr"),
                                             QJsonObject{{"apiKey", key}, {"username", user}},
                                             std::move(progress));
        };
        f.kdrive = [](const QString& key, const QString& drive, const QString& folder,
                      ServiceProgressCallback progress) {
            return std::make_shared<Service>(
                QStringLiteral("kdrive"),
                QJsonObject{{"apiKey", key}, {"driveId", drive}, {"folderName", folder}},
                std::move(progress));
        };
        f.zoho = [](const ZohoCredentials& c, ServiceProgressCallback progress,
                    ZohoConnectionUpdateCallback update) {
            return std::make_shared<Service>(
                QStringLiteral("zoho"),
                QJsonObject{{"token", c.accessToken},
                            {"refreshToken", c.refreshToken},
                            {"domain", c.domain},
                            {"apiDomain", c.apiDomain},
                            {"expiry", QJsonValue::fromVariant(c.expiry)}},
                std::move(progress), std::move(update));
        };
        f.pcloud = [](const QString& token, const QString& host) {
            return std::make_shared<Pcloud>(token, host);
        };
        f.task = [](const QString& type) { return std::make_shared<Task>(type, QJsonObject{}); };
        f.dropboxClientWithToken = [](const QString& uid) -> std::shared_ptr<ProviderTask> {
            g_recorder->log(QStringLiteral("dropbox"), QStringLiteral("clientWithToken"),
                            {{"uid", uid}});
            if (g_recorder->answer(QStringLiteral("dropbox"))
                    .value(QLatin1String("noSession"))
                    .toBool())
                return nullptr;
            return std::make_shared<Task>(QStringLiteral("dropbox"), QJsonObject{{"uid", uid}});
        };
        f.webdav = [](const QString& type, const Dict& connection) {
            return std::make_shared<Task>(
                type,
                QJsonObject{{"connection", connection.value(QStringLiteral("key")).toString()}});
        };
        f.googleDrive = [](const Dict&) {
            return std::make_shared<Task>(QStringLiteral("drive2"), QJsonObject{});
        };
    });
}

QJsonObject RecordingProviderClients::scriptFromEnvironment() {
    QFile file(qEnvironmentVariable("SV_TEST_CLIENTS_SCRIPT"));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QList<QJsonObject> RecordingProviderClients::readLog(const QString& logPath) {
    QList<QJsonObject> lines;
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    return lines;
}

} // namespace sv::test

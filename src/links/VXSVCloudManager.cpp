#include "links/VXSVCloudManager.h"

#include "platform/Dispatch.h"
#include "platform/HttpClient.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/UrlEncoding.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUuid>

namespace sv {

namespace {

const QString kService = QStringLiteral("Skyvessel");
const QString kAppDomain = QStringLiteral("net.lumeno.Skyvessel");
const QString kCloudDomain = QStringLiteral("svcloud");

QString text(const Dict& d, const char* key) {
    return d.value(QLatin1String(key)).toString();
}

bool nonEmptyStrings(const Dict& d, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QVariant v = d.value(QLatin1String(key));
        if (v.typeId() != QMetaType::QString || v.toString().isEmpty())
            return false;
    }
    return true;
}

Error makeStatusError(const QString& domain, int status) {
    Error e;
    e.domain = domain;
    e.code = status;
    return e;
}

void onMain(std::function<void()> job) {
    dispatch::main(std::move(job));
}

} // namespace

struct VXSVCloudManager::Answer {
    std::optional<Error> transport;
    int status = 0;
    HttpHeaders headers;
    QByteArray body;
    std::optional<Dict> object; // the answer parsed as a JSON object
    QDateTime received;

    // The message rule: the answer's own "message" replaces the error it explains.
    Error explained(Error error) const {
        const QString message =
            object ? object->value(QStringLiteral("message")).toString() : QString();
        if (object && object->value(QStringLiteral("message")).typeId() == QMetaType::QString &&
            !message.isEmpty()) {
            Error e;
            e.domain = kCloudDomain;
            e.code = error.code;
            e.message = message;
            return e;
        }
        return error;
    }
    // Transport error, or a status above 299, after the message rule.
    std::optional<Error> failure() const {
        if (transport)
            return explained(*transport);
        if (status > 299)
            return explained(makeStatusError(kAppDomain, status));
        return std::nullopt;
    }
    // For statistics and deletion: the message, the transport error, or "Cloud" with the status.
    Error cloudFailure() const {
        if (object && !object->value(QStringLiteral("message")).toString().isEmpty())
            return explained(transport ? *transport : makeStatusError(kCloudDomain, 0));
        if (transport)
            return *transport;
        return makeStatusError(QStringLiteral("Cloud"), status);
    }
};

VXSVCloudManager::VXSVCloudManager(Dict connection)
    : m_connection(std::move(connection)) {}

std::shared_ptr<VXSVCloudManager> VXSVCloudManager::initWithConnection(const Dict& connection) {
    if (text(connection, "uploadMethod") != QLatin1String("svcloud")) {
        SV_LOG_ERROR(QStringLiteral("Wrong connection: %1").arg(text(connection, "key")));
        return nullptr;
    }
    return std::shared_ptr<VXSVCloudManager>(new VXSVCloudManager(connection));
}

std::shared_ptr<VXSVCloudManager> VXSVCloudManager::initWithNoConnection() {
    return std::shared_ptr<VXSVCloudManager>(new VXSVCloudManager(Dict()));
}

QString VXSVCloudManager::origin() {
    const QString stored = UserDefaults::standard().stringForKey(QStringLiteral("svcloudOrigin"));
    return stored.isEmpty() ? QStringLiteral("https://cloud.skyvessel.app") : stored;
}

QString VXSVCloudManager::email() const {
    return text(m_connection, "email");
}
QString VXSVCloudManager::domain() const {
    return text(m_connection, "svcloud_domain");
}
QString VXSVCloudManager::s3_bucket() const {
    return text(m_connection, "svcloud_s3_bucket");
}
QString VXSVCloudManager::s3_path() const {
    return text(m_connection, "svcloud_s3_path");
}
QString VXSVCloudManager::aws_access_key_id() const {
    return text(m_connection, "aws_access_key_id");
}

QString VXSVCloudManager::s3_location() const {
    const QString region = text(m_connection, "svcloud_s3_location");
    return region.isEmpty() ? QString() : QStringLiteral("s3-%1.amazonaws.com").arg(region);
}

QString VXSVCloudManager::keychainAccount(const char* suffix) const {
    return QStringLiteral("connection-%1-%2").arg(text(m_connection, "key"), QLatin1String(suffix));
}

QString VXSVCloudManager::aws_session_token() const {
    const auto stored = Keyring::shared().read(kService, keychainAccount("svcloud-session-token"));
    if (stored && stored.value() && !stored.value()->isEmpty())
        return *stored.value();
    return text(m_connection, "aws_session_token");
}

QString VXSVCloudManager::aws_secret_access_key() const {
    const auto stored = Keyring::shared().read(kService, keychainAccount("svcloud-secret-key"));
    if (stored && stored.value() && !stored.value()->isEmpty())
        return *stored.value();
    return text(m_connection, "aws_secret_access_key");
}

void VXSVCloudManager::setAws_session_token(const QString& value) {
    Keyring::shared().write(kService, keychainAccount("svcloud-session-token"), value);
}

void VXSVCloudManager::setAws_secret_access_key(const QString& value) {
    Keyring::shared().write(kService, keychainAccount("svcloud-secret-key"), value);
}

QString VXSVCloudManager::authorizationHeader() const {
    return QStringLiteral("Token %1").arg(text(m_connection, "token"));
}

void VXSVCloudManager::addVendorHeadersToRequest(HttpRequest& request) {
    request.headers.set("X-Skyvessel-Platform", "OSX");
}

HttpRequest VXSVCloudManager::apiRequest(const QByteArray& method, const QString& endpoint,
                                         bool token) const {
    HttpRequest request(method, origin() + QStringLiteral("/api/v1/") + endpoint);
    addVendorHeadersToRequest(request);
    if (token)
        request.headers.set("Authorization", authorizationHeader().toUtf8());
    return request;
}

void VXSVCloudManager::send(HttpRequest request, AnswerHandler handler, int timeoutSeconds) const {
    HttpClientSettings settings = HttpClientSettings::defaults();
    settings.connectTimeoutSeconds = timeoutSeconds;
    settings.idleTimeoutSeconds = timeoutSeconds;
    HttpClient(settings).performAsync(std::move(request), [handler](Result<HttpResponse> r) {
        Answer answer;
        answer.received = QDateTime::currentDateTimeUtc();
        if (!r) {
            answer.transport = r.error();
        } else {
            answer.status = r.value().status;
            answer.headers = r.value().headers;
            answer.body = r.value().body;
            if (!answer.body.isEmpty()) {
                const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
                if (doc.isObject())
                    answer.object = doc.object().toVariantMap();
            }
        }
        handler(answer);
    });
}

void VXSVCloudManager::storeStorageFields(const Dict& answer) {
    const QString bucket = text(answer, "bucket");
    const QString location = text(answer, "location");
    const QString path = text(answer, "path");
    m_connection.insert(QStringLiteral("svcloud_s3_bucket"), bucket);
    m_connection.insert(QStringLiteral("svcloud_s3_location"), location);
    m_connection.insert(QStringLiteral("svcloud_s3_path"), path);
    m_connection.insert(QStringLiteral("svcloud_s3_url"),
                        QStringLiteral("https://%1/%2/%3").arg(s3_location(), bucket, path));
}

void VXSVCloudManager::storeSignIn(const Dict& answer) {
    if (answer.contains(QStringLiteral("customDomain")))
        m_connection.insert(QStringLiteral("svcloud_customDomain"),
                            answer.value(QStringLiteral("customDomain")));
    else
        m_connection.remove(QStringLiteral("svcloud_customDomain"));
    m_connection.insert(QStringLiteral("svcloud_domain"), text(answer, "domain"));
    storeStorageFields(answer);
    saveConnection();
}

void VXSVCloudManager::loginWithEmail(const QString& email, const QString& password,
                                      ErrorCompletion done) {
    if (email.isEmpty() || password.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("Failed to login: Email or password is nil"));
        if (done)
            done(makeError(QStringLiteral("NSURLErrorDomain"), -1, QString()));
        return;
    }
    HttpRequest request = apiRequest("POST", QStringLiteral("login"), false);
    request.headers.set("Content-Type", "application/json");
    request.body =
        HttpBody::fromData(QJsonDocument(QJsonObject{{QStringLiteral("email"), email},
                                                     {QStringLiteral("password"), password}})
                               .toJson(QJsonDocument::Compact));
    std::weak_ptr<VXSVCloudManager> weak = weak_from_this();
    send(request, [weak, email, done](const Answer& a) {
        if (a.transport) {
            SV_LOG_ERROR(QStringLiteral("SVCloud: %1").arg(a.transport->toString()));
            const Error e = a.explained(*a.transport);
            onMain([done, e] {
                if (done)
                    done(e);
            });
            return;
        }
        const Dict answer = a.object.value_or(Dict());
        if (!nonEmptyStrings(answer, {"bucket", "location", "path", "domain", "token"})) {
            Dict logged = answer;
            logged.remove(QStringLiteral("token"));
            SV_LOG_ERROR(
                QStringLiteral("SVCloud: Error while logging in, response did not "
                               "contain required information: %1")
                    .arg(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(logged))
                                               .toJson(QJsonDocument::Compact))));
            onMain([done] {
                if (done)
                    done(makeError(kCloudDomain, 0,
                                   QStringLiteral("Unable to sign in. Please validate your "
                                                  "credentials.")));
            });
            return;
        }
        onMain([weak, email, answer, done] {
            if (auto self = weak.lock()) {
                self->m_connection =
                    Dict{{QStringLiteral("name"), email},
                         {QStringLiteral("created"), QDateTime::currentDateTimeUtc()},
                         {QStringLiteral("key"),
                          QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                         {QStringLiteral("uploadMethod"), QStringLiteral("svcloud")}};
                self->m_connection.insert(QStringLiteral("token"), text(answer, "token"));
                self->m_connection.insert(QStringLiteral("email"), email);
                self->storeSignIn(answer);
            }
            if (done)
                done(std::nullopt);
        });
    });
}

void VXSVCloudManager::performApiLogin(ErrorCompletion done) {
    std::weak_ptr<VXSVCloudManager> weak = weak_from_this();
    send(apiRequest("POST", QStringLiteral("login"), true), [weak, done](const Answer& a) {
        std::optional<Error> error;
        const Dict answer = a.object.value_or(Dict());
        if (a.transport) {
            SV_LOG_ERROR(QStringLiteral("SVCloud: %1").arg(a.transport->toString()));
            error = a.explained(*a.transport);
        } else if (!nonEmptyStrings(answer, {"bucket", "location", "path", "domain"})) {
            SV_LOG_ERROR(QStringLiteral("SVCloud: Error while logging in, response did not "
                                        "contain required information: %1")
                             .arg(QString::fromUtf8(a.body)));
            error = makeError(kCloudDomain, 0,
                              QStringLiteral("Skyvessel Cloud was unable to sign in."));
        }
        onMain([weak, answer, error, done] {
            if (!error)
                if (auto self = weak.lock())
                    self->storeSignIn(answer);
            if (done)
                done(error);
        });
    });
}

void VXSVCloudManager::getTemporaryToken(TokenCompletion done) {
    send(apiRequest("GET", QStringLiteral("temporary_token"), true), [done](const Answer& a) {
        if (a.transport) {
            SV_LOG_ERROR(QStringLiteral("SVCloud: Error while fetching temporary token: %1")
                             .arg(a.transport->toString()));
            const Error e = a.explained(*a.transport);
            onMain([done, e] {
                if (done)
                    done(e, QString());
            });
            return;
        }
        const QString token = text(a.object.value_or(Dict()), "token");
        if (!token.isEmpty()) {
            if (done)
                done(std::nullopt, token);
            return;
        }
        SV_LOG_ERROR(QStringLiteral("SVCloud: Error while logging in, response did not contain "
                                    "required information: %1")
                         .arg(QString::fromUtf8(a.body)));
        onMain([done] {
            if (done)
                done(makeError(kCloudDomain, 0,
                               QStringLiteral("Skyvessel Cloud was unable to sign in.")),
                     QString());
        });
    });
}

void VXSVCloudManager::checkSubscriptionStatus(DictCompletion done) {
    HttpRequest request = apiRequest("GET", QStringLiteral("subscription_status"), true);
    request.headers.set("Content-Type", "application/json");
    send(request, [done](const Answer& a) {
        const std::optional<Error> error = a.failure();
        if (error)
            SV_LOG_ERROR(QStringLiteral("SVCloud: Error while checking subscription status: %1")
                             .arg(error->toString()));
        const Dict answer = error ? Dict() : a.object.value_or(Dict());
        onMain([done, error, answer] {
            if (done)
                done(error, answer);
        });
    });
}

void VXSVCloudManager::checkStatus(StatusCompletion done, const QString& filename,
                                   bool isScreenshot) {
    HttpRequest request = apiRequest("POST", QStringLiteral("status"), true);
    request.headers.set("Content-Type", "application/json");
    const QJsonObject body = filename.isEmpty()
                                 ? QJsonObject()
                                 : QJsonObject{{QStringLiteral("filename"), filename},
                                               {QStringLiteral("isScreenshot"), isScreenshot}};
    request.body = HttpBody::fromData(QJsonDocument(body).toJson(QJsonDocument::Compact));
    std::weak_ptr<VXSVCloudManager> weak = weak_from_this();
    send(request, [weak, done](const Answer& a) {
        const std::optional<Error> error = a.failure();
        const Dict answer = a.object.value_or(Dict());
        if (error)
            SV_LOG_ERROR(QStringLiteral("SVCloud: Error while checking upload status: %1")
                             .arg(error->toString()));
        onMain([weak, done, error, answer] {
            if (error) {
                if (done)
                    done(error, Dict(), QString(), false);
                return;
            }
            bool useSsl = true;
            const QVariant custom = answer.value(QStringLiteral("customDomain"));
            if (auto self = weak.lock()) {
                if (answer.contains(QStringLiteral("domain")) && custom.isValid()) {
                    self->m_connection.insert(QStringLiteral("svcloud_customDomain"), custom);
                    self->m_connection.insert(QStringLiteral("svcloud_domain"),
                                              answer.value(QStringLiteral("domain")));
                }
                if (nonEmptyStrings(answer, {"bucket", "location", "path"}))
                    self->storeStorageFields(answer);
                self->saveConnection();
            }
            if (answer.contains(QStringLiteral("domain")) && custom.toBool())
                useSsl = answer.value(QStringLiteral("ssl")).toBool();
            const QVariant headers = answer.value(QStringLiteral("headers"));
            const QVariant tag = answer.value(QStringLiteral("tagXML"));
            if (done)
                done(std::nullopt,
                     headers.typeId() == QMetaType::QVariantMap ? headers.toMap() : Dict(),
                     tag.typeId() == QMetaType::QString ? tag.toString() : QString(), useSsl);
        });
    });
}

void VXSVCloudManager::fetchUploadKeys(ErrorCompletion done) {
    std::weak_ptr<VXSVCloudManager> weak = weak_from_this();
    send(apiRequest("POST", QStringLiteral("upload_keys"), true), [weak, done](const Answer& a) {
        const std::optional<Error> error = a.failure();
        if (error) {
            SV_LOG_ERROR(QStringLiteral("SVCloud: Error while fetching upload keys: %1")
                             .arg(error->toString()));
            onMain([done, error] {
                if (done)
                    done(error);
            });
            return;
        }
        const Dict answer = a.object.value_or(Dict());
        const bool complete = nonEmptyStrings(
            answer, {"aws_access_key_id", "aws_secret_access_key", "aws_session_token"});
        QDateTime validity;
        if (complete) {
            const QByteArray header = a.headers.value("x-url-validity").value_or(QByteArray());
            SV_LOG_INFO(QStringLiteral("SVCloud: Read %1 for validity of AWS tokens")
                            .arg(QString::fromLatin1(header)));
            validity = a.received.addSecs(header.trimmed().toLongLong());
        }
        onMain([weak, done, complete, answer, validity] {
            if (complete)
                if (auto self = weak.lock()) {
                    self->setAws_session_token(text(answer, "aws_session_token"));
                    self->setAws_secret_access_key(text(answer, "aws_secret_access_key"));
                    self->m_connection.insert(QStringLiteral("aws_access_key_id"),
                                              text(answer, "aws_access_key_id"));
                    self->m_connection.insert(QStringLiteral("aws_validity"), validity);
                    self->saveConnection();
                }
            if (done)
                done(std::nullopt);
        });
    });
}

bool VXSVCloudManager::hasValidCredentials() const {
    if (aws_access_key_id().isEmpty() || aws_session_token().isEmpty() ||
        aws_secret_access_key().isEmpty() || s3_bucket().isEmpty() || s3_location().isEmpty() ||
        s3_path().isEmpty())
        return false;
    const QDateTime validity = m_connection.value(QStringLiteral("aws_validity")).toDateTime();
    return !validity.isValid() || QDateTime::currentDateTimeUtc() <= validity;
}

void VXSVCloudManager::destroyUploadKeys() {
    SV_LOG_INFO(QStringLiteral("Forgetting Cloud Access Tokens..."));
    setAws_session_token(QString());
    setAws_secret_access_key(QString());
    m_connection.insert(QStringLiteral("aws_access_key_id"), QString());
    m_connection.insert(QStringLiteral("aws_validity"),
                        QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    saveConnection();
}

void VXSVCloudManager::setTagsForURL(const QString& url, const QString& tagXml,
                                     ErrorCompletion done, const S3Signer& signer) {
    HttpRequest request("PUT", url + QStringLiteral("?tagging=1&foo=bar"));
    request.headers.set("x-amz-security-token", aws_session_token().toUtf8());
    request.body = HttpBody::fromData(tagXml.toUtf8());
    if (signer)
        if (Status signedOk = signer(request); !signedOk) {
            SV_LOG_ERROR(QStringLiteral("SVCloud: Error while setting upload tag: %1")
                             .arg(signedOk.error().toString()));
            if (done)
                done(signedOk.error());
            return;
        }
    send(
        request,
        [url, done](const Answer& a) {
            std::optional<Error> error = a.transport;
            if (!error && a.status > 299)
                error = makeStatusError(kAppDomain, a.status);
            if (error)
                SV_LOG_ERROR(QStringLiteral("SVCloud: Error while setting upload tag: %1\n%2")
                                 .arg(error->toString(), QString::fromUtf8(a.body)));
            else
                SV_LOG_INFO(QStringLiteral("SVCloud: Set expiry tag for %1").arg(url));
            if (done)
                done(error);
        },
        60);
}

QString VXSVCloudManager::fileQueryValue(const QString& filename) const {
    // Each name is encoded once, "/" kept: a name holding "&", "#" or "+" stays one value.
    return QString::fromLatin1(url::percentEncode((s3_path() + filename).toUtf8(), "/"));
}

void VXSVCloudManager::statsFor(const QString& filename, StatsCompletion done) {
    send(apiRequest("GET", QStringLiteral("file_stats?file=") + fileQueryValue(filename), true),
         statsAnswer(std::move(done)));
}

void VXSVCloudManager::multipleStatsFor(const QStringList& filenames, StatsCompletion done) {
    QString query;
    for (const QString& name : filenames)
        query += (query.isEmpty() ? QStringLiteral("?files[]=") : QStringLiteral("&files[]=")) +
                 fileQueryValue(name);
    send(apiRequest("GET", QStringLiteral("file_stats_multi") + query, true),
         statsAnswer(std::move(done)));
}

VXSVCloudManager::AnswerHandler VXSVCloudManager::statsAnswer(StatsCompletion done) {
    return [done](const Answer& a) {
        const bool ok = !a.transport && a.status == 200 && a.object;
        std::optional<Error> error;
        if (!ok) {
            error = a.cloudFailure();
            SV_LOG_ERROR(QStringLiteral("SVCloud: Error while reading stats for file: %1")
                             .arg(error->toString()));
        }
        const Dict answer = ok ? *a.object : Dict();
        onMain([done, answer, error] {
            if (done)
                done(answer, error);
        });
    };
}

void VXSVCloudManager::deleteFile(const QString& filename, ErrorCompletion done) {
    send(apiRequest("DELETE", QStringLiteral("file?file=") + fileQueryValue(filename), true),
         [done](const Answer& a) {
             std::optional<Error> error;
             if (a.transport || a.status != 200) {
                 error = a.cloudFailure();
                 SV_LOG_ERROR(QStringLiteral("SVCloud: Error while deleting file: %1")
                                  .arg(error->toString()));
             }
             onMain([done, error] {
                 if (done)
                     done(error);
             });
         });
}

void VXSVCloudManager::saveConnection() {
    VXCoreDataService& store = VXCoreDataService::sharedInstance();
    Dict all = store.getConnections();
    all.insert(text(m_connection, "key"), m_connection);
    if (Status s = store.saveConnections(all); !s)
        SV_LOG_ERROR(
            QStringLiteral("SVCloud: cannot store the connection: %1").arg(s.error().toString()));
}

} // namespace sv

#include "fakes/FakeGoogleCloudStorage.h"

#include "TestEnvironment.h"
#include "platform/RsaSigner.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace sv::test {

namespace {

QByteArray newRsaKeyPem() {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (!key)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, int(length));
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

FakeHttpResponse jsonError(int status, const QString& message) {
    return FakeHttpResponse::json(
        status, QJsonDocument(QJsonObject{{QStringLiteral("error"),
                                           QJsonObject{{QStringLiteral("code"), status},
                                                       {QStringLiteral("message"), message}}}})
                    .toJson(QJsonDocument::Compact));
}

} // namespace

FakeGoogleCloudStorage::FakeGoogleCloudStorage(FakeHttpServer& server, QString bucket)
    : m_server(server)
    , m_bucket(std::move(bucket)) {
    m_server.route("POST", "/token", [this](const FakeHttpRequest& r) { return token(r); });
    m_server.route("POST", "/upload/storage/v1/b/*",
                   [this](const FakeHttpRequest& r) { return upload(r); });
    m_server.route("DELETE", "/*", [this](const FakeHttpRequest& r) { return remove(r); });
}

QString FakeGoogleCloudStorage::writeKeyFile(const QString& path, const QString& email) {
    std::lock_guard lock(m_mutex);
    m_keyPem = newRsaKeyPem();
    m_email = email;
    const QJsonObject key{{QStringLiteral("type"), QStringLiteral("service_account")},
                          {QStringLiteral("project_id"), QStringLiteral("sv-test")},
                          {QStringLiteral("private_key_id"), QStringLiteral("0123abcd")},
                          {QStringLiteral("private_key"), QString::fromLatin1(m_keyPem)},
                          {QStringLiteral("client_email"), email},
                          {QStringLiteral("token_uri"), tokenUrl()}};
    return writeFile(path, QJsonDocument(key).toJson());
}

std::optional<FakeGoogleCloudStorage::StoredObject>
FakeGoogleCloudStorage::object(const QString& name) const {
    std::lock_guard lock(m_mutex);
    auto it = m_objects.find(name);
    if (it == m_objects.end())
        return std::nullopt;
    return *it;
}

QStringList FakeGoogleCloudStorage::problems() const {
    std::lock_guard lock(m_mutex);
    return m_problems;
}

int FakeGoogleCloudStorage::tokensIssued() const {
    std::lock_guard lock(m_mutex);
    return int(m_tokens.size());
}

void FakeGoogleCloudStorage::refuseNextUpload(int status) {
    std::lock_guard lock(m_mutex);
    m_refuseUpload = status;
}

void FakeGoogleCloudStorage::refuseTokens(bool refuse) {
    std::lock_guard lock(m_mutex);
    m_refuseTokens = refuse;
}

FakeHttpResponse FakeGoogleCloudStorage::token(const FakeHttpRequest& request) {
    std::lock_guard lock(m_mutex);
    const QUrlQuery form(QString::fromUtf8(request.body));
    if (form.queryItemValue(QStringLiteral("grant_type"), QUrl::FullyDecoded) !=
        QLatin1String("urn:ietf:params:oauth:grant-type:jwt-bearer"))
        m_problems << QStringLiteral("token: wrong grant_type");
    const QByteArray jwt =
        form.queryItemValue(QStringLiteral("assertion"), QUrl::FullyDecoded).toLatin1();
    const QList<QByteArray> parts = jwt.split('.');
    auto refuse = [](const char* why) {
        return FakeHttpResponse::json(
            400, QByteArray(R"({"error":"invalid_grant","error_description":")") + why + "\"}");
    };
    if (m_refuseTokens)
        return refuse("Invalid JWT Signature.");
    if (parts.size() != 3)
        return refuse("Malformed assertion");
    const auto decode = [](const QByteArray& b) {
        return QByteArray::fromBase64(b, QByteArray::Base64UrlEncoding |
                                             QByteArray::OmitTrailingEquals);
    };
    if (!crypto::rsaSha256Verify(m_keyPem, parts[0] + '.' + parts[1], decode(parts[2])))
        return refuse("Invalid JWT Signature.");
    const QJsonObject header = QJsonDocument::fromJson(decode(parts[0])).object();
    const QJsonObject claims = QJsonDocument::fromJson(decode(parts[1])).object();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 iat = claims.value(QStringLiteral("iat")).toInteger();
    if (header.value(QStringLiteral("alg")).toString() != QLatin1String("RS256") ||
        claims.value(QStringLiteral("iss")).toString() != m_email ||
        claims.value(QStringLiteral("aud")).toString() !=
            m_server.urlAsAsked(request, QStringLiteral("/token")) ||
        !claims.value(QStringLiteral("scope"))
             .toString()
             .split(QLatin1Char(' '))
             .contains(QStringLiteral("https://www.googleapis.com/auth/cloud-platform")) ||
        claims.value(QStringLiteral("exp")).toInteger() - iat != 3600 || qAbs(now - iat) > 300 ||
        claims.contains(QStringLiteral("sub"))) {
        m_problems << QStringLiteral("token: the claims are not those of a service account: ") +
                          QString::fromUtf8(decode(parts[1]));
        return refuse("Invalid claims");
    }
    const QString token = QStringLiteral("ya29.fake-%1").arg(m_tokens.size() + 1);
    m_tokens << token;
    return FakeHttpResponse::json(
        200, QStringLiteral(R"({"access_token":"%1","expires_in":3599,"token_type":"Bearer"})")
                 .arg(token)
                 .toUtf8());
}

FakeHttpResponse FakeGoogleCloudStorage::upload(const FakeHttpRequest& request) {
    std::lock_guard lock(m_mutex);
    const QString auth = QString::fromUtf8(request.header("Authorization").value_or(QByteArray()));
    if (!auth.startsWith(QLatin1String("Bearer ")) || !m_tokens.contains(auth.mid(7)))
        return jsonError(401, QStringLiteral("Invalid Credentials"));
    if (m_refuseUpload) {
        const int status = m_refuseUpload;
        m_refuseUpload = 0;
        return jsonError(status, QStringLiteral("refused by the test"));
    }
    const QString bucket =
        QUrl::fromPercentEncoding(request.path.mid(int(qstrlen("/upload/storage/v1/b/"))))
            .section(QLatin1Char('/'), 0, 0);
    if (!request.path.endsWith("/o") || bucket != m_bucket)
        return jsonError(404, QStringLiteral("The specified bucket does not exist."));
    if (request.queryValue(QStringLiteral("uploadType")) != QStringLiteral("media"))
        m_problems << QStringLiteral("upload without uploadType=media");
    const QString name = request.queryValue(QStringLiteral("name")).value_or(QString());
    if (name.isEmpty())
        return jsonError(400, QStringLiteral("Required parameter: name"));
    if (request.query.contains(' ') || request.query.count('=') != 2)
        m_problems << QStringLiteral("upload: the query is not encoded: ") +
                          QString::fromUtf8(request.query);
    m_objects.insert(
        name,
        {QString::fromUtf8(request.header("Content-Type").value_or(QByteArray())), request.body});
    return FakeHttpResponse::json(
        200, QJsonDocument(QJsonObject{{QStringLiteral("kind"), QStringLiteral("storage#object")},
                                       {QStringLiteral("bucket"), m_bucket},
                                       {QStringLiteral("name"), name},
                                       {QStringLiteral("size"), QString::number(request.bodySize)}})
                 .toJson(QJsonDocument::Compact));
}

FakeHttpResponse FakeGoogleCloudStorage::remove(const FakeHttpRequest& request) {
    std::lock_guard lock(m_mutex);
    const QString auth = QString::fromUtf8(request.header("Authorization").value_or(QByteArray()));
    if (!auth.startsWith(QLatin1String("Bearer ")) || !m_tokens.contains(auth.mid(7)))
        return jsonError(401, QStringLiteral("Invalid Credentials"));
    const QString path = QUrl::fromPercentEncoding(request.path);
    const QString prefix = QLatin1Char('/') + m_bucket + QLatin1Char('/');
    if (!path.startsWith(prefix) || !m_objects.remove(path.mid(prefix.size())))
        return jsonError(404, QStringLiteral("No such object"));
    return FakeHttpResponse::text(204, {});
}

} // namespace sv::test

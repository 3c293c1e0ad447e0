#include "fakes/FakeFlickr.h"

#include "support/ProcessRun.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUrl>

namespace sv::test {

namespace {

using Parameters = QList<QPair<QString, QString>>;

QString modulesFolder() {
    return sourceDir() + QStringLiteral("/tests/peers/node_modules");
}

QString checkScript() {
    return sourceDir() + QStringLiteral("/tests/fakes/node/oauth1-check.js");
}

Parameters formItems(const QByteArray& encoded) {
    Parameters out;
    for (const QByteArray& piece : encoded.split('&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype eq = piece.indexOf('=');
        auto decode = [](QByteArray b) {
            b.replace('+', ' ');
            return QUrl::fromPercentEncoding(b);
        };
        out.append({decode(piece.left(eq < 0 ? piece.size() : eq)),
                    eq < 0 ? QString() : decode(piece.mid(eq + 1))});
    }
    return out;
}

QString value(const Parameters& parameters, const QString& name) {
    for (const auto& [n, v] : parameters)
        if (n == name)
            return v;
    return {};
}

FakeHttpResponse rsp(bool ok, const QByteArray& inner) {
    return FakeHttpResponse::xml(200, "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"" +
                                          QByteArray(ok ? "ok" : "fail") + "\">\n" + inner +
                                          "\n</rsp>\n");
}

FakeHttpResponse fail(const QString& message) {
    return rsp(false, "<err code=\"98\" msg=\"" + message.toHtmlEscaped().toUtf8() + "\" />");
}

} // namespace

FakeFlickr::FakeFlickr(FakeHttpServer& server, QString consumerKey, QString consumerSecret)
    : m_server(server)
    , m_consumerKey(std::move(consumerKey))
    , m_consumerSecret(std::move(consumerSecret)) {
    m_server.route("*", "/*", [this](const FakeHttpRequest& r) { return answer(r); });
}

QList<QPair<QString, QString>> FakeFlickr::settings() const {
    return {{QStringLiteral("hostFlickrOAuth"), m_server.url(QStringLiteral("/oauth"))},
            {QStringLiteral("hostFlickrUpload"), m_server.url(QStringLiteral("/upload"))},
            {QStringLiteral("hostFlickrRest"), m_server.url(QStringLiteral("/rest"))},
            {QStringLiteral("flickrApiKey"), m_consumerKey},
            {QStringLiteral("flickrSharedSecret"), m_consumerSecret}};
}

bool FakeFlickr::canCheckSignatures(QString* reason) {
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()) {
        *reason = QStringLiteral("node is not installed");
        return false;
    }
    if (!QFileInfo::exists(modulesFolder() + QStringLiteral("/oauth-1.0a/package.json"))) {
        *reason = QStringLiteral("the npm package oauth-1.0a is missing (run scripts/setup)");
        return false;
    }
    return true;
}

void FakeFlickr::failNextUpload(QString message) {
    std::lock_guard lock(m_mutex);
    m_failNext = std::move(message);
}

void FakeFlickr::answerNextUploadWithoutPhotoId() {
    std::lock_guard lock(m_mutex);
    m_noPhotoIdNext = true;
}

QStringList FakeFlickr::problems() const {
    std::lock_guard lock(m_mutex);
    return m_problems;
}

QList<FakeMultipartPart> FakeFlickr::lastUpload() const {
    std::lock_guard lock(m_mutex);
    return m_lastUpload;
}

QStringList FakeFlickr::deletedPhotos() const {
    std::lock_guard lock(m_mutex);
    return m_deleted;
}

int FakeFlickr::signaturesChecked() const {
    std::lock_guard lock(m_mutex);
    return m_checked;
}

QString FakeFlickr::nextPhotoId() const {
    std::lock_guard lock(m_mutex);
    return QString::number(52000000000LL + m_photos + 1);
}

bool FakeFlickr::expect(bool condition, const QString& problem) {
    if (!condition) {
        std::lock_guard lock(m_mutex);
        m_problems << problem;
    }
    return condition;
}

bool FakeFlickr::verify(const FakeHttpRequest& request, const Parameters& parameters,
                        const QString& tokenSecret, const QString& expectedToken) {
    const QString sent = value(parameters, QStringLiteral("oauth_signature"));
    const qint64 timestamp = value(parameters, QStringLiteral("oauth_timestamp")).toLongLong();
    const QString where = QString::fromLatin1(request.method + ' ' + request.path);
    if (!expect(value(parameters, QStringLiteral("oauth_consumer_key")) == m_consumerKey,
                where + QStringLiteral(": wrong oauth_consumer_key")) ||
        !expect(value(parameters, QStringLiteral("oauth_signature_method")) ==
                    QLatin1String("HMAC-SHA1"),
                where + QStringLiteral(": not HMAC-SHA1")) ||
        !expect(value(parameters, QStringLiteral("oauth_version")) == QLatin1String("1.0"),
                where + QStringLiteral(": oauth_version is not 1.0")) ||
        !expect(!value(parameters, QStringLiteral("oauth_nonce")).isEmpty(),
                where + QStringLiteral(": no nonce")) ||
        !expect(qAbs(QDateTime::currentSecsSinceEpoch() - timestamp) < 600,
                where + QStringLiteral(": the timestamp is off")) ||
        !expect(value(parameters, QStringLiteral("oauth_token")) == expectedToken,
                where + QStringLiteral(": wrong oauth_token")) ||
        !expect(!sent.isEmpty(), where + QStringLiteral(": no signature")))
        return false;
    QJsonArray params;
    for (const auto& [n, v] : parameters)
        params.append(QJsonArray{n, v});
    const QJsonObject input{
        {QStringLiteral("method"), QString::fromLatin1(request.method)},
        {QStringLiteral("url"), m_server.url(QUrl::fromPercentEncoding(request.path))},
        {QStringLiteral("params"), params},
        {QStringLiteral("consumerKey"), m_consumerKey},
        {QStringLiteral("consumerSecret"), m_consumerSecret},
        {QStringLiteral("tokenSecret"), tokenSecret}};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NODE_PATH"), modulesFolder());
    const ProcessRun run = runProcess(QStringLiteral("node"), {checkScript()},
                                      QJsonDocument(input).toJson(), false, env, 30000);
    const QString expected =
        QJsonDocument::fromJson(run.out).object().value(QStringLiteral("signature")).toString();
    {
        std::lock_guard lock(m_mutex);
        ++m_checked;
    }
    if (!expect(run.exitCode == 0 && !expected.isEmpty(),
                where + QStringLiteral(": the signature check did not run: ") +
                    QString::fromUtf8(run.err)))
        return false;
    return expect(sent == expected,
                  where + QStringLiteral(": signature %1, expected %2").arg(sent, expected));
}

FakeHttpResponse FakeFlickr::answer(const FakeHttpRequest& request) {
    Parameters query;
    for (const auto& item : request.queryItems())
        query.append(item);
    if (request.method == "GET" && request.path == "/oauth/request_token") {
        if (!expect(value(query, QStringLiteral("oauth_callback")) ==
                        QLatin1String("skyvessel-flickr://callback"),
                    QStringLiteral("request_token: wrong oauth_callback")) ||
            !verify(request, query, QString(), QString()))
            return FakeHttpResponse::text(401, "oauth_problem=signature_invalid");
        return FakeHttpResponse::text(
            200, "oauth_callback_confirmed=true&oauth_token=" + requestToken().toUtf8() +
                     "&oauth_token_secret=" + requestSecret().toUtf8());
    }
    if (request.method == "GET" && request.path == "/oauth/authorize") {
        const bool ok = expect(value(query, QStringLiteral("oauth_token")) == requestToken(),
                               QStringLiteral("authorize: unknown oauth_token")) &&
                        expect(value(query, QStringLiteral("perms")) == QLatin1String("delete"),
                               QStringLiteral("authorize: perms is not delete"));
        if (!ok)
            return FakeHttpResponse::text(400, "bad authorize request");
        return FakeHttpResponse::redirect(
            302, "skyvessel-flickr://callback?oauth_token=" + requestToken().toUtf8() +
                     "&oauth_verifier=" + verifier().toUtf8());
    }
    if (request.method == "GET" && request.path == "/oauth/access_token") {
        if (!expect(value(query, QStringLiteral("oauth_verifier")) == verifier(),
                    QStringLiteral("access_token: wrong oauth_verifier")) ||
            !verify(request, query, requestSecret(), requestToken()))
            return FakeHttpResponse::text(401, "oauth_problem=signature_invalid");
        return FakeHttpResponse::text(
            200, "fullname=Some%20One&oauth_token=" + accessToken().toUtf8() +
                     "&oauth_token_secret=" + QUrl::toPercentEncoding(accessSecret()) +
                     "&user_nsid=" + QUrl::toPercentEncoding(userId()) +
                     "&username=" + userName().toUtf8());
    }
    if (request.method == "POST" && request.path == "/upload/")
        return upload(request);
    if (request.method == "POST" && request.path == "/rest/") {
        const Parameters form = formItems(request.body);
        if (!verify(request, query + form, accessSecret(), accessToken()))
            return fail(QStringLiteral("Invalid signature"));
        if (value(form, QStringLiteral("method")) != QLatin1String("flickr.photos.delete"))
            return fail(QStringLiteral("Method not found"));
        std::lock_guard lock(m_mutex);
        m_deleted << value(form, QStringLiteral("photo_id"));
        return rsp(true, {});
    }
    expect(false, QStringLiteral("unexpected request %1 %2")
                      .arg(QString::fromLatin1(request.method), QString::fromLatin1(request.path)));
    return FakeHttpResponse::text(404, "not found");
}

FakeHttpResponse FakeFlickr::upload(const FakeHttpRequest& request) {
    const auto parts = parseMultipart(request);
    if (!expect(parts.has_value(), QStringLiteral("upload: the body is no multipart form")))
        return fail(QStringLiteral("Invalid form"));
    Parameters fields;
    const FakeMultipartPart* photo = nullptr;
    for (const FakeMultipartPart& p : *parts) {
        if (p.name == "photo")
            photo = &p;
        else
            fields.append({QString::fromUtf8(p.name), QString::fromUtf8(p.body)});
    }
    {
        std::lock_guard lock(m_mutex);
        m_lastUpload = *parts;
    }
    if (!expect(photo && photo->filename && !photo->body.isEmpty(),
                QStringLiteral("upload: no photo part with a file name")) ||
        !expect(value(fields, QStringLiteral("content_type")) == QLatin1String("2") &&
                    value(fields, QStringLiteral("hidden")) == QLatin1String("2"),
                QStringLiteral("upload: content_type and hidden are not 2")) ||
        !verify(request, fields, accessSecret(), accessToken()))
        return fail(QStringLiteral("Invalid signature"));
    std::lock_guard lock(m_mutex);
    if (!m_failNext.isEmpty())
        return fail(std::exchange(m_failNext, QString()));
    if (std::exchange(m_noPhotoIdNext, false))
        return rsp(true, {});
    const QString id = QString::number(52000000000LL + ++m_photos);
    return rsp(true, "<photoid>" + id.toUtf8() + "</photoid>");
}

} // namespace sv::test

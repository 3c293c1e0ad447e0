#include "fakes/FakeNextcloud.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace sv::test {

namespace {

const QString kFiles = QStringLiteral("/remote.php/dav/files/");
const QString kUploads = QStringLiteral("/remote.php/dav/uploads/");
const QString kShares = QStringLiteral("/ocs/v2.php/apps/files_sharing/api/v1/shares");

QString decoded(const QByteArray& path) {
    return QUrl::fromPercentEncoding(path);
}

FakeHttpResponse status(int code) {
    return FakeHttpResponse::text(code, {});
}

} // namespace

FakeNextcloud::FakeNextcloud(FakeHttpServer& server, QString user, QString password)
    : m_server(server)
    , m_user(std::move(user))
    , m_password(std::move(password)) {
    m_server.route("*", "/*", [this](const FakeHttpRequest& r) { return handle(r); });
}

std::optional<QByteArray> FakeNextcloud::file(const QString& path) const {
    std::lock_guard lock(m_mutex);
    if (!m_files.contains(path))
        return std::nullopt;
    return m_files.value(path);
}

QStringList FakeNextcloud::files() const {
    std::lock_guard lock(m_mutex);
    return m_files.keys();
}

QStringList FakeNextcloud::uploadDirectories() const {
    std::lock_guard lock(m_mutex);
    return m_uploads.keys();
}

QStringList FakeNextcloud::problems() const {
    std::lock_guard lock(m_mutex);
    return m_problems;
}

QStringList FakeNextcloud::log() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

QList<QList<QPair<QString, QString>>> FakeNextcloud::shareForms() const {
    std::lock_guard lock(m_mutex);
    return m_shareForms;
}

void FakeNextcloud::answerNext(const QByteArray& method, const QString& pathPrefix, int code,
                               QByteArray body) {
    std::lock_guard lock(m_mutex);
    m_next.append({method, pathPrefix, code, std::move(body)});
}

QString FakeNextcloud::shareLink(const QString& path) const {
    return m_server.url(QStringLiteral("/s/") + QString::fromLatin1(QUrl::toPercentEncoding(path)));
}

FakeHttpResponse FakeNextcloud::handle(const FakeHttpRequest& r) {
    std::lock_guard lock(m_mutex);
    const QString path = decoded(r.path);
    m_log << QString::fromLatin1(r.method) + QLatin1Char(' ') + path;

    const QByteArray expected =
        "Basic " + (m_user + QLatin1Char(':') + m_password).toUtf8().toBase64();
    if (r.header("Authorization").value_or(QByteArray()) != expected)
        return status(401);
    for (qsizetype i = 0; i < m_next.size(); ++i)
        if (m_next[i].method == r.method && path.startsWith(m_next[i].prefix)) {
            const Scripted s = m_next.takeAt(i);
            return FakeHttpResponse::text(s.status, s.body);
        }

    if (path == kShares && r.method == "POST")
        return share(r);

    const QString filesRoot = kFiles + m_user + QLatin1Char('/');
    if (path.startsWith(filesRoot)) {
        const QString relative = path.mid(filesRoot.size());
        if (r.method == "PUT") {
            m_files.insert(relative, r.body);
            return status(201);
        }
        if (r.method == "DELETE")
            return status(m_files.remove(relative) ? 204 : 404);
        return status(405);
    }

    const QString uploadsRoot = kUploads + m_user + QLatin1Char('/');
    if (!path.startsWith(uploadsRoot))
        return status(404);
    const QStringList parts = path.mid(uploadsRoot.size()).split(QLatin1Char('/'));
    const QString directory = parts.value(0);
    if (parts.size() == 1) {
        if (r.method == "MKCOL") {
            if (m_uploads.contains(directory))
                return status(405);
            m_uploads.insert(directory, {});
            return status(201);
        }
        if (r.method == "DELETE")
            return status(m_uploads.remove(directory) ? 204 : 404);
        return status(405);
    }
    if (!m_uploads.contains(directory))
        return status(409);
    if (parts.size() == 2 && parts[1] == QLatin1String(".file") && r.method == "MOVE")
        return move(r, directory);
    if (parts.size() == 2 && r.method == "PUT") {
        static const QRegularExpression chunkName(QStringLiteral("^(\\d{15})-(\\d{15})$"));
        const auto m = chunkName.match(parts[1]);
        if (!m.hasMatch()) {
            m_problems << QStringLiteral("chunk name %1").arg(parts[1]);
            return status(400);
        }
        const qint64 first = m.captured(1).toLongLong(), last = m.captured(2).toLongLong();
        if (last < first || last - first + 1 != r.bodySize || r.bodyTruncated) {
            m_problems << QStringLiteral("chunk %1 holds %2 bytes").arg(parts[1]).arg(r.bodySize);
            return status(400);
        }
        m_uploads[directory].insert({first, last}, r.body);
        return status(201);
    }
    return status(405);
}

FakeHttpResponse FakeNextcloud::move(const FakeHttpRequest& r, const QString& directory) {
    const QUrl destination(QString::fromUtf8(r.header("Destination").value_or(QByteArray())));
    const QString target = decoded(destination.path(QUrl::FullyEncoded).toUtf8());
    const QString filesRoot = kFiles + m_user + QLatin1Char('/');
    // The destination is on the host the request named (a relay in front of the fake too).
    if (!destination.isValid() ||
        QUrl(m_server.urlAsAsked(r, QStringLiteral("/"))).port() != destination.port() ||
        !target.startsWith(filesRoot)) {
        m_problems << QStringLiteral("MOVE destination %1").arg(destination.toString());
        return status(400);
    }
    QByteArray assembled;
    for (auto it = m_uploads[directory].cbegin(); it != m_uploads[directory].cend(); ++it) {
        if (it.key().first != assembled.size()) {
            m_problems << QStringLiteral("chunks not contiguous at byte %1").arg(assembled.size());
            return status(400);
        }
        assembled += it.value();
    }
    m_files.insert(target.mid(filesRoot.size()), assembled);
    m_uploads.remove(directory);
    return status(201);
}

FakeHttpResponse FakeNextcloud::share(const FakeHttpRequest& r) {
    if (r.header("OCS-APIRequest").value_or(QByteArray()) != "true")
        m_problems << QStringLiteral("share without OCS-APIRequest: true");
    if (r.header("Content-Type").value_or(QByteArray()) != "application/x-www-form-urlencoded")
        m_problems << QStringLiteral("share body is not form-encoded");
    if (r.queryValue(QStringLiteral("format")) != QStringLiteral("json"))
        m_problems << QStringLiteral("share without format=json");
    QList<QPair<QString, QString>> form;
    for (const QByteArray& pair : r.body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        QByteArray key = pair.left(eq), value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        key.replace('+', ' ');
        value.replace('+', ' ');
        form.append({QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value)});
    }
    m_shareForms << form;
    QString path;
    for (const auto& [k, v] : form)
        if (k == QLatin1String("path"))
            path = v;
    QString relative = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    if (!m_files.contains(relative))
        return FakeHttpResponse::json(404,
                                      R"({"ocs":{"meta":{"status":"failure","statuscode":404}}})");
    QJsonObject data{{QStringLiteral("url"), shareLink(relative)}, {QStringLiteral("path"), path}};
    QJsonObject ocs{{QStringLiteral("meta"), QJsonObject{{QStringLiteral("statuscode"), 200}}},
                    {QStringLiteral("data"), data}};
    return FakeHttpResponse::json(
        200,
        QJsonDocument(QJsonObject{{QStringLiteral("ocs"), ocs}}).toJson(QJsonDocument::Compact));
}

} // namespace sv::test

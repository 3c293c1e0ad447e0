#include "providers/drives/KoofrService.h"

#include "platform/ServiceLink.h"
#include "providers/drives/DriveAddresses.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <algorithm>

namespace sv {

namespace {

const QString kFolder = QStringLiteral("/Skyvessel/");
const QString kTestResource = QStringLiteral(":/connection-test/test-connection.png");

QString failedRequest() {
    return QStringLiteral("Failed to request Koofr API.");
}
QString failedParse() {
    return QStringLiteral("Failed to parse response from Koofr API.");
}
// "Koofr API response was not successful: " and the service's own text.
QString unsuccessful(const ServiceAnswer& a) {
    const QString text = a.hasString(QStringLiteral("error.message"))
                             ? a.string(QStringLiteral("error.message"))
                             : QStringLiteral("Unknown error");
    return QStringLiteral("Koofr API response was not successful: ") + text;
}
QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

KoofrService::KoofrService(QString apiKey, QString username, ServiceProgressCallback progress)
    : m_apiKey(std::move(apiKey))
    , m_username(std::move(username))
    , m_progress(std::move(progress)) {}

QByteArray KoofrService::authorizationHeader() const {
    return "Basic " + QStringLiteral("%1:%2").arg(m_username, m_apiKey).toUtf8().toBase64();
}

double KoofrService::overallProgress(int part, int parts, double fraction) {
    return std::min(1.0, double(part - 1) / parts + fraction / parts);
}

HttpRequest KoofrService::request(const QByteArray& method, const QString& pathAndQuery) const {
    HttpRequest r(method, driveaddresses::value(driveaddresses::koofrApi()) + pathAndQuery);
    r.headers.set("Authorization", authorizationHeader());
    r.headers.set("Content-Type", "application/json");
    return r;
}

void KoofrService::getPrimaryMountId(MountDone done) {
    auto self = shared_from_this();
    m_calls.send(request("GET", QStringLiteral("/api/v2.1/places")), [self, done](
                                                                         const ServiceAnswer& a) {
        if (!a.responded)
            return done(false, failedRequest(), {});
        if (a.status == 401)
            return done(false, QStringLiteral("Access Denied (Invalid email or app password)"), {});
        if (a.status != 200)
            return done(
                false, QStringLiteral("Unable to get mount from Koofr: HTTP %1").arg(a.status), {});
        if (!a.object)
            return done(false, failedParse(), {});
        // Every place must carry both members, or the answer is not a places list.
        const QJsonValue places = a.object->value(QStringLiteral("places"));
        if (!places.isArray())
            return done(false, unsuccessful(a), {});
        QString primary;
        for (const QJsonValue& p : places.toArray()) {
            const QJsonObject place = p.toObject();
            if (!place.value(QStringLiteral("id")).isString() ||
                !place.value(QStringLiteral("isPrimary")).isBool())
                return done(false, unsuccessful(a), {});
            if (primary.isEmpty() && place.value(QStringLiteral("isPrimary")).toBool())
                primary = place.value(QStringLiteral("id")).toString();
        }
        if (primary.isEmpty())
            return done(false, QStringLiteral("No primary place found in Koofr API response."), {});
        done(true, {}, primary);
    });
}

void KoofrService::createUploadFolder(const QString& mount, ResultCompletion done) {
    HttpRequest r = request(
        "POST", QStringLiteral("/api/v2.1/mounts/%1/files/folder?path=/").arg(encoded(mount)));
    r.body = HttpBody::fromData(R"({"name":"Skyvessel"})");
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, done](const ServiceAnswer& a) {
        if (!a.responded)
            return done(false, failedRequest());
        if (a.status == 200 || a.status == 409)
            return done(true, {});
        done(false,
             QStringLiteral("Unable to create Skyvessel folder on Koofr: HTTP %1").arg(a.status));
    });
}

void KoofrService::createDownloadLink(const QString& mount, const QString& remotePath,
                                      LinkDone done) {
    HttpRequest r =
        request("POST", QStringLiteral("/api/v2.1/mounts/%1/links").arg(encoded(mount)));
    r.body = HttpBody::fromData(QJsonDocument(QJsonObject{{QStringLiteral("path"), remotePath}})
                                    .toJson(QJsonDocument::Compact));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, done](const ServiceAnswer& a) {
        if (!a.responded)
            return done(false, failedRequest(), {});
        if (a.status == 429)
            return done(false,
                        QStringLiteral(
                            "You have exceeded the amount of public download links in your Koofr "
                            "plan. Please upgrade your plan to create more public download links, "
                            "or delete existing links in the Koofr dashboard."),
                        {});
        if (a.status != 200 && a.status != 201)
            return done(false,
                        QStringLiteral("Unable to create download link for file on Koofr: HTTP %1")
                            .arg(a.status),
                        {});
        if (!a.object)
            return done(false, failedParse(), {});
        if (!servicelink::isAcceptable(a.string(QStringLiteral("url"))))
            return done(false, unsuccessful(a), {});
        done(true, {}, a.string(QStringLiteral("url")));
    });
}

void KoofrService::transfer(const QString& mount, const QString& filename, HttpBody body,
                            StoredDone done) {
    HttpRequest r("POST",
                  driveaddresses::value(driveaddresses::koofrApi()) +
                      QStringLiteral("/content/api/v2.1/mounts/%1/files/put?path=%2&"
                                     "filename=%3&info=true&overwrite=false&autorename=true")
                          .arg(encoded(mount), encoded(kFolder), encoded(filename)));
    r.headers.set("Authorization", authorizationHeader());
    r.headers.set("Content-Type", "application/octet-stream");
    r.body = std::move(body);
    auto self = shared_from_this();
    std::weak_ptr<KoofrService> weak = self;
    ServiceCalls::Progress progress;
    if (m_progress)
        progress = [weak](qint64 sent, qint64 total) {
            auto s = weak.lock();
            return !s || s->m_progress(overallProgress(1, 1, double(sent) / double(total)));
        };
    m_calls.send(
        std::move(r),
        [self, done](const ServiceAnswer& a) {
            if (!a.responded)
                return done(false, failedRequest(), {});
            if (a.status != 200)
                return done(
                    false,
                    QStringLiteral("Koofr API response was not successful: %1").arg(a.status), {});
            if (!a.object)
                return done(false, QStringLiteral("Failed to parse Koofr API response."), {});
            if (!a.hasString(QStringLiteral("name")))
                return done(false, unsuccessful(a), {});
            done(true, {}, kFolder + a.string(QStringLiteral("name")));
        },
        progress);
}

void KoofrService::store(
    const QString& filename, std::function<HttpBody()> body,
    std::function<void(bool, const QString&, const QString&, const QString&)> done) {
    auto self = shared_from_this();
    getPrimaryMountId([self, filename, body, done](bool ok, const QString& message,
                                                   const QString& mount) {
        if (!ok)
            return done(false, message, {}, {});
        self->createUploadFolder(mount, [self, mount, filename, body,
                                         done](bool ok, const QString& message) {
            if (!ok)
                return done(false, message, {}, {});
            self->transfer(
                mount, filename, body(),
                [self, mount, done](bool ok, const QString& message, const QString& remotePath) {
                    if (!ok)
                        return done(false, message, {}, {});
                    self->createDownloadLink(
                        mount, remotePath,
                        [done, remotePath](bool ok, const QString& message, const QString& url) {
                            if (!ok)
                                return done(false, message, {}, {});
                            done(true, {}, url, remotePath);
                        });
                });
        });
    });
}

void KoofrService::uploadFileWithFilename(const QString& filename, const QString& path,
                                          ServiceUploadCompletion completion) {
    store(
        filename, [path] { return HttpBody::fromFile(path); },
        [completion](bool ok, const QString& message, const QString& url,
                     const QString& remotePath) { completion(ok, message, url, remotePath); });
}

void KoofrService::testConnectionWithCompletion(TestCompletion completion) {
    QFile file(kTestResource);
    if (!file.open(QIODevice::ReadOnly))
        return completion(false, QStringLiteral("Failed to locate test file."), {});
    const QByteArray image = file.readAll();
    store(
        QStringLiteral("test-connection.png"), [image] { return HttpBody::fromData(image); },
        [completion](bool ok, const QString& message, const QString& url, const QString&) {
            completion(ok, message, url);
        });
}

void KoofrService::deleteFileWithPath(const QString& remotePath, ResultCompletion completion) {
    auto self = shared_from_this();
    getPrimaryMountId([self, remotePath, completion](bool ok, const QString& message,
                                                     const QString& mount) {
        if (!ok)
            return completion(false, message);
        self->m_calls.send(
            self->request("DELETE", QStringLiteral("/api/v2.1/mounts/%1/files/remove?path=%2")
                                        .arg(encoded(mount), encoded(remotePath))),
            [completion](const ServiceAnswer& a) {
                if (!a.responded)
                    return completion(false, failedRequest());
                if (a.status != 200)
                    return completion(
                        false,
                        QStringLiteral("Unable to delete file from Koofr: HTTP %1").arg(a.status));
                if (!a.object)
                    return completion(false, failedParse());
                if (!a.hasString(QStringLiteral("version")))
                    return completion(false, unsuccessful(a));
                completion(true, {});
            });
    });
}

} // namespace sv

#include "providers/drives/KDriveService.h"

#include "platform/ServiceLink.h"
#include "providers/drives/DriveAddresses.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace sv {

namespace {

const QString kTestResource = QStringLiteral(":/connection-test/test-connection.png");

QString noUrl() {
    return QStringLiteral("Failed to form URL for kDrive; please validate folder name for "
                          "unallowed characters or contact support.");
}
QString failedRequest() {
    return QStringLiteral("Failed to request kDrive API.");
}
QString failedParse() {
    return QStringLiteral("Failed to parse response from kDrive API.");
}
QString unsuccessful(const ServiceAnswer& a) {
    const QString text = a.hasString(QStringLiteral("error.description"))
                             ? a.string(QStringLiteral("error.description"))
                             : QStringLiteral("Unknown error");
    return QStringLiteral("kDrive API response was not successful: ") + text;
}
bool isDecimal(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}
QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

KDriveService::KDriveService(QString apiKey, QString driveId, const QString& folderName,
                             ServiceProgressCallback progress)
    : m_apiKey(std::move(apiKey))
    , m_driveId(std::move(driveId))
    , m_folderName(normalisedFolder(folderName))
    , m_progress(std::move(progress)) {}

QString KDriveService::normalisedFolder(const QString& folderName) {
    QString f = folderName;
    if (!f.startsWith(QLatin1Char('/')))
        f.prepend(QLatin1Char('/'));
    if (!f.endsWith(QLatin1Char('/')))
        f.append(QLatin1Char('/'));
    return f;
}

HttpRequest KDriveService::request(const QByteArray& method, const QString& path) const {
    HttpRequest r(method, driveaddresses::value(driveaddresses::kdriveApi()) +
                              QStringLiteral("/2/drive/") + m_driveId + path);
    r.headers.set("Authorization", authorizationHeader());
    r.headers.set("Content-Type", "application/json");
    return r;
}

std::optional<QString> KDriveService::transferUrl(const QString& filename, qint64 size) const {
    if (!isDecimal(m_driveId))
        return std::nullopt;
    return driveaddresses::value(driveaddresses::kdriveApi()) + QStringLiteral("/2/drive/") +
           m_driveId + QStringLiteral("/upload?directory_path=") + encoded(m_folderName) +
           QStringLiteral("&file_name=") + encoded(filename) +
           QStringLiteral("&conflict=rename&total_size=") + QString::number(size);
}

void KDriveService::createDownloadLink(qint64 fileId, LinkDone done) {
    HttpRequest r =
        request("POST", QStringLiteral("/files/%1/link?can_comment=false&can_download=true&"
                                       "right=public")
                            .arg(fileId));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, done](const ServiceAnswer& a) {
        if (!a.responded)
            return done(false, failedRequest(), {});
        if (a.status != 200 && a.status != 201)
            return done(false,
                        QStringLiteral("Unable to create download link for file on kDrive: HTTP %1")
                            .arg(a.status),
                        {});
        if (!a.object)
            return done(false, failedParse(), {});
        if (!servicelink::isAcceptable(a.string(QStringLiteral("data.url"))))
            return done(false, unsuccessful(a), {});
        done(true, {}, a.string(QStringLiteral("data.url")));
    });
}

void KDriveService::store(const QString& filename, HttpBody body, qint64 size,
                          const QString& noAnswer, StoredDone done) {
    const auto url = transferUrl(filename, size);
    if (!url)
        return done(false, noUrl(), {}, {});
    HttpRequest r("POST", *url);
    r.headers.set("Authorization", authorizationHeader());
    r.headers.set("Content-Type", "application/octet-stream");
    r.body = std::move(body);
    auto self = shared_from_this();
    std::weak_ptr<KDriveService> weak = self;
    ServiceCalls::Progress progress;
    if (m_progress)
        progress = [weak](qint64 sent, qint64 total) {
            auto s = weak.lock();
            return !s || s->m_progress(std::min(1.0, double(sent) / double(total)));
        };
    m_calls.send(
        std::move(r),
        [self, noAnswer, done](const ServiceAnswer& a) {
            if (!a.responded)
                return done(false, noAnswer, {}, {});
            if (a.status != 200)
                return done(
                    false,
                    QStringLiteral("kDrive API response was not successful: %1").arg(a.status), {},
                    {});
            if (!a.object)
                return done(false, QStringLiteral("Failed to parse kDrive API response."), {}, {});
            const QJsonValue id = jsonAt(*a.object, QStringLiteral("data.id"));
            // Only an integer counts: a string or a fraction is not a file id.
            if (!id.isDouble() || id.toDouble() != double(id.toInteger()))
                return done(false, unsuccessful(a), {}, {});
            const qint64 fileId = id.toInteger();
            self->createDownloadLink(
                fileId, [done, fileId](bool ok, const QString& message, const QString& link) {
                    if (!ok)
                        return done(false, message, {}, {});
                    done(true, {}, link, QString::number(fileId));
                });
        },
        progress);
}

void KDriveService::uploadFileWithFilename(const QString& filename, const QString& path,
                                           ServiceUploadCompletion completion) {
    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : 0;
    store(filename, HttpBody::fromFile(path), size, QStringLiteral("Failed to request kdrive API."),
          [completion](bool ok, const QString& message, const QString& url, const QString& id) {
              completion(ok, message, url, id);
          });
}

void KDriveService::testConnectionWithCompletion(TestCompletion completion) {
    QFile file(kTestResource);
    if (!file.open(QIODevice::ReadOnly))
        return completion(false, QStringLiteral("Failed to locate test file."), {});
    const QByteArray image = file.readAll();
    store(QStringLiteral("test-connection.png"), HttpBody::fromData(image), image.size(),
          failedRequest(),
          [completion](bool ok, const QString& message, const QString& url, const QString&) {
              completion(ok, message, url);
          });
}

void KDriveService::deleteFileWithPath(const QString& fileId, ResultCompletion completion) {
    if (!isDecimal(m_driveId) || !isDecimal(fileId))
        return completion(false, noUrl());
    HttpRequest r = request("DELETE", QStringLiteral("/files/%1?path=%1").arg(fileId));
    auto self = shared_from_this();
    m_calls.send(std::move(r), [self, completion](const ServiceAnswer& a) {
        if (!a.responded)
            return completion(false, failedRequest());
        if (a.status != 200)
            return completion(
                false, QStringLiteral("Unable to delete file from kDrive: HTTP %1").arg(a.status));
        if (!a.object)
            return completion(false, failedParse());
        if (a.string(QStringLiteral("result")) != QLatin1String("success"))
            return completion(false, unsuccessful(a));
        completion(true, {});
    });
}

} // namespace sv

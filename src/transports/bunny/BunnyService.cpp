#include "transports/bunny/BunnyService.h"

#include "platform/Crypto.h"
#include "platform/Dispatch.h"
#include "store/services/Digests.h"
#include "transports/ProviderHosts.h"
#include "upload/UploadNaming.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace sv {

namespace {

QStringList pieces(const QString& remotePath) {
    return remotePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString segment(const QString& piece) {
    return QString::fromLatin1(QUrl::toPercentEncoding(piece));
}

QString bodyText(const HttpResponse& response) {
    const QString text = QString::fromUtf8(response.body);
    return text.toUtf8() == response.body ? text : QString();
}

} // namespace

BunnyService::BunnyService(const QString& accessKey, const QString& storageZoneName,
                           const QString& region, const QString& pullZoneHost,
                           ProgressCallback progressCallback, HttpClient http)
    : m_accessKey(accessKey)
    , m_storageZoneName(storageZoneName)
    , m_region(region.contains(QLatin1Char('.')) ? region : storageHostForRegion(region))
    , m_pullZoneHost(pullZoneHost)
    , m_progressCallback(std::move(progressCallback))
    , m_http(std::move(http)) {}

QString BunnyService::storageHostForRegion(const QString& region) {
    const QString host = providerhosts::value(providerhosts::bunnyStorageHost());
    static const QList<QPair<QString, QString>> table{
        {QStringLiteral("UK"), QStringLiteral("uk")},
        {QStringLiteral("NY"), QStringLiteral("ny")},
        {QStringLiteral("LA"), QStringLiteral("la")},
        {QStringLiteral("SG"), QStringLiteral("sg")},
        {QStringLiteral("SE"), QStringLiteral("se")},
        {QStringLiteral("BR"), QStringLiteral("br")},
        {QStringLiteral("SA"), QStringLiteral("jh")},
        {QStringLiteral("SYD"), QStringLiteral("syd")},
    };
    const QString code = region.toUpper();
    for (const auto& [name, prefix] : table)
        if (code == name)
            return prefix + QLatin1Char('.') + host;
    return host;
}

std::optional<QString> BunnyService::storageURLForRemotePath(const QString& remotePath) const {
    const QUrl base(QStringLiteral("https://") + m_region, QUrl::StrictMode);
    if (m_region.isEmpty() || !base.isValid() || base.host().isEmpty() || !base.path().isEmpty())
        return std::nullopt;
    QString url = base.toString(QUrl::FullyEncoded) + QLatin1Char('/') + segment(m_storageZoneName);
    for (const QString& piece : pieces(remotePath))
        url += QLatin1Char('/') + segment(piece);
    return url;
}

std::optional<QString> BunnyService::publicURLForRemotePath(const QString& remotePath) const {
    QString host = m_pullZoneHost.trimmed();
    QString scheme = QStringLiteral("https");
    static const QRegularExpression schemePrefix(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*://"));
    const auto match = schemePrefix.match(host);
    if (match.hasMatch()) {
        if (match.captured(0).chopped(3).compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
            scheme = QStringLiteral("http");
        host = host.mid(match.capturedLength());
    }
    host = host.section(QLatin1Char('/'), 0, 0);
    while (host.startsWith(QLatin1Char('/')))
        host.remove(0, 1);
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(scheme);
    url.setAuthority(host);
    url.setPath(QLatin1Char('/') + pieces(remotePath).join(QLatin1Char('/')));
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

BunnyService::PutOutcome BunnyService::put(const QString& url, const QString& path,
                                           const QString& checksum, bool observeProgress) const {
    HttpRequest r("PUT", url);
    r.headers.add("AccessKey", m_accessKey.toUtf8());
    r.headers.add("Content-Type", "application/octet-stream");
    r.headers.add("Checksum", checksum.toLatin1());
    r.headers.add("Cache-Control", "no-cache");
    r.body = HttpBody::fromFile(path);
    if (observeProgress && m_progressCallback) {
        ProgressCallback progress = m_progressCallback;
        r.progress = [progress](const TransferProgress& p) {
            if (p.uploadTotal <= 0)
                return true;
            return progress(double(p.uploaded) / double(p.uploadTotal));
        };
    }
    HttpClientSettings settings = m_http.settings();
    settings.idleTimeoutSeconds = 300;
    auto response = HttpClient(settings).perform(r);
    if (!response)
        return {std::nullopt, response.error().message};
    return {*response, {}};
}

void BunnyService::testConnectionWithCompletion(ServiceTestCompletion completion) const {
    BunnyService self = *this;
    dispatch::global(dispatch::QoS::Low, [self, completion = std::move(completion)] {
        const QString resource = QStringLiteral(":/connection-test/test-connection.html");
        QFile file(resource);
        if (!file.exists())
            return completion(false, QStringLiteral("Failed to locate test file."), {});
        if (!file.open(QIODevice::ReadOnly))
            return completion(
                false, QStringLiteral("Unable to read test file: ") + file.errorString(), {});
        const QByteArray page = file.readAll();
        const QString remote =
            QStringLiteral("test-connection-%1.html").arg(genRandStringLength(5));
        const auto url = self.storageURLForRemotePath(remote);
        if (!url)
            return completion(
                false, QStringLiteral("Unable to build storage URL. Check the storage zone name."),
                {});
        HttpRequest r("PUT", *url);
        r.headers.add("AccessKey", self.m_accessKey.toUtf8());
        r.headers.add("Content-Type", "application/octet-stream");
        r.headers.add("Checksum",
                      crypto::digest(crypto::DigestAlgorithm::Sha256, page).toHex().toUpper());
        r.body = HttpBody::fromData(page);
        auto response = self.m_http.perform(r);
        if (!response)
            return completion(false,
                              QStringLiteral("Failed to connect to Bunny Storage: ") +
                                  response.error().message,
                              {});
        if (response->status == 201)
            return completion(true, {}, self.publicURLForRemotePath(remote).value_or(QString()));
        if (response->status == 401)
            return completion(
                false, QStringLiteral("Access denied. Make sure the access key is correct."), {});
        completion(false,
                   QStringLiteral("Bunny Storage returned an unexpected status: %1 %2")
                       .arg(response->status)
                       .arg(bodyText(*response)),
                   {});
    });
}

void BunnyService::uploadFileWithPath(const QString& path, const QString& remotePath,
                                      ServiceUploadCompletion completion) const {
    BunnyService self = *this;
    dispatch::global(dispatch::QoS::Low, [self, path, remotePath,
                                          completion = std::move(completion)] {
        if (!QFileInfo(path).isFile())
            return completion(false, QStringLiteral("File does not exist: ") + path, {}, {});
        const std::optional<QString> sum = fileSHA256HexDigest(path, 256 * 1024);
        if (!sum) {
            QFile probe(path);
            probe.open(QIODevice::ReadOnly);
            return completion(false,
                              QStringLiteral("Unable to read contents of file: %1 (%2)")
                                  .arg(probe.errorString(), path),
                              {}, {});
        }
        const QString remote = remotePath.isEmpty()
                                   ? UUIDString() + QLatin1Char('/') + QFileInfo(path).fileName()
                                   : remotePath;
        const auto url = self.storageURLForRemotePath(remote);
        if (!url)
            return completion(false, QStringLiteral("Unable to build upload URL for: ") + remote,
                              {}, {});
        const PutOutcome outcome = self.put(*url, path, sum->toUpper(), true);
        if (!outcome.response)
            return completion(false,
                              QStringLiteral("Failed to upload to Bunny Storage: ") +
                                  outcome.transportError,
                              {}, {});
        const HttpResponse& response = *outcome.response;
        if (response.status == 201)
            return completion(true, {}, self.publicURLForRemotePath(remote).value_or(QString()),
                              *url);
        completion(false,
                   QStringLiteral("Failed to upload to Bunny Storage: %1 %2")
                       .arg(response.status)
                       .arg(bodyText(response)),
                   {}, {});
    });
}

void BunnyService::deleteFileWithRemotePath(const QString& remotePath,
                                            ServiceResultCompletion completion) const {
    BunnyService self = *this;
    dispatch::global(dispatch::QoS::Low, [self, remotePath, completion = std::move(completion)] {
        // A path without any piece would address the zone itself: never deleted from here.
        const auto url =
            pieces(remotePath).isEmpty() ? std::nullopt : self.storageURLForRemotePath(remotePath);
        if (!url)
            return completion(false,
                              QStringLiteral("Unable to build delete URL for: ") + remotePath);
        HttpRequest r("DELETE", *url);
        r.headers.add("AccessKey", self.m_accessKey.toUtf8());
        auto response = self.m_http.perform(r);
        if (!response)
            return completion(false, QStringLiteral("Failed to delete from Bunny Storage: ") +
                                         response.error().message);
        if (response->status == 200)
            return completion(true, {});
        completion(
            false,
            QStringLiteral("Bunny Storage returned status %1 on delete.").arg(response->status));
    });
}

} // namespace sv

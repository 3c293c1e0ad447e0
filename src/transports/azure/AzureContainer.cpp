#include "transports/azure/AzureContainer.h"

#include "transports/azure/AzureSharedKey.h"

#include <QUrl>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace sv {

namespace {

const char* const kVersion = "2020-02-10";

Error azureError(int status, const QString& message, const QString& storeMessage = {}) {
    return makeError(AzureContainer::kErrorDomain, status, message,
                     {{QStringLiteral("Message"), storeMessage}});
}

// The store's message of an error answer, without the request id and time lines it appends.
QString storeMessage(const HttpResponse& response) {
    const auto error = response.xmlError();
    if (!error)
        return {};
    return error->message.section(QLatin1Char('\n'), 0, 0).trimmed();
}

Error answerError(const HttpResponse& response, const char* what) {
    const QString message = storeMessage(response);
    if (!message.isEmpty())
        return azureError(response.status, message, message);
    return azureError(response.status, QStringLiteral("The Blob service refused to %1 (HTTP %2).")
                                           .arg(QLatin1String(what))
                                           .arg(response.status));
}

// Codes of a signature that is valid but lacks a right the probe needs.
bool isMissingRightOnly(const HttpResponse& response) {
    if (response.status != 403)
        return false;
    const auto error = response.xmlError();
    return error && (error->code == QLatin1String("AuthorizationPermissionMismatch") ||
                     error->code == QLatin1String("AuthorizationResourceTypeMismatch") ||
                     error->code == QLatin1String("AuthorizationServiceMismatch"));
}

} // namespace

Result<AzureContainer> AzureContainer::open(const QString& addressWithToken, HttpClient client) {
    const qsizetype question = addressWithToken.indexOf(QLatin1Char('?'));
    QString base = question < 0 ? addressWithToken : addressWithToken.left(question);
    const QString token = question < 0 ? QString() : addressWithToken.mid(question + 1);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const QString path = url.path();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || path.size() < 2 ||
        url.hasFragment() || !url.userInfo().isEmpty())
        return azureError(0, QStringLiteral("The address of the Azure container is not valid. "
                                            "Check the storage account and container names."));
    AzureContainer container;
    container.m_client = std::move(client);
    container.m_base = base;
    container.m_token = token;
    return container;
}

Status AzureContainer::useSharedKey(const QString& account, const QString& base64Key) {
    const QByteArray key = QByteArray::fromBase64(base64Key.toLatin1());
    if (account.isEmpty() || key.isEmpty())
        return azureError(0, QStringLiteral("An account name and its key are needed."));
    m_account = account;
    m_key = key;
    m_token.clear();
    return {};
}

QString AzureContainer::blobAddress(const QString& name) const {
    return m_base + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral("/")));
}

QString AzureContainer::primaryPath() const {
    return QUrl(m_base).path(QUrl::FullyEncoded);
}

HttpRequest AzureContainer::request(const QByteArray& method, const QString& name,
                                    const QString& query, HttpBody body) const {
    QString url = name.isEmpty() ? m_base : blobAddress(name);
    QStringList parts;
    if (!query.isEmpty())
        parts << query;
    if (!m_token.isEmpty())
        parts << m_token;
    if (!parts.isEmpty())
        url += QLatin1Char('?') + parts.join(QLatin1Char('&'));
    HttpRequest r(method, url, {{"x-ms-version", kVersion}}, std::move(body));
    return r;
}

Result<HttpResponse> AzureContainer::send(HttpRequest r, const char* what) const {
    if (!m_key.isEmpty()) {
        const auto length = r.body.contentLength();
        AzureSharedKey::sign(r, m_account, m_key, length ? qMax<qint64>(*length, 0) : 0);
    }
    auto response = m_client.perform(r);
    if (!response) {
        const Error& e = response.error();
        return makeError(
            kErrorDomain, 0, QStringLiteral("Could not %1: %2").arg(QLatin1String(what), e.message),
            {{QStringLiteral("Message"), QString()}, {QStringLiteral("transportCode"), e.code}});
    }
    return response;
}

Status AzureContainer::check() const {
    auto response =
        send(request("GET", {}, QStringLiteral("restype=container&comp=list&maxresults=1")),
             "reach the container");
    if (!response)
        return response.error();
    if (response->isSuccess() || isMissingRightOnly(*response))
        return {};
    return answerError(*response, "open the container");
}

Status AzureContainer::create() const {
    HttpRequest r = request("PUT", {}, QStringLiteral("restype=container"));
    auto response = send(std::move(r), "create the container");
    if (!response)
        return response.error();
    if (response->status == 201 || response->status == 409)
        return {};
    return answerError(*response, "create the container");
}

Result<HttpResponse> AzureContainer::download(const QString& name,
                                              const QString& downloadPath) const {
    HttpRequest r = request("GET", name, {});
    r.downloadPath = downloadPath;
    auto response = send(std::move(r), "download the blob");
    if (!response)
        return response.error();
    if (!response->isSuccess())
        return answerError(*response, "send the blob");
    return response;
}

Status AzureContainer::remove(const QString& name) const {
    auto response = send(request("DELETE", name, {}), "delete the blob");
    if (!response)
        return response.error();
    if (response->status == 202 || response->status == 200)
        return {};
    return answerError(*response, "delete the blob");
}

Status AzureContainer::setContentType(const QString& name, const QString& contentType) const {
    HttpRequest r = request("PUT", name, QStringLiteral("comp=properties"));
    r.headers.add("x-ms-blob-content-type", contentType.toUtf8());
    auto response = send(std::move(r), "update the blob's properties");
    if (!response)
        return response.error();
    if (response->status == 200)
        return {};
    return answerError(*response, "update the blob's properties");
}

QByteArray AzureContainer::blockId(qint64 index) {
    return (QByteArray("block-") + QByteArray::number(index).rightJustified(8, '0')).toBase64();
}

QByteArray AzureContainer::blockListBody(qint64 count) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><BlockList>";
    for (qint64 i = 0; i < count; ++i)
        xml += "<Latest>" + blockId(i) + "</Latest>";
    return xml + "</BlockList>";
}

Status AzureContainer::uploadBlob(const QString& name, const QString& path,
                                  const QString& contentType, const Progress& progress,
                                  const CancelToken& cancel) const {
    auto size = HttpBody::fileRangeLength(path, 0, -1);
    if (!size)
        return azureError(0, size.error().message);
    if (*size <= m_transfer.singleRequestLimit)
        return putBlob(name, path, contentType, progress, cancel);
    return putBlocks(name, path, *size, contentType, progress, cancel);
}

Status AzureContainer::putBlob(const QString& name, const QString& path, const QString& contentType,
                               const Progress& progress, const CancelToken& cancel) const {
    if (progress && !progress(1, 0))
        return azureError(0, QStringLiteral("The transfer was cancelled."));
    HttpRequest r = request("PUT", name, {}, HttpBody::fromFile(path));
    r.headers.add("x-ms-blob-type", "BlockBlob");
    r.headers.add("x-ms-blob-content-type", contentType.toUtf8());
    r.cancel = cancel;
    auto response = send(std::move(r), "upload the blob");
    if (!response)
        return response.error();
    if (response->status != 201)
        return answerError(*response, "store the blob");
    if (progress)
        progress(1, 1);
    return {};
}

Status AzureContainer::putBlocks(const QString& name, const QString& path, qint64 size,
                                 const QString& contentType, const Progress& progress,
                                 const CancelToken& cancel) const {
    const qint64 blockSize = qMax<qint64>(m_transfer.blockSize, 1);
    const qint64 count = (size + blockSize - 1) / blockSize;
    const int workers = int(std::clamp<qint64>(m_transfer.concurrency, 1, count));
    std::atomic<qint64> next{0};
    std::mutex mutex;
    qint64 done = 0;
    std::optional<Error> failure;
    // One token for every block in flight: a failure or a cancel stops the others too.
    const CancelToken stop;

    if (progress && !progress(count, 0))
        return azureError(0, QStringLiteral("The transfer was cancelled."));
    auto work = [&] {
        for (qint64 i = next++; i < count && !stop.isCancelled(); i = next++) {
            const qint64 offset = i * blockSize;
            HttpRequest r =
                request("PUT", name,
                        QStringLiteral("comp=block&blockid=%1")
                            .arg(QString::fromLatin1(
                                QUrl::toPercentEncoding(QString::fromLatin1(blockId(i))))),
                        HttpBody::fromFile(path, offset, qMin(blockSize, size - offset)));
            r.cancel = stop;
            r.progress = [&cancel, &stop](const TransferProgress&) {
                if (cancel.isCancelled())
                    stop.cancel();
                return !stop.isCancelled();
            };
            auto response = send(std::move(r), "upload a block of the blob");
            std::lock_guard lock(mutex);
            if (!response || response->status != 201) {
                if (!failure)
                    failure = response ? answerError(*response, "store a block of the blob")
                                       : response.error();
                stop.cancel();
                return;
            }
            ++done;
            if (progress && !progress(count, done)) {
                failure = azureError(0, QStringLiteral("The transfer was cancelled."));
                stop.cancel();
                return;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < workers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    if (failure)
        return *failure;
    if (cancel.isCancelled())
        return azureError(0, QStringLiteral("The transfer was cancelled."));

    HttpRequest r = request("PUT", name, QStringLiteral("comp=blocklist"),
                            HttpBody::fromData(blockListBody(count)));
    r.headers.add("Content-Type", "application/xml");
    r.headers.add("x-ms-blob-content-type", contentType.toUtf8());
    r.cancel = cancel;
    auto response = send(std::move(r), "commit the blob");
    if (!response)
        return response.error();
    if (response->status != 201)
        return answerError(*response, "commit the blob");
    return {};
}

} // namespace sv

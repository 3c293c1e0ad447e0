#include "providers/hosts/HorizonClient.h"

#include "platform/MimeTypes.h"
#include "platform/MultipartWriter.h"
#include "providers/hosts/HorizonAnswers.h"
#include "providers/hosts/ImageHostAddresses.h"

#include <QFileInfo>
#include <algorithm>

namespace sv {

using namespace horizonanswers;

struct HorizonClient::Chain {
    QString path, name, mimeType;
    qint64 size = 0;
    ServiceUploadCompletion completion;
    QString sessionId, fileLink, deleteLink;

    void fail(const QString& message) const { completion(false, message, {}, {}); }
};

namespace {

HttpClientSettings horizonSettings() {
    HttpClientSettings s = HttpClientSettings::defaults();
    s.idleTimeoutSeconds = 300;
    return s;
}

} // namespace

HorizonClient::HorizonClient(QString apiKey, ServiceProgressCallback progress)
    : m_apiKey(std::move(apiKey))
    , m_progress(std::move(progress))
    , m_client(horizonSettings()) {}

HttpRequest HorizonClient::request(const QByteArray& method, const QString& pathAndQuery) const {
    HttpRequest r(method, hostaddresses::value(hostaddresses::horizonApi()) + pathAndQuery);
    r.headers.set("Authorization", "Bearer " + m_apiKey.toUtf8());
    r.redirects = RedirectPolicy::Never;
    return r;
}

void HorizonClient::send(HttpRequest request, bool observeProgress,
                         std::function<void(const Result<HttpResponse>&)> handler) {
    request.cancel = m_cancel;
    if (observeProgress && m_progress) {
        std::weak_ptr<HorizonClient> weak = weak_from_this();
        request.progress = [weak](const TransferProgress& p) {
            auto self = weak.lock();
            if (!self || p.uploadTotal <= 0 || p.uploaded <= 0)
                return true;
            const double f = double(p.uploaded) / double(p.uploadTotal);
            const qint64 total = self->m_totalChunks.load();
            double value = f;
            if (total > 0)
                value = std::min(1.0, double(self->m_currentChunk.load() - 1) / double(total) +
                                          f / double(total));
            if (!self->m_progress(value))
                self->m_cancel.cancel();
            return true;
        };
    }
    auto self = shared_from_this(); // the chain keeps the client until it ends
    m_client.performAsync(std::move(request),
                          [self, handler](Result<HttpResponse> r) { handler(r); });
}

void HorizonClient::uploadFileWithPath(const QString& path, ServiceUploadCompletion completion) {
    const QFileInfo file(path);
    if (!file.exists())
        return completion(false, QStringLiteral("File does not exist: ") + path, {}, {});
    if (!file.isReadable() || !file.isFile())
        return completion(false, QStringLiteral("Unable to get information of file: ") + path, {},
                          {});
    auto chain = std::make_shared<Chain>();
    chain->path = path;
    chain->name = file.fileName();
    chain->mimeType = mime::mimeTypeForPath(path);
    chain->size = file.size();
    chain->completion = std::move(completion);
    if (chain->size <= kSingleRequestLimit)
        single(chain);
    else
        startChunked(chain);
}

void HorizonClient::single(const std::shared_ptr<Chain>& chain) {
    MultipartWriter form(MultipartWriter::generateUuidBoundary(),
                         MultipartWriter::Layout::LeadingBreak);
    form.addFile(QStringLiteral("file"), chain->path, chain->name, chain->mimeType);
    auto body = form.body();
    if (!body)
        return chain->fail(QStringLiteral("Unable to read contents of file: ") +
                           body.error().message);
    HttpRequest r = request("POST", QStringLiteral("/upload"));
    r.headers.set("Content-Type", form.contentType());
    r.body = std::move(*body);
    send(std::move(r), true, [chain](const Result<HttpResponse>& response) {
        const Answer a = readAnswer(response);
        if (const auto failure = uploadFailure(a, response, false))
            return chain->fail(*failure);
        const QString fileLink = a.dataString(QStringLiteral("fileLink"));
        const QString deleteLink = a.dataString(QStringLiteral("deleteLink"));
        if (const auto failure = linksFailure(fileLink, deleteLink))
            return chain->fail(*failure);
        chain->completion(true, {}, fileLink, deleteLink);
    });
}

void HorizonClient::startChunked(const std::shared_ptr<Chain>& chain) {
    m_totalChunks = (chain->size + kChunkSize - 1) / kChunkSize;
    m_currentChunk = 1;
    MultipartWriter form(MultipartWriter::generateUuidBoundary(),
                         MultipartWriter::Layout::LeadingBreak);
    form.addFile(QStringLiteral("file"), chain->path, chain->name, chain->mimeType, 0, kChunkSize);
    auto body = form.body();
    if (!body)
        return chain->fail(QStringLiteral("Failed to read file data from file: ") + chain->path);
    HttpRequest r = request("POST", QStringLiteral("/upload?chunked=true"));
    r.headers.set("Content-Type", form.contentType());
    r.body = std::move(*body);
    auto self = shared_from_this();
    send(std::move(r), true, [self, chain](const Result<HttpResponse>& response) {
        const Answer a = readAnswer(response);
        if (const auto failure = uploadFailure(a, response, false))
            return chain->fail(*failure);
        chain->fileLink = a.dataString(QStringLiteral("fileLink"));
        chain->deleteLink = a.dataString(QStringLiteral("deleteLink"));
        chain->sessionId = a.dataString(QStringLiteral("sessionId"));
        if (chain->fileLink.isEmpty() || chain->deleteLink.isEmpty() || chain->sessionId.isEmpty())
            return chain->fail(QStringLiteral(
                "Failed to upload to Horizon: fileLink, deleteLink or sessionId missing"));
        if (const auto failure = linksFailure(chain->fileLink, chain->deleteLink))
            return chain->fail(*failure);
        self->uploadChunk(chain, 2, kChunkSize);
    });
}

void HorizonClient::uploadChunk(const std::shared_ptr<Chain>& chain, qint64 chunkNumber,
                                qint64 offset) {
    m_currentChunk = chunkNumber;
    if (offset >= chain->size)
        return finish(chain);
    MultipartWriter form(MultipartWriter::generateUuidBoundary(),
                         MultipartWriter::Layout::LeadingBreak);
    form.addFile(QStringLiteral("chunk"), chain->path, chain->name, chain->mimeType, offset,
                 std::min(kChunkSize, chain->size - offset));
    form.addField(QStringLiteral("sessionID"), chain->sessionId);
    form.addField(QStringLiteral("chunkNumber"), QString::number(chunkNumber));
    // A range past the end (the file shrank) is refused here: no request repeats an offset.
    auto body = form.body();
    if (!body)
        return chain->fail(QStringLiteral("Failed to read file data from file: ") + chain->path);
    HttpRequest r = request("POST", QStringLiteral("/chunk"));
    r.headers.set("Content-Type", form.contentType());
    r.body = std::move(*body);
    auto self = shared_from_this();
    send(std::move(r), true,
         [self, chain, chunkNumber, offset](const Result<HttpResponse>& response) {
             const Answer a = readAnswer(response);
             if (const auto failure = uploadFailure(a, response, true))
                 return chain->fail(*failure);
             self->uploadChunk(chain, chunkNumber + 1, offset + kChunkSize);
         });
}

void HorizonClient::finish(const std::shared_ptr<Chain>& chain) {
    const QString pathAndQuery = QStringLiteral("/finish?session_id=") + chain->sessionId;
    HttpRequest r = request("POST", pathAndQuery);
    if (!formsAddress(r.url))
        return chain->fail(
            QStringLiteral(
                "Failed to upload to Horizon: the session id \"%1\" does not form an address")
                .arg(chain->sessionId.simplified()));
    send(std::move(r), false, [chain](const Result<HttpResponse>& response) {
        const Answer a = readAnswer(response);
        if (const auto failure = uploadFailure(a, response, true))
            return chain->fail(*failure);
        chain->completion(true, {}, chain->fileLink, chain->deleteLink);
    });
}

void HorizonClient::testConnectionWithCompletion(
    std::function<void(bool, const QString&)> completion) {
    send(request("GET", QStringLiteral("/auth/upload_key")), false,
         [completion](const Result<HttpResponse>& response) {
             const Answer a = readAnswer(response);
             if (!a.responded)
                 return completion(false, QStringLiteral("Failed to request Horizon API."));
             if (a.status != 200)
                 return completion(false,
                                   QStringLiteral("Response was not successful: %1").arg(a.status));
             if (!a.isObject)
                 return completion(false, QStringLiteral("Failed to parse response."));
             if (a.success)
                 return completion(true, QString());
             completion(false,
                        QStringLiteral("Response was not successful: ") +
                            (a.message.isNull() ? QStringLiteral("Unknown error") : a.message));
         });
}

void HorizonClient::deleteFileWithUrl(const QString& deleteLink,
                                      std::function<void(bool)> completion) {
    if (!formsAddress(deleteLink) || !(deleteLink.startsWith(QLatin1String("https://")) ||
                                       deleteLink.startsWith(QLatin1String("http://"))))
        return completion(false);
    HttpRequest r("GET", deleteLink);
    HttpClient(horizonSettings())
        .performAsync(std::move(r), [completion](Result<HttpResponse> response) {
            const Answer a = readAnswer(response);
            completion(a.responded && a.status == 200 && a.isObject && a.success);
        });
}

} // namespace sv

#pragma once

// The Horizon image host's API: the upload-key check, the upload of one file (up to
// 78,643,200 bytes in one request, larger ones as an upload session of 10,485,760-byte chunks:
// a start request carrying the first chunk, one request per further chunk, a finish request),
// and the deletion through the delete link the host gave. Every request but the deletion
// carries "Authorization: Bearer <upload key>"; bodies are streamed from the file, so at most
// a read buffer of it is in memory.
//
// Failures end the upload once, through the completion, with the host's texts ("Failed to
// upload to Horizon: …"). A chunk that can no longer be read (the file shrank), or a session id
// that does not form an address, ends the upload with an error instead of repeating a request.

#include "platform/CancelToken.h"
#include "platform/HttpClient.h"
#include "upload/dispatch/ProviderClients.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace sv {

class HorizonClient final : public HorizonService,
                            public std::enable_shared_from_this<HorizonClient> {
public:
    static constexpr qint64 kSingleRequestLimit = 78643200; // inclusive
    static constexpr qint64 kChunkSize = 10485760;

    HorizonClient(QString apiKey, ServiceProgressCallback progress);

    void uploadFileWithPath(const QString& path, ServiceUploadCompletion completion) override;
    // (success, the failure text)
    void testConnectionWithCompletion(std::function<void(bool, const QString&)> completion);
    static void deleteFileWithUrl(const QString& deleteLink, std::function<void(bool)> completion);

private:
    struct Chain; // what every step of one upload carries
    HttpRequest request(const QByteArray& method, const QString& pathAndQuery) const;
    void send(HttpRequest request, bool observeProgress,
              std::function<void(const Result<HttpResponse>&)> handler);
    void single(const std::shared_ptr<Chain>& chain);
    void startChunked(const std::shared_ptr<Chain>& chain);
    void uploadChunk(const std::shared_ptr<Chain>& chain, qint64 chunkNumber, qint64 offset);
    void finish(const std::shared_ptr<Chain>& chain);

    QString m_apiKey;
    ServiceProgressCallback m_progress;
    HttpClient m_client;
    CancelToken m_cancel;
    std::atomic<qint64> m_totalChunks{0};
    std::atomic<qint64> m_currentChunk{0};
};

} // namespace sv

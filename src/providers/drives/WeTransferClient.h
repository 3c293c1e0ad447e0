#pragma once

// Our client of the WeTransfer transfer API (version 2): authorize with the user's API key,
// create a transfer announcing one file, send the file part by part (each part to the upload
// address the API hands out for it, streamed from disk at its offset), mark
// the file complete and finalise the transfer, whose `url` is the download link.
//
// Every API call carries `x-api-key`; all but authorize the bearer token (without one, nothing
// is sent and the call ends with the application's error -1 "No WeTransfer token available.").
// An API status above 299 is the application's error with the status as code and the body's
// `message` as text. A part counts only when the storage answered 2xx with an empty body;
// anything else is "Failed to upload due to unknown reasons" with the status as code, and the
// loop stops without upload-complete or finalise. A chunk size of 0 or less, or a part that
// can no longer be read in full (the file shrank), ends the upload as a failure.
//
// Every operation ends once through its completion, on the HTTP client's queue.

#include "platform/Error.h"
#include "providers/drives/ServiceCalls.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class WeTransferClient : public std::enable_shared_from_this<WeTransferClient> {
public:
    using Failure = std::optional<Error>;
    struct Transfer {
        QString transferId, fileId;
        qint64 chunkSize = 0, partNumbers = 0;
    };

    explicit WeTransferClient(QString apiKey);

    void authorize(std::function<void(const Failure&)> completion);
    void createTransferWithFile(const QString& name, qint64 size,
                                std::function<void(const Failure&, const Transfer&)> completion);
    // The part loop, upload-complete and finalise: the link.
    void uploadWithPath(const QString& path, qint64 fileSize, const Transfer& transfer,
                        std::function<void(const Failure&, const QString& link)> completion);

    void setProgressCallback(std::function<void(double fraction)> progress);
    void cancelAllOperations() { m_calls.cancelAll(); }
    const QString& token() const { return m_token; }

private:
    struct PartRun;
    HttpRequest api(const QByteArray& method, const QString& path, bool withToken) const;
    bool refuseWithoutToken(const std::function<void(const Failure&)>& fail) const;
    void nextPart(const std::shared_ptr<PartRun>& run);
    void complete(const std::shared_ptr<PartRun>& run);
    void finalise(const std::shared_ptr<PartRun>& run);

    QString m_apiKey;
    QString m_token;
    ServiceCalls m_calls;
    std::function<void(double)> m_progress;
    std::atomic<qint64> m_totalUploadSize{0};
    std::atomic<qint64> m_actualUploadSize{0};
};

} // namespace sv

#pragma once

// A client of one Blob service container, on HttpClient. It is opened from the container's
// address with its shared-access signature appended (the form a connection keeps), or given an
// account key for Shared Key requests. Blobs are block blobs: a file up to the single-request
// limit goes in one Put Blob, a larger one in blocks sent several at a time (each block read
// from the file while it is sent, never the whole file in memory) and committed with its
// block list. Progress is reported per block, as (blocks expected, blocks uploaded).
//
// Failures are Errors of the domain kErrorDomain: the code is the HTTP status (0 for a
// transfer failure) and the message the store's <Message> (its first line) or the transfer's
// text; the store's message alone is under info "Message". The token never appears in an
// error, and addresses in errors and logs are given without it.

#include "platform/CancelToken.h"
#include "platform/Error.h"
#include "platform/HttpClient.h"

#include <QString>
#include <functional>

namespace sv {

struct AzureTransferSettings {
    qint64 blockSize = 4LL * 1024 * 1024;
    qint64 singleRequestLimit = 4LL * 1024 * 1024; // larger files go in blocks
    int concurrency = 4;                           // blocks in flight at once
};

class AzureContainer {
public:
    static inline const QString kErrorDomain = QStringLiteral("AzureBlob");

    // Returns false to cancel the transfer.
    using Progress = std::function<bool(qint64 chunksExpected, qint64 chunksUploaded)>;

    // The container address with its token ("https://acct.blob…/container?sv=…&sig=…"); an
    // address that is no http or https address of a container fails.
    static Result<AzureContainer> open(const QString& addressWithToken,
                                       HttpClient client = HttpClient());

    // Sign requests with Shared Key instead of a token (the key Base64 as the portal shows it).
    Status useSharedKey(const QString& account, const QString& base64Key);
    void setTransferSettings(const AzureTransferSettings& settings) { m_transfer = settings; }

    // The container's address without the token.
    QString primaryAddress() const { return m_base; }
    // The address of a blob: the primary address, "/" and the name percent-encoded per path
    // segment ("/" kept).
    QString blobAddress(const QString& name) const;
    // The path part of the primary address ("/container", or "/account/container" for
    // path-style endpoints).
    QString primaryPath() const;

    // Asks the service for the container: its absence or a refused signature fails; a token
    // that is only missing the read right (a write-only token) passes.
    Status check() const;
    // Creates the container (201, or 409 when it exists already).
    Status create() const;
    Status uploadBlob(const QString& name, const QString& path, const QString& contentType,
                      const Progress& progress = {}, const CancelToken& cancel = {}) const;
    // GET of a blob into `downloadPath`; the response carries its properties.
    Result<HttpResponse> download(const QString& name, const QString& downloadPath) const;
    Status remove(const QString& name) const;
    // Sets a stored blob's content type (its properties).
    Status setContentType(const QString& name, const QString& contentType) const;

    // The block ID of block `index` (Base64 of a fixed-length text).
    static QByteArray blockId(qint64 index);
    // The Put Block List body for `count` blocks.
    static QByteArray blockListBody(qint64 count);

private:
    AzureContainer() = default;

    HttpRequest request(const QByteArray& method, const QString& name, const QString& query,
                        HttpBody body = {}) const;
    Result<HttpResponse> send(HttpRequest request, const char* what) const;
    Status putBlob(const QString& name, const QString& path, const QString& contentType,
                   const Progress& progress, const CancelToken& cancel) const;
    Status putBlocks(const QString& name, const QString& path, qint64 size,
                     const QString& contentType, const Progress& progress,
                     const CancelToken& cancel) const;

    HttpClient m_client;
    QString m_base;  // scheme://host[:port]/[account/]container
    QString m_token; // "sv=…" without "?"; empty with Shared Key
    QString m_account;
    QByteArray m_key;
    AzureTransferSettings m_transfer;
};

} // namespace sv

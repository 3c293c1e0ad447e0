#pragma once

// A small Backblaze B2 (native API v1) on a FakeHttpServer: account authorization, upload
// tickets, single uploads, large files in parts and deletions, with every request checked
// against the published interface (the account, upload and part tokens each where they belong,
// file names escaped, SHA-1 digests of bodies and parts, the part digests of the finish). What
// it finds wrong is listed in problems(); what it stored can be read back.

#include "fakes/FakeHttpServer.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <mutex>

namespace sv::test {

class FakeB2 {
public:
    struct StoredFile {
        QString fileId;
        QString fileName;
        QString contentType;
        QByteArray bytes;
    };

    // Routes `server` (started already) for the given account, key and bucket.
    FakeB2(FakeHttpServer& server, QString accountId, QString applicationKey, QString bucketId,
           qint64 recommendedPartSize);

    QString apiUrl() const { return m_server.baseUrl(); }
    QString downloadUrl() const { return m_server.url(QStringLiteral("/dl")); }

    // The calls in the order they came: "authorize", "get_upload_url", "upload_file",
    // "start_large_file", "get_upload_part_url", "upload_part", "finish_large_file",
    // "delete_file_version".
    QStringList calls() const;
    int count(const QString& call) const;
    QStringList problems() const;
    std::optional<StoredFile> file(const QString& fileName) const;

    // The next answer to `call` (one of the names above) is this one instead.
    void answerNext(const QString& call, FakeHttpResponse response);
    // Uploads answer without a file ID this many times (as a B2 whose upload URL went stale).
    void answerUploadsWithoutFileId(int times, int status = 401);
    // The next `times` parts get no answer for `delayMs` (a stalled transfer).
    void stallParts(int times, int delayMs);

private:
    FakeHttpResponse handle(const QString& call, const FakeHttpRequest& request);
    FakeHttpResponse authorize(const FakeHttpRequest& request);
    FakeHttpResponse getUploadUrl(const FakeHttpRequest& request);
    FakeHttpResponse uploadFile(const FakeHttpRequest& request);
    FakeHttpResponse startLargeFile(const FakeHttpRequest& request);
    FakeHttpResponse getUploadPartUrl(const FakeHttpRequest& request);
    FakeHttpResponse uploadPart(const FakeHttpRequest& request);
    FakeHttpResponse finishLargeFile(const FakeHttpRequest& request);
    FakeHttpResponse deleteFileVersion(const FakeHttpRequest& request);
    bool expectToken(const FakeHttpRequest& request, const QStringList& tokens, const char* what);
    void problem(const QString& text);

    FakeHttpServer& m_server;
    QString m_accountId, m_key, m_bucketId;
    qint64 m_partSize;
    mutable std::mutex m_mutex;
    QStringList m_calls, m_problems;
    QStringList m_uploadTokens, m_partTokens;
    QHash<QString, StoredFile> m_files; // by name
    struct Large {
        QString fileName, contentType;
        QMap<int, QByteArray> parts;
        QMap<int, QString> digests;
        QString token;
    };
    QHash<QString, Large> m_large; // by file ID
    QHash<QString, FakeHttpResponse> m_next;
    int m_withoutFileId = 0, m_withoutFileIdStatus = 401;
    int m_stalledParts = 0, m_stallMs = 0;
    int m_serial = 0;
};

} // namespace sv::test

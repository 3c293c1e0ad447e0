#pragma once

// The WeTransfer transfer API 2 on a FakeHttpServer (routes under "/v2"): authorize with one
// API key, a one-file transfer split into parts of a chosen chunk size, part addresses that are
// presigned PUT addresses of a real S3 peer (signed by tests/peers/presign-put.js with the
// AWS SDK's signer), upload-complete (which fetches the parts back from the peer and checks
// that every part arrived, in order), and finalise with the download link. Every call but
// authorize needs the bearer token and the API key. A part can be sent to the fake itself
// instead, to be answered as a test wants (a 500 without body, a 200 with one). Steps:
// "authorize", "transfers", "upload-url", "upload-complete", "finalize", "part" (only for
// parts sent to the fake).

#include "fakes/FakeService.h"

#include <QList>

namespace sv::test {

class FakeWeTransfer : public FakeService {
public:
    struct Storage {
        QString endpoint, region, accessKey, secretKey, bucket;
    };

    FakeWeTransfer(FakeHttpServer& server, QString apiKey, Storage storage);

    void setChunkSize(qint64 bytes);
    // Part `number` goes to the fake, which answers it with `response`.
    void answerPart(int number, FakeHttpResponse response);
    QString link() const { return QStringLiteral("https://we.tl/t-fake12345"); }

    QList<int> partNumbersAsked() const;
    // What upload-complete found in the storage: the parts' sizes and the SHA-256 (hex) of
    // their bytes joined.
    QList<qint64> storedPartSizes() const;
    QByteArray storedSha256() const;

private:
    FakeHttpResponse authorize(const FakeHttpRequest& r);
    FakeHttpResponse transfers(const FakeHttpRequest& r);
    FakeHttpResponse uploadUrl(const FakeHttpRequest& r);
    FakeHttpResponse complete(const FakeHttpRequest& r);
    FakeHttpResponse finalize(const FakeHttpRequest& r);
    bool authorized(const FakeHttpRequest& r);
    QString presign(const QString& key);
    QString partKey(int number) const;

    FakeHttpServer& m_server;
    QString m_apiKey;
    Storage m_storage;
    qint64 m_chunkSize = 5 * 1024 * 1024;
    qint64 m_parts = 0;
    QList<int> m_asked;
    QHash<int, FakeHttpResponse> m_partAnswers;
    QList<qint64> m_storedSizes;
    QByteArray m_storedSha256;
    int m_transfer = 0;
};

} // namespace sv::test

#pragma once

// A small Bunny Storage on a FakeHttpServer (TLS, as the service is only reached over https):
// PUT and DELETE under /<zone>/…, each checked for the zone's AccessKey, and uploads for their
// SHA-256 Checksum (64 upper-case hex digits) and octet-stream content type. Stored files can
// be read back; what it finds wrong is listed in problems().

#include "fakes/FakeHttpServer.h"

#include <QHash>
#include <QStringList>
#include <mutex>

namespace sv::test {

class FakeBunnyStorage {
public:
    FakeBunnyStorage(FakeHttpServer& server, QString zone, QString accessKey);

    std::optional<QByteArray> file(const QString& path) const; // path inside the zone, decoded
    QStringList problems() const;
    QStringList requests() const; // "PUT path" / "DELETE path", in order
    // The next request of `method` is answered with this status and body.
    void answerNext(const QByteArray& method, int status, QByteArray body);

private:
    FakeHttpResponse handle(const FakeHttpRequest& request);

    FakeHttpServer& m_server;
    QString m_zone, m_key;
    mutable std::mutex m_mutex;
    QHash<QString, QByteArray> m_files;
    QStringList m_problems, m_requests;
    QHash<QByteArray, QPair<int, QByteArray>> m_next;
};

} // namespace sv::test

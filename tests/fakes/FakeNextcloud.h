#pragma once

// A small Nextcloud on a FakeHttpServer: the user's files area over WebDAV
// (/remote.php/dav/files/<user>/…: PUT, DELETE), the v1 chunked-uploads area
// (/remote.php/dav/uploads/<user>/<directory>: MKCOL, PUT of chunks, DELETE, MOVE of
// "<directory>/.file" with a Destination header, which assembles the chunks into the files
// area) and the OCS share interface (POST /ocs/v2.php/apps/files_sharing/api/v1/shares). Every
// request must carry Basic authentication of the user, or it is answered 401.
//
// It checks what it receives: chunk names ("%015llu-%015llu", the last byte not before the
// first, the length matching the body), their contiguity from byte 0 on MOVE, the share's
// OCS-APIRequest header and form content type. What it finds wrong is listed in problems();
// every request is logged as "METHOD path" (decoded) in order.

#include "fakes/FakeHttpServer.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <mutex>

namespace sv::test {

class FakeNextcloud {
public:
    FakeNextcloud(FakeHttpServer& server, QString user, QString password);

    // A file of the files area by its path below the user's area ("A/B/x.png"), decoded.
    std::optional<QByteArray> file(const QString& path) const;
    QStringList files() const;
    QStringList uploadDirectories() const;
    QStringList problems() const;
    QStringList log() const;
    // The share requests' decoded form fields, one list of (name, value) per request.
    QList<QList<QPair<QString, QString>>> shareForms() const;
    // Answer the next request of `method` (and path prefix, decoded, below the WebDAV root or
    // the OCS base) with this status instead.
    void answerNext(const QByteArray& method, const QString& pathPrefix, int status,
                    QByteArray body = {});
    QString shareLink(const QString& path) const; // the link the share of a path gets

private:
    FakeHttpResponse handle(const FakeHttpRequest& request);
    FakeHttpResponse move(const FakeHttpRequest& request, const QString& directory);
    FakeHttpResponse share(const FakeHttpRequest& request);

    FakeHttpServer& m_server;
    QString m_user, m_password;
    mutable std::mutex m_mutex;
    QMap<QString, QByteArray> m_files;
    QMap<QString, QMap<QPair<qint64, qint64>, QByteArray>>
        m_uploads; // directory → (first, last) → chunk
    QStringList m_problems, m_log;
    QList<QList<QPair<QString, QString>>> m_shareForms;
    struct Scripted {
        QByteArray method;
        QString prefix;
        int status;
        QByteArray body;
    };
    QList<Scripted> m_next;
};

} // namespace sv::test

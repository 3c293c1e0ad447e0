#pragma once

// One fake for the image hosts ImgBB, vgy, Lensdump, Imgur and Horizon on a FakeHttpServer: it
// answers as each host documents, checks the key, the headers and the form fields of every
// upload (what it finds wrong is in problems() and answered with 400), reassembles Horizon's
// chunked uploads and hashes them, and takes injected answers (401, 500, empty) in place of
// the next upload's.
//
// Deletions: Imgur's DELETE /3/image/<delete hash> and a GET of a Horizon delete link (links
// on this server, "/delete/<id>", sent without the upload key). Each is recorded; a hash or
// link the host never handed out, or one deleted already, is answered 404; injected answers
// take the place of the next deletion's.

#include "fakes/FakeHttpServer.h"
#include "fakes/FakeMultipart.h"

#include <QCryptographicHash>
#include <QStringList>
#include <mutex>

namespace sv::test {

class FakeImageHost {
public:
    enum class Kind { ImgBB, Vgy, Lensdump, Imgur, Horizon };

    // Routes `server` (started already) as the host `kind` taking the key `key`.
    FakeImageHost(FakeHttpServer& server, Kind kind, QString key);

    QString baseUrl() const { return m_server.baseUrl(); }
    // The path uploads go to ("/1/upload", "/upload", "/api/1/upload", "/3/image", "/upload").
    QByteArray uploadPath() const;

    // The next upload is answered with this instead.
    void answerNextUpload(FakeHttpResponse response);
    // The next deletion is answered with this instead (and nothing is deleted).
    void answerNextDelete(FakeHttpResponse response);
    // The delete hashes (Imgur) or delete-link ids (Horizon) the deletions named, in order.
    QStringList deletions() const;
    QStringList problems() const;

    // The form of the last upload (or chunk) that was parsed.
    QList<FakeMultipartPart> lastForm() const;

    // Horizon: the chunk numbers in order, their sizes, and the reassembled file.
    QList<int> chunkNumbers() const;
    QList<qint64> chunkSizes() const;
    QByteArray reassembledSha256() const; // lower-case hex, once finished
    qint64 reassembledSize() const;

    // Imgur: the tokens the sign-in and the refresh hand out.
    void setImgurTokens(QString accessToken, QString refreshToken, QString username);
    QString imgurAccessToken() const;

private:
    FakeHttpResponse upload(const FakeHttpRequest& request);
    FakeHttpResponse horizon(const FakeHttpRequest& request);
    FakeHttpResponse imgur(const FakeHttpRequest& request);
    std::optional<QList<FakeMultipartPart>> form(const FakeHttpRequest& request);
    bool expect(bool condition, const QString& problem);
    std::optional<FakeHttpResponse> takeInjected();
    // A deletion of `id`: the injected answer, else 200 `ok` for a live id, else 404 `missing`.
    FakeHttpResponse deletion(const QString& id, const QByteArray& ok, const QByteArray& missing);

    FakeHttpServer& m_server;
    Kind m_kind;
    QString m_key;
    mutable std::mutex m_mutex;
    QStringList m_problems;
    QList<FakeHttpResponse> m_injected;
    QList<FakeHttpResponse> m_injectedDeletes;
    QStringList m_live; // ids and hashes handed out and not deleted
    QStringList m_deletions;
    QList<FakeMultipartPart> m_lastForm;
    int m_uploads = 0;
    // Horizon's upload session.
    QString m_session;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QByteArray m_sha256;
    qint64 m_size = 0;
    QList<int> m_chunkNumbers;
    QList<qint64> m_chunkSizes;
    // Imgur.
    QString m_accessToken = QStringLiteral("imgur-access-1");
    QString m_refreshToken = QStringLiteral("imgur-refresh-1");
    QString m_username = QStringLiteral("someone");
};

} // namespace sv::test

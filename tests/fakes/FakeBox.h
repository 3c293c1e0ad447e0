#pragma once

// The Box content API 2.0 and its upload host on one FakeHttpServer: the OAuth token endpoint
// (form bodies; each refresh hands out a new pair and retires the old refresh token), the
// account, the folder "Skyvessel" (201 when made, the "item_name_in_use" conflict after), the
// multipart upload (Content-MD5 must be the file's hex SHA-1; a taken name is 409), the upload
// session (parts checked against their Digest and Content-Range, in order; the commit's parts
// and whole-file digest checked), shared links and deletion. Every API request needs the
// current access token (else 401). Steps: "token", "me", "folder", "content", "session",
// "part", "commit", "link", "delete".

#include "fakes/FakeService.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>

namespace sv::test {

class FakeBox : public FakeService {
public:
    FakeBox(FakeHttpServer& server, QString clientId, QString clientSecret);

    // The pair the next token request must present / the current access token.
    void setTokens(const QString& accessToken, const QString& refreshToken);
    QString accessToken() const;
    QString refreshToken() const;
    void setPartSize(qint64 bytes);
    // An authorization code the code exchange accepts.
    void setAuthorizationCode(const QString& code);

    QString linkFor(const QString& fileId) const;
    // File id → SHA-1 (hex) of what was stored; the Content-Range of every part, in order.
    QHash<QString, QByteArray> files() const;
    QList<QByteArray> partRanges() const;
    QByteArray contentMd5() const; // of the last single upload

private:
    FakeHttpResponse token(const FakeHttpRequest& r);
    FakeHttpResponse folder(const FakeHttpRequest& r);
    FakeHttpResponse content(const FakeHttpRequest& r);
    FakeHttpResponse session(const FakeHttpRequest& r);
    FakeHttpResponse part(const FakeHttpRequest& r);
    FakeHttpResponse commit(const FakeHttpRequest& r);
    FakeHttpResponse link(const FakeHttpRequest& r);
    FakeHttpResponse remove(const FakeHttpRequest& r);
    bool authorized(const FakeHttpRequest& r) const;
    QString storeFile(const QString& name, const QByteArray& sha1);

    FakeHttpServer& m_server;
    QString m_clientId, m_clientSecret, m_code;
    QString m_access = QStringLiteral("box-access-0");
    QString m_refresh = QStringLiteral("box-refresh-0");
    int m_generation = 0;
    bool m_folderMade = false;
    qint64 m_partSize = 8 * 1024 * 1024;
    QHash<QString, QByteArray> m_files; // id → sha1
    QHash<QString, QString> m_names;    // name → id
    int m_nextFile = 1;
    QByteArray m_md5;
    // The open upload session.
    QString m_sessionName;
    qint64 m_sessionSize = 0, m_received = 0;
    QJsonArray m_parts;
    QList<QByteArray> m_ranges;
    std::unique_ptr<QCryptographicHash> m_whole;
};

} // namespace sv::test

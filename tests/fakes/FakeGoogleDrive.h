#pragma once

// Google's accounts, token and Drive API 3 hosts as the Google Drive connections use them, on
// one FakeHttpServer: the authorize page (redirects to the loopback address it is given with a
// code and the `state`), the token endpoint (the code with its PKCE verifier; refreshes), the
// folder GET and the multipart folder creation, the resumable POST and its PUT, permissions and
// deletion. Drive requests need the current access token (else 401); `expireAccessToken` makes
// the token stale until the next refresh. Steps: "authorize", "token", "folder-get",
// "folder-create", "session", "put", "permission", "delete".

#include "fakes/FakeService.h"

#include <QHash>
#include <QJsonObject>

namespace sv::test {

class FakeGoogleDrive : public FakeService {
public:
    explicit FakeGoogleDrive(FakeHttpServer& server);

    void setTokens(const QString& accessToken, const QString& refreshToken);
    void expireAccessToken();
    // The next refresh answers without a refresh token.
    void omitRefreshTokenOnce();
    QString accessToken() const;
    QString refreshToken() const;

    QStringList folders() const;               // ids of the folders made
    QHash<QString, QByteArray> files() const;  // file id → SHA-256 hex
    QHash<QString, QString> fileNames() const; // file id → name
    QList<QJsonObject> permissions() const;    // bodies, in order
    QByteArray lastPutContentType() const;
    QString codeVerifier() const;

private:
    bool authorized(const FakeHttpRequest& r) const;

    FakeHttpServer& m_server;
    QString m_access = QStringLiteral("g-access-0");
    QString m_refresh = QStringLiteral("g-refresh-0");
    bool m_expired = false;
    bool m_omitRefresh = false;
    int m_generation = 0;
    QString m_code, m_challenge, m_verifier;
    QStringList m_folders;
    QHash<QString, QByteArray> m_files;
    QHash<QString, QString> m_names;
    QHash<QString, QString> m_sessions; // session id → file name
    QList<QJsonObject> m_permissions;
    QByteArray m_putType;
    int m_next = 1;
};

} // namespace sv::test

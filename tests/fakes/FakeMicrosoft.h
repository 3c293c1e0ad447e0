#pragma once

// The Microsoft identity platform and Graph 1.0 as OneDrive uses them, on one FakeHttpServer:
// the authorize page (logs `state` and `code_challenge` and redirects to the redirect address
// with a code and the state), the token endpoint (form bodies; the code with the verifier whose
// S256 challenge the authorize page saw; each refresh hands out a new pair and retires the old
// refresh token), `me`, `drive`, `createUploadSession` under "Skyvessel/", the session's parts
// (checked for Content-Range, contiguity and no Authorization), `createLink` and deletion. Every
// Graph request needs an access token the fake handed out (else 401): as Microsoft's, one stays
// good after a later refresh, until setTokens() replaces them all. An empty file comes as a simple
// upload (PUT …:/content). Steps: "authorize", "token", "me", "drive", "session", "part",
// "content", "link", "delete".

#include "fakes/FakeService.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <memory>

namespace sv::test {

class FakeMicrosoft : public FakeService {
public:
    struct Part {
        QByteArray range;
        int connection = 0;
        bool authorization = false;
        qint64 length = 0;
    };

    FakeMicrosoft(FakeHttpServer& server, QString clientId, QString clientSecret = {});

    void setTokens(const QString& accessToken, const QString& refreshToken);
    QString accessToken() const;
    QString refreshToken() const;
    void setPrincipalName(const QString& name);

    // What the last authorize request carried; the verifier the last code exchange sent.
    QString authorizeState() const;
    QString codeChallenge() const;
    QString codeChallengeMethod() const;
    QString codeVerifier() const;

    QString linkFor(const QString& itemId) const;
    QList<Part> parts() const;
    // Item id → SHA-256 (hex) of the bytes stored; the name asked for by the last session.
    QHash<QString, QByteArray> files() const;
    QString sessionName() const;
    QByteArray sessionBody() const;
    QStringList deleted() const;

private:
    FakeHttpResponse authorize(const FakeHttpRequest& r);
    FakeHttpResponse token(const FakeHttpRequest& r);
    FakeHttpResponse session(const FakeHttpRequest& r);
    FakeHttpResponse part(const FakeHttpRequest& r);
    FakeHttpResponse content(const FakeHttpRequest& r);
    FakeHttpResponse link(const FakeHttpRequest& r);
    FakeHttpResponse remove(const FakeHttpRequest& r);
    bool authorized(const FakeHttpRequest& r) const;

    FakeHttpServer& m_server;
    QString m_clientId, m_clientSecret;
    QString m_access = QStringLiteral("ms-access-0");
    QSet<QString> m_issued{QStringLiteral("ms-access-0")};
    QString m_refresh = QStringLiteral("ms-refresh-0");
    QString m_principal = QStringLiteral("someone@example.com");
    int m_generation = 0;
    QString m_code, m_state, m_challenge, m_challengeMethod, m_verifier;
    QString m_sessionName;
    QByteArray m_sessionBody;
    qint64 m_sessionSize = -1, m_received = 0;
    std::unique_ptr<QCryptographicHash> m_whole;
    QList<Part> m_parts;
    QHash<QString, QByteArray> m_files;
    QStringList m_deleted;
    int m_nextItem = 1;
};

} // namespace sv::test

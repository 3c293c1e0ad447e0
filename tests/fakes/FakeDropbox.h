#pragma once

// The Dropbox API v2 on one FakeHttpServer (the RPC, content and OAuth hosts alike): the token
// endpoint (a code with its PKCE verifier, a refresh with the refresh token; both with the app
// key as client id and no secret), the account, upload sessions (start, append_v2, finish, with
// the cursor's offset checked against what the session received and the `Dropbox-API-Arg`
// header checked to be printable ASCII holding a JSON object), the commit into the paths it
// names, shared links (created once per path; the 409 `shared_link_already_exists` after, or for
// a link set up as existing) with their listing, and delete_v2. Every API request needs the
// current access token; one the fake was told to call expired gets 401 `expired_access_token`.
//
// Steps: "token", "account", "start", "append", "finish", "link", "list", "delete". Pieces: one
// line per session request handled, "start 5000000", "append 1", "finish 0".

#include "fakes/FakeService.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <functional>
#include <memory>

namespace sv::test {

class FakeDropbox : public FakeService {
public:
    struct StoredFile {
        qint64 size = 0;
        QByteArray sha256; // hex; empty when content is not kept
    };

    FakeDropbox(FakeHttpServer& server, QString appKey, QString accountId);

    void setTokens(const QString& accessToken, const QString& refreshToken);
    QString accessToken() const;
    QString refreshToken() const;
    // The code a sign-in exchange must present, and the S256 challenge its verifier must match.
    void setAuthorizationCode(const QString& code, const QString& codeChallenge);
    // From now on the current access token is answered as expired.
    void expireAccessToken();
    // A shared link that exists already for the path (the creation answers 409).
    void addExistingLink(const QString& path, const QString& url);
    // Called on the server thread with each piece line before its answer is sent (a test may
    // hold the answer back there).
    void setPieceObserver(std::function<void(const QString& piece)> observer);
    // Without content kept, files are counted but not hashed (large benchmark uploads).
    void setKeepContent(bool keep);

    QString accountId() const { return m_accountId; }
    QStringList pieces() const;
    QHash<QString, StoredFile> files() const; // by the committed path, as given
    QList<QByteArray> apiArgs() const;        // every `Dropbox-API-Arg` as received
    int refreshes() const;
    QString linkFor(const QString& path) const; // the link made for the path, if any

private:
    struct Session {
        qint64 received = 0;
        std::shared_ptr<QCryptographicHash> hash;
    };

    FakeHttpResponse token(const FakeHttpRequest& r);
    FakeHttpResponse sessionStep(const QString& step, const FakeHttpRequest& r);
    FakeHttpResponse sessionAnswer(const QString& step, const FakeHttpRequest& r);
    FakeHttpResponse link(const FakeHttpRequest& r);
    FakeHttpResponse list(const FakeHttpRequest& r);
    FakeHttpResponse remove(const FakeHttpRequest& r);
    // The 401 answer for a request without the current, unexpired access token.
    std::optional<FakeHttpResponse> unauthorized(const FakeHttpRequest& r) const;
    // The JSON body of an RPC request, or a problem.
    std::optional<QJsonObject> rpcArgument(const FakeHttpRequest& r, FakeHttpResponse& refusal);
    QJsonObject metadata(const QString& path) const;

    FakeHttpServer& m_server;
    QString m_appKey;
    QString m_accountId;
    QString m_access = QStringLiteral("dbx-access-0");
    QString m_refresh = QStringLiteral("dbx-refresh-0");
    QSet<QString> m_expired;
    int m_generation = 0;
    int m_refreshes = 0;
    QString m_code, m_challenge;
    bool m_keepContent = true;
    QHash<QString, Session> m_sessions;
    int m_nextSession = 1;
    QHash<QString, StoredFile> m_files;
    QHash<QString, QString> m_links; // path → url
    int m_nextLink = 1;
    QStringList m_pieces;
    std::function<void(const QString&)> m_pieceObserver;
    QList<QByteArray> m_apiArgs;
};

} // namespace sv::test

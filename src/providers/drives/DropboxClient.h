#pragma once

// Our client of the Dropbox API v2 for one signed-in account: the RPC host (accounts, shared
// links, deletion, the OAuth token endpoint) and the content host (upload sessions), both
// settings (DriveAddresses.h), with the application's app key as a public OAuth client (no
// secret, a PKCE verifier for the code exchange).
//
// Arguments of the content routes travel in the `Dropbox-API-Arg` header as JSON in which every
// character outside printable ASCII is a \uXXXX escape, since Dropbox takes only ASCII there;
// their pieces are streamed from the file, never read into memory.
//
// Tokens. The client holds the account's access token, its expiry and the refresh token. A call
// renews the access token first when it expires within five minutes, or once after a 401
// `expired_access_token` answer, and then sends again; each renewal is handed to the saver the
// client was made with (the account store's keyring items) before it is used. A renewal whose
// saving fails is an error the user sees, and the old pair stays in use and stored.
//
// Errors have the domain "dropbox", the HTTP status as code (0: the service did not answer) and
// a message for the user: Dropbox's own user message when it sends one, else a text of ours
// naming the status and Dropbox's error summary, which is also in `info["summary"]`.
//
// Every call blocks until it is answered: call it on a worker thread. Calls of one client may
// run at the same time (two uploads of one account); renewals are made one at a time. A call's
// cancel token stops it, and the progress of a piece's body may stop it too.

#include "platform/CancelToken.h"
#include "platform/Error.h"
#include "platform/HttpClient.h"
#include "providers/drives/DropboxAnswers.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

namespace sv {

struct DropboxTokens {
    QString uid; // the account id ("dbid:…")
    QString accessToken;
    QDateTime expiry; // invalid when not known: the token is then renewed after a 401 only
    QString refreshToken;
};

struct DropboxAccountInfo {
    QString accountId;
    QString email;
    QString displayName;
};

class DropboxClient {
public:
    using Saver = std::function<Status(const DropboxTokens& renewed)>;
    // Bytes of the piece's body sent so far; false stops the call.
    using Progress = std::function<bool(qint64 sent)>;
    struct Call {
        CancelToken cancel;
        Progress progress;
    };

    // An access token this close to its expiry is renewed before it is used.
    static constexpr int kRenewalMarginSeconds = 300;

    DropboxClient(DropboxTokens tokens, Saver saver);

    QString uid() const;
    DropboxTokens tokens() const;
    // A new sign-in of the same account: its tokens from now on.
    void replaceTokens(const DropboxTokens& tokens);

    // users/get_current_account.
    Result<DropboxAccountInfo> currentAccount(const Call& call = {});
    // files/upload_session/start with `length` bytes of `path` from its beginning: the session id.
    Result<QString> uploadSessionStart(const QString& path, qint64 length, const Call& call = {});
    // files/upload_session/append_v2: `length` bytes of `path` from `offset`, at that cursor
    // offset. The answer's text (Dropbox sends "null") for the log.
    Result<QString> uploadSessionAppend(const QString& sessionId, qint64 offset,
                                        const QString& path, qint64 length, const Call& call = {});
    // files/upload_session/finish at `offset`, committing to `remotePath` ("/name.ext") with the
    // bytes of `path` from `offset` on (`length` of them; 0 sends none): the file's metadata.
    Result<QJsonObject> uploadSessionFinish(const QString& sessionId, qint64 offset,
                                            const QString& remotePath, const QString& path,
                                            qint64 length, const Call& call = {});
    // sharing/create_shared_link_with_settings, public with downloads allowed: the link's url
    // (empty when Dropbox sent none).
    Result<QString> createSharedLink(const QString& remotePath, const Call& call = {});
    // sharing/list_shared_links of the path, not only direct links: their urls in order.
    Result<QStringList> listSharedLinks(const QString& remotePath, const Call& call = {});
    // files/delete_v2.
    Status deleteFile(const QString& remotePath, const Call& call = {});

    // The sign-in: the authorization page to open (code flow, S256 challenge, offline access
    // for a refresh token), and the exchange of its code with the verifier. The exchange sends
    // nothing without an app key.
    static QString authorizationUrl(const QString& codeChallenge, const QString& state,
                                    const QString& redirectUri);
    static Result<DropboxTokens> exchangeCode(const QString& code, const QString& codeVerifier,
                                              const QString& redirectUri,
                                              const CancelToken& cancel = {});
    static QString appKey();

    // JSON as Dropbox takes it in a header: compact, printable ASCII only.
    static QByteArray apiArg(const QJsonObject& argument);
    // Dropbox's error summary of a call's error ("path/conflict/file/.."), or empty.
    static QString summaryOf(const Error& error);

private:
    using Build = std::function<HttpRequest(const QString& accessToken)>;
    Result<HttpResponse> send(const Build& build, const Call& call);
    // The token to send: renewed when it expires soon (or, with `renew`, when it is still the
    // `rejected` one); `renewedNow` is set when this call renewed it.
    Result<QString> accessToken(bool renew, const QString& rejected, bool* renewedNow);
    HttpRequest rpc(const QString& route, const QJsonValue& argument,
                    const QString& accessToken) const;
    HttpRequest content(const QString& route, const QJsonObject& argument, const QString& path,
                        qint64 offset, qint64 length, const QString& accessToken) const;

    mutable std::mutex m_mutex; // m_tokens
    DropboxTokens m_tokens;
    std::mutex m_renewal; // one renewal at a time
    Saver m_saver;
    HttpClient m_http;
};

} // namespace sv

#pragma once

// Our client of OneDrive: the Microsoft identity platform's code exchange and refresh (form
// bodies, value by value; the client secret only when its setting holds one; the PKCE verifier
// with the code) and Microsoft Graph 1.0: the account's principal name, the user's drive, an
// upload session for "Skyvessel/<name>" at the drive's root (the service renames on a
// conflict), the file's parts of `kChunkSize` bytes sent one after the other from their offset
// over one reused connection and without Authorization (the upload address is the credential),
// an anonymous view link and the deletion of an item. Hosts, client id, secret and redirect
// address are settings (DriveAddresses.h).
//
// A refresh or a code exchange counts only with status 200 and both tokens; anything else is an
// error and the tokens stay as they were. Errors: a missing token is the application's error -1
// "No OneDrive token available." (nothing is sent); 401, 503 and 507 from Graph or a part are
// domain "onedrive" with that code; other statuses from 300 on are the application's error with
// the status as code, for a part with "Failed to upload due to unknown reasons".
//
// Every operation but the part loop ends once through its completion on the HTTP client's
// queue; `uploadWithPath` blocks its caller until the last part has answered.

#include "platform/Error.h"
#include "providers/drives/ServiceCalls.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class OneDriveClient : public std::enable_shared_from_this<OneDriveClient> {
public:
    using Failure = std::optional<Error>;
    using TokenDone = std::function<void(const Failure&, const QString& accessToken,
                                         const QString& refreshToken)>;
    using ValueDone = std::function<void(const Failure&, const QString& value)>;
    using Done = std::function<void(const Failure&)>;
    using UploadDone =
        std::function<void(const Failure&, const QString& webUrl, const QString& itemId)>;

    static constexpr qint64 kChunkSize = 5242880;
    // A part may take a day; the limit is on silence, not on the whole part.
    static constexpr int kPartIdleLimitSeconds = 86400;
    static inline const QString kErrorDomain = QStringLiteral("onedrive");

    OneDriveClient(QString token, QString refreshToken);

    static QString clientId();
    static QString clientSecret();
    static QString redirectUri();
    // The authorization code exchange of the sign-in, with the PKCE verifier its sign-in began.
    static void code(const QString& authorizationCode, const QString& codeVerifier,
                     TokenDone completion);

    const QString& token() const { return m_token; }
    const QString& refreshToken() const { return m_refreshToken; }

    void refreshTokenWithCompletionHandler(TokenDone completion);
    // Refreshes and stores both tokens in the keyring under the connection's accounts; a failed
    // refresh or keyring write is the error, and then the stored pair is left as it was.
    void refreshTokenWithConnectionId(const QString& connectionKey, Done completion);
    void me(ValueDone completion);    // the principal name, "" when the answer has none
    void drive(ValueDone completion); // the drive's id
    void createTransferWithFile(const QString& fileName, const QString& driveId,
                                ValueDone completion); // the upload address
    // Blocks until the last part has answered (never call it on the main thread). The web
    // address and item id are those of the last answer that carried both.
    void uploadWithPath(const QString& path, qint64 fileSize, qint64 chunkSize,
                        const QString& uploadUrl, UploadDone completion);
    // An empty file, which an upload session cannot take (a part has at least one byte): one
    // authorized PUT of no bytes to "Skyvessel/<name>" at the drive's root, renamed on a
    // conflict. The completion gets the item as the part loop's does.
    void uploadEmptyFile(const QString& fileName, const QString& driveId, UploadDone completion);
    void shareLinkForFileWithId(const QString& itemId, ValueDone completion);
    void deleteFileWithId(const QString& itemId, Done completion);

    // The fraction of the file sent so far, from the part loop's thread.
    void setProgressCallback(std::function<void(double fraction)> progress);
    void cancelAllOperations();

    // The upload session's body: {"item":{"@microsoft.graph.conflictBehavior":"rename",
    // "name":…}} with every double quote removed from the name.
    static QByteArray sessionBody(const QString& fileName);
    // "bytes first-last/size" of a part.
    static QByteArray contentRange(qint64 partNumber, qint64 chunkSize, qint64 partSize,
                                   qint64 fileSize);

private:
    HttpRequest graph(const QByteArray& method, const QString& path) const;
    static void sendToken(QList<QPair<QString, QString>> fields, TokenDone completion);
    bool refuseWithoutToken(const std::function<void(const Failure&)>& fail) const;

    QString m_token;
    QString m_refreshToken;
    ServiceCalls m_calls;
    ServiceCalls m_parts{kPartIdleLimitSeconds};
    std::function<void(double)> m_progress;
    std::atomic<qint64> m_totalUploadSize{0};
    std::atomic<qint64> m_actualUploadSize{0};
};

} // namespace sv

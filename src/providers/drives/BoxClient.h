#pragma once

// Our client of the Box content API 2.0: the OAuth code exchange and refresh (form bodies), the
// account, the upload folder "Skyvessel" at the root (an existing one is found through the
// "item_name_in_use" conflict), the upload of a file in one multipart request (streamed from
// disk, with the file's hex SHA-1 in Content-MD5 as the service takes it there) or through an
// upload session (parts sent one at a time from their offset, each with its Base64 SHA-1 in
// `Digest` and its Content-Range, then a commit carrying the whole file's digest), the open
// shared link and the deletion. Hosts, client id and secret are settings (DriveAddresses.h).
//
// A refresh or a code exchange counts only with a 2xx answer holding both tokens; anything
// else is an error and the tokens stay as they were. Errors: a missing token is the
// application's error -1 "No Box token available." (nothing is sent); 401 is domain "box" 401;
// 409 on an upload or a session is "The file <name> does already exists on Box"; other
// statuses above 299 are the application's error with the status as code; a part that is not
// accepted is "Failed to upload due to unknown reasons".
//
// Every operation ends once through its completion, on the HTTP client's queue. No part is held
// in memory: each is hashed in pieces, then streamed from the file.

#include "platform/Error.h"
#include "providers/drives/ServiceCalls.h"

#include <QJsonArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class BoxClient : public std::enable_shared_from_this<BoxClient> {
public:
    using Failure = std::optional<Error>;
    using TokenDone = std::function<void(const Failure&, const QString& accessToken,
                                         const QString& refreshToken)>;
    using ValueDone = std::function<void(const Failure&, const QString& value)>;
    using Done = std::function<void(const Failure&)>;
    struct Session {
        QString uploadUrl, commitUrl;
        qint64 partSize = -1, partCount = -1;
    };

    static constexpr qint64 kSingleRequestLimit = 19999999; // inclusive

    BoxClient(QString token, QString refreshToken);

    static QString clientId();
    static QString clientSecret();
    // The authorization code exchange of the sign-in.
    static void code(const QString& authorizationCode, TokenDone completion);

    const QString& token() const { return m_token; }
    const QString& refreshToken() const { return m_refreshToken; }

    void me(ValueDone completion); // the account's login
    void refreshTokenWithCompletionHandler(TokenDone completion);
    // Refreshes and stores both tokens in the keyring under the connection's accounts; a
    // failed refresh or keyring write is the error.
    void refreshTokenWithConnectionId(const QString& connectionKey, Done completion);
    void drive(ValueDone completion); // the upload folder's id
    void uploadWithPath(const QString& path, const QString& folderId, const QString& fileName,
                        qint64 fileSize, ValueDone completion); // the file id
    void createTransferWithFile(const QString& fileName, qint64 fileSize, const QString& folderId,
                                std::function<void(const Failure&, const Session&)> completion);
    void uploadSession(const QString& path, qint64 fileSize, const Session& session,
                       ValueDone completion); // the file id
    void shareLinkForFileWithId(const QString& fileId, ValueDone completion);
    void deleteFileWithId(const QString& fileId, Done completion);

    // The fraction of the file sent so far, from any thread.
    void setProgressCallback(std::function<void(double fraction)> progress);
    void cancelAllOperations() { m_calls.cancelAll(); }

    // Base64 of the SHA-1 of `data`.
    static QByteArray sha1Base64FromData(const QByteArray& data);
    // "bytes first-last/size" of a part.
    static QByteArray contentRange(qint64 partNumber, qint64 nominalPartSize, qint64 partSize,
                                   qint64 fileSize);

private:
    struct SessionRun;
    HttpRequest api(const QByteArray& method, const QString& pathAndQuery) const;
    HttpRequest upload(const QByteArray& method, const QString& path) const;
    HttpRequest withToken(HttpRequest request) const;
    static HttpRequest tokenRequest(const QList<QPair<QString, QString>>& fields);
    static void sendToken(HttpRequest request, TokenDone completion);
    bool refuseWithoutToken(const std::function<void(const Failure&)>& fail) const;
    ServiceCalls::Progress bodyProgress();
    // Reads and hashes the part at `offset` into `buffer` beside the sending.
    void preparePart(const std::shared_ptr<SessionRun>& run, int buffer, qint64 offset);
    // A part's answer or the next part is there; the next step follows once both are.
    void partArrived(const std::shared_ptr<SessionRun>& run);
    void nextPart(const std::shared_ptr<SessionRun>& run);
    void commit(const std::shared_ptr<SessionRun>& run);

    QString m_token;
    QString m_refreshToken;
    ServiceCalls m_calls;
    std::function<void(double)> m_progress;
    std::atomic<qint64> m_totalUploadSize{0};
    std::atomic<qint64> m_actualUploadSize{0};
};

} // namespace sv

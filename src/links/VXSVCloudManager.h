#pragma once

// The client of the maker's former hosted storage (connections of type "svcloud"). The service
// takes no more uploads; the client still signs in, refreshes a connection's storage fields,
// reads subscription status and file statistics, and deletes stored files. One instance wraps
// one connection record for one action. Every answer's stores reach the record (and the
// connection store) on the main queue before its completion runs there, except where noted.

#include "platform/Dict.h"
#include "platform/Error.h"
#include "platform/HttpRequest.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class VXSVCloudManager : public std::enable_shared_from_this<VXSVCloudManager> {
public:
    using ErrorCompletion = std::function<void(const std::optional<Error>&)>;
    using TokenCompletion = std::function<void(const std::optional<Error>&, const QString&)>;
    using DictCompletion = std::function<void(const std::optional<Error>&, const Dict&)>;
    using StatusCompletion = std::function<void(const std::optional<Error>&, const Dict& headers,
                                                const QString& tagXml, bool useSsl)>;
    using StatsCompletion = std::function<void(const Dict&, const std::optional<Error>&)>;
    // Signs a request for Amazon S3 (the caller's S3 signer); an Error stops the request.
    using S3Signer = std::function<Status(HttpRequest&)>;

    // Null for a record of another type ("Wrong connection: …" is logged).
    static std::shared_ptr<VXSVCloudManager> initWithConnection(const Dict& connection);
    static std::shared_ptr<VXSVCloudManager> initWithNoConnection();

    Dict connection() const { return m_connection; }

    // The service's origin (scheme and host), a setting.
    static QString origin();

    void loginWithEmail(const QString& email, const QString& password, ErrorCompletion done);
    void performApiLogin(ErrorCompletion done);
    // Success runs on the request's thread, failures on the main queue.
    void getTemporaryToken(TokenCompletion done);
    void checkSubscriptionStatus(DictCompletion done);
    void checkStatus(StatusCompletion done, const QString& filename, bool isScreenshot);
    void fetchUploadKeys(ErrorCompletion done);
    bool hasValidCredentials() const;
    void destroyUploadKeys();
    // Runs on the request's thread (synchronously for a signing failure).
    void setTagsForURL(const QString& url, const QString& tagXml, ErrorCompletion done,
                       const S3Signer& signer);
    void statsFor(const QString& filename, StatsCompletion done);
    void multipleStatsFor(const QStringList& filenames, StatsCompletion done);
    void deleteFile(const QString& filename, ErrorCompletion done);
    void saveConnection();

    // Accessors of the record (empty when unset).
    QString email() const;
    QString domain() const;
    QString s3_bucket() const;
    // "s3-<region>.amazonaws.com" for the stored region code.
    QString s3_location() const;
    QString s3_path() const;
    QString aws_access_key_id() const;
    QString aws_session_token() const;
    QString aws_secret_access_key() const;
    void setAws_session_token(const QString& value);
    void setAws_secret_access_key(const QString& value);
    QString authorizationHeader() const;
    static void addVendorHeadersToRequest(HttpRequest& request);

private:
    explicit VXSVCloudManager(Dict connection);
    struct Answer;
    using AnswerHandler = std::function<void(const Answer&)>;
    void send(HttpRequest request, AnswerHandler handler, int timeoutSeconds = 10) const;
    HttpRequest apiRequest(const QByteArray& method, const QString& endpoint, bool token) const;
    static AnswerHandler statsAnswer(StatsCompletion done);
    void storeStorageFields(const Dict& answer);
    // The domain fields and the storage of a sign-in answer, then the record is stored.
    void storeSignIn(const Dict& answer);
    QString fileQueryValue(const QString& filename) const;
    QString keychainAccount(const char* suffix) const;

    Dict m_connection;
};

} // namespace sv

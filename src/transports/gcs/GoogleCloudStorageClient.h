#pragma once

// The client of Google Cloud Storage's JSON API for one connection record: every operation
// first obtains an OAuth 2.0 access token for the connection's service account (a JSON Web
// Token signed with the account's RSA key from the key file, exchanged at the token endpoint),
// then makes one request. Uploads are media uploads streamed from the file. Object and bucket
// names are percent-encoded wherever they enter an address.
//
// Calls block and belong on a background queue; progress is reported during the transfer.
// Failures carry a short text as the error's domain (code 0) and a longer message beside it.

#include "platform/Dict.h"
#include "platform/Error.h"
#include "platform/HttpClient.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace sv {

struct PageClientUploadResult {
    std::optional<Error> error;
    QString message;
    QString url;
    QString remoteIdentifier; // never supplied by this client
    QString directUrl;

    bool failed() const { return error.has_value(); }
};

struct PageClientDeleteResult {
    std::optional<Error> error;
    QString message;
};

class GoogleCloudStorageClient {
public:
    // Returns false to stop the transfer.
    using Progress = std::function<bool(double fraction)>;

    static inline const QString kReadKeyFailed =
        QStringLiteral("Unable to read JSON Private Key file");
    static inline const QString kTokenFailed = QStringLiteral("Unable to obtain accces key");
    static inline const QString kUploadFailed = QStringLiteral("Failed to upload file");
    static inline const QString kUploadFailedMessage =
        QStringLiteral("Failed to upload file to Google Cloud Storage");
    static inline const QString kDeleteFailed = QStringLiteral("Failed to delete file");
    static inline const QString kDeleteFailedMessage =
        QStringLiteral("Failed to delete file from Google Cloud Storage");

    // `bucketName` and `privateKeyBookmarkUrl` (the key file's path) are read from the record.
    explicit GoogleCloudStorageClient(const Dict& connection, HttpClient http = HttpClient());

    // One object named `overrideFilename`, or the file's own name when that is empty.
    PageClientUploadResult uploadFileAtPath(const QString& path, const Progress& progress,
                                            const QString& alias,
                                            const QString& overrideFilename = {});
    // The page as the object `identifier`, then the file as `identifier`/<file name>; the url
    // is the page's, the direct url the file's.
    PageClientUploadResult uploadFileAtPathWithLandingPage(const QString& path,
                                                           const QString& landingPage,
                                                           const QString& identifier,
                                                           const Progress& progress,
                                                           const QString& alias);
    PageClientDeleteResult deleteFileWithIdentifier(const QString& objectName);

    QString accessToken() const { return m_accessToken; }

    // The public address of an object: the alias or the public download host with the bucket,
    // "/" and the name, each path segment percent-encoded.
    static QString publicUrl(const QString& bucket, const QString& name, const QString& alias);
    static QString MIMETypeFileName(const QString& fileName, const QString& defaultMimeType);
    // The signed JWT-bearer assertion for a service-account key (its JSON text); an Error whose
    // domain is kTokenFailed when the key has no e-mail or no usable private key.
    static Result<QByteArray> assertion(const QByteArray& keyJson, const QString& audience,
                                        const QDateTime& now = QDateTime::currentDateTimeUtc());

private:
    Result<QString> obtainAccessToken();
    Error failure(const QString& domain, const QString& message, const QString& detail) const;

    HttpClient m_http;
    QString m_bucketName;
    QString m_privateKey; // the key file's path
    QString m_accessToken;
};

} // namespace sv

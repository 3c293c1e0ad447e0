#pragma once

// Blob service signatures made from an account key: the Shared Key Authorization header of a
// request and the service shared-access signature of a container (the token a connection
// keeps). The key is the account key as the service shows it, Base64-decoded.

#include "platform/HttpRequest.h"

#include <QDateTime>
#include <QString>

namespace sv {

class AzureSharedKey {
public:
    AzureSharedKey() = delete;

    // The version every request of ours asks for.
    static inline const QByteArray kVersion = "2020-02-10";

    // Sets x-ms-date and x-ms-version when missing and adds "Authorization: SharedKey
    // account:signature". `contentLength` is the body's length (0 for none).
    static void sign(HttpRequest& request, const QString& account, const QByteArray& key,
                     qint64 contentLength, const QDateTime& now = QDateTime::currentDateTimeUtc());

    // The text that `sign` signs (exposed for the tests of its canonical form).
    static QString stringToSign(const HttpRequest& request, const QString& account,
                                qint64 contentLength);

    // "?sv=…&sr=c&sp=…&se=…&sig=…": a container SAS with the given permissions ("racwdl"…)
    // valid until `expiry`, for HTTPS and HTTP alike.
    static QString containerSas(const QString& account, const QByteArray& key,
                                const QString& container, const QString& permissions,
                                const QDateTime& expiry);
};

} // namespace sv

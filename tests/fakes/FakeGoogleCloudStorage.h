#pragma once

// A small Google Cloud Storage on a FakeHttpServer: the OAuth token endpoint of service
// accounts (it checks the JWT-bearer grant: the RS256 signature against the account's key, the
// issuer, audience, scope and lifetime), media uploads of the JSON API (bearer token, bucket,
// uploadType and the decoded object name) and deletions on the public host. Serve all three
// addresses from the one server. What it finds wrong is listed in problems().

#include "fakes/FakeHttpServer.h"

#include <QHash>
#include <QStringList>
#include <mutex>

namespace sv::test {

class FakeGoogleCloudStorage {
public:
    struct StoredObject {
        QString contentType;
        QByteArray bytes;
    };

    FakeGoogleCloudStorage(FakeHttpServer& server, QString bucket);

    // A service-account key file for this fake (a new RSA key), written to `path`.
    QString
    writeKeyFile(const QString& path,
                 const QString& email = QStringLiteral("uploader@sv-test.iam.gserviceaccount.com"));

    QString tokenUrl() const { return m_server.url(QStringLiteral("/token")); }
    std::optional<StoredObject> object(const QString& name) const;
    QStringList problems() const;
    int tokensIssued() const;
    // The next upload is answered with this status and a JSON error.
    void refuseNextUpload(int status);
    // Tokens are refused (as for a key the account no longer has).
    void refuseTokens(bool refuse);

private:
    FakeHttpResponse token(const FakeHttpRequest& request);
    FakeHttpResponse upload(const FakeHttpRequest& request);
    FakeHttpResponse remove(const FakeHttpRequest& request);

    FakeHttpServer& m_server;
    QString m_bucket;
    mutable std::mutex m_mutex;
    QByteArray m_keyPem;
    QString m_email;
    QStringList m_tokens, m_problems;
    QHash<QString, StoredObject> m_objects;
    int m_refuseUpload = 0;
    bool m_refuseTokens = false;
};

} // namespace sv::test

#pragma once

// A fake Flickr API on a FakeHttpServer: the OAuth 1.0a request token, authorize page (a 302
// to "skyvessel-flickr://callback?oauth_token=…&oauth_verifier=…"), access token, the photo
// upload and the REST method flickr.photos.delete. Every signature is checked with the npm
// package oauth-1.0a (tests/peers/node_modules), an implementation independent of ours; what
// the fake finds wrong is in problems() and answered with stat="fail". Addresses: /oauth/…,
// /upload/ and /rest/ under baseUrl().

#include "fakes/FakeHttpServer.h"
#include "fakes/FakeMultipart.h"

#include <QStringList>
#include <mutex>

namespace sv::test {

class FakeFlickr {
public:
    FakeFlickr(FakeHttpServer& server, QString consumerKey, QString consumerSecret);

    // The settings that point the application at this fake, as (key, value) pairs.
    QList<QPair<QString, QString>> settings() const;

    // False (with the reason) when node or the npm package is missing.
    static bool canCheckSignatures(QString* reason);

    // The next upload is answered <rsp stat="fail"> with this message.
    void failNextUpload(QString message);
    // The next upload's reply carries no photo id.
    void answerNextUploadWithoutPhotoId();

    QStringList problems() const;
    // The last upload's form, the photo ids handed out and deleted.
    QList<FakeMultipartPart> lastUpload() const;
    QStringList deletedPhotos() const;
    int signaturesChecked() const;

    QString requestToken() const { return QStringLiteral("req-token-1"); }
    QString requestSecret() const { return QStringLiteral("req-secret-1"); }
    QString verifier() const { return QStringLiteral("verifier-1"); }
    QString accessToken() const { return QStringLiteral("72157-access"); }
    QString accessSecret() const { return QStringLiteral("access/secret+1"); }
    QString userId() const { return QStringLiteral("12345678@N01"); }
    QString userName() const { return QStringLiteral("someone"); }
    QString nextPhotoId() const;

private:
    FakeHttpResponse answer(const FakeHttpRequest& request);
    FakeHttpResponse upload(const FakeHttpRequest& request);
    // The request's OAuth and signed parameters verified against `tokenSecret`.
    bool verify(const FakeHttpRequest& request, const QList<QPair<QString, QString>>& parameters,
                const QString& tokenSecret, const QString& expectedToken);
    bool expect(bool condition, const QString& problem);

    FakeHttpServer& m_server;
    QString m_consumerKey, m_consumerSecret;
    mutable std::mutex m_mutex;
    QStringList m_problems;
    QString m_failNext;
    bool m_noPhotoIdNext = false;
    QList<FakeMultipartPart> m_lastUpload;
    QStringList m_deleted;
    int m_photos = 0;
    int m_checked = 0;
};

} // namespace sv::test

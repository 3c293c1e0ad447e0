#pragma once

// The conformance drivers of the object stores that cannot be reached here, on the project's
// fakes of their APIs.

#include "ConformanceFakeBase.h"
#include "fakes/FakeB2.h"
#include "fakes/FakeBunnyStorage.h"
#include "fakes/FakeGoogleCloudStorage.h"
#include "fakes/FakeRackspace.h"
#include "transports/b2/B2Texts.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sv::test::conformance::peers {

// Backblaze B2's native API: an account id and application key; large files in parts of the
// size the account's authorization recommends (1 MiB here).
class B2 final : public HttpFake {
public:
    static constexpr qint64 kPart = 1024 * 1024;

    Status start() override {
        if (const Status s = startServer(); !s)
            return s;
        m_fake = std::make_unique<FakeB2>(m_server, QStringLiteral("acc0001"),
                                          QStringLiteral("K001secretkey"), QStringLiteral("bkt123"),
                                          kPart);
        return {};
    }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        pointAt(providerhosts::b2ApiUrl().key, port);
        return {{{QStringLiteral("b2_accountId"), QStringLiteral("acc0001")},
                 {QStringLiteral("b2_bucketId"), QStringLiteral("bkt123")},
                 {QStringLiteral("b2_bucketName"), QStringLiteral("shots")}},
                variant == Variant::WrongSecret ? QStringLiteral("K001-not-the-key-Qx7")
                                                : QStringLiteral("K001secretkey")};
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        const auto file = m_fake->file(record.uploadedTo);
        if (!file)
            return std::nullopt;
        return file->bytes;
    }
    // The fake finds files by name only: what a failure may leave is a file of its name.
    QStringList holdings() const override {
        return watchedHeld([this](const QString& name) { return m_fake->file(name).has_value(); });
    }
    // "… Backblaze B2" when no session could be had, "… Backblaze B2." when a transfer failed.
    QString failureTitle(const QString&) const override { return b2texts::noSessionTitle(); }
    QStringList problems() const override { return m_fake->problems(); }
    qint64 chunkedSize() const override { return 3 * kPart + 5; }

private:
    std::unique_ptr<FakeB2> m_fake;
};

// Google Cloud Storage's JSON API: a service account's key file signs the token requests.
class GoogleCloud final : public HttpFake {
public:
    static inline const QString kBucket = QStringLiteral("sv-shots");

    Status start() override {
        if (const Status s = startServer(); !s)
            return s;
        m_fake = std::make_unique<FakeGoogleCloudStorage>(m_server, kBucket);
        // A key of the same account that the fake no longer accepts, then the one it does.
        m_strangerKey = m_fake->writeKeyFile(QStringLiteral("keys/stranger.json"));
        m_key = m_fake->writeKeyFile(QStringLiteral("keys/service-account.json"));
        return {};
    }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        pointAt(providerhosts::googleApisUrl().key, port);
        pointAt(providerhosts::googleStorageUrl().key, port);
        UserDefaults::standard().setString(providerhosts::googleTokenUrl().key,
                                           QStringLiteral("http://%1/token").arg(hostPort(port)));
        m_wrong = variant == Variant::WrongSecret;
        return {{{QStringLiteral("bucketName"), kBucket},
                 {QStringLiteral("privateKeyBookmarkUrl"), m_wrong ? m_strangerKey : m_key},
                 {QStringLiteral("alias"), QString()}},
                {}};
    }
    // A line of the key file's private key.
    QString secretOf(const ConnectionSpec&) const override {
        const QString key = QJsonDocument::fromJson(readFile(m_wrong ? m_strangerKey : m_key))
                                .object()
                                .value(QStringLiteral("private_key"))
                                .toString();
        return key.section(QLatin1Char('\n'), 2, 2);
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        const auto object = m_fake->object(record.uploadedTo);
        if (!object)
            return std::nullopt;
        return object->bytes;
    }
    QStringList holdings() const override {
        return watchedHeld([this](const QString& name) { return m_fake->object(name).has_value(); });
    }
    QString failureTitle(const QString&) const override {
        return QStringLiteral("Unable to upload file to Google Cloud Storage");
    }
    QStringList problems() const override { return m_fake->problems(); }

private:
    std::unique_ptr<FakeGoogleCloudStorage> m_fake;
    QString m_key, m_strangerKey;
    bool m_wrong = false;
};

// Rackspace Cloud Files: a user name and API key sign in; objects go to a CDN container.
class Rackspace final : public HttpFake {
public:
    Status start() override {
        if (const Status s = startServer(); !s)
            return s;
        m_fake = std::make_unique<FakeRackspace>(m_server, QStringLiteral("svuser"),
                                                 QStringLiteral("rs-api-key"),
                                                 QList<FakeRackspace::Container>{{QStringLiteral("shots"), true}});
        return {};
    }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        pointAt(providerhosts::rackspaceUsAuthUrl().key, port);
        return {{{QStringLiteral("rackspace_username"), QStringLiteral("svuser")},
                 {QStringLiteral("rackspace_container"), QStringLiteral("shots")},
                 {QStringLiteral("rackspace_ssl"), true}},
                variant == Variant::WrongSecret ? QStringLiteral("not-the-rs-key-Qx7")
                                                : QStringLiteral("rs-api-key")};
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        const auto object = m_fake->object(QStringLiteral("shots"), record.uploadedTo);
        if (!object)
            return std::nullopt;
        return object->second;
    }
    QStringList holdings() const override {
        return watchedHeld([this](const QString& name) {
            return m_fake->object(QStringLiteral("shots"), name).has_value();
        });
    }
    // The sign-in, the container look-up and the transfer fail with titles of their own.
    QString failureTitle(const QString&) const override {
        return QStringLiteral("Unable to upload file to Cloud Files.");
    }
    QStringList failureTitles(const QString& type) const override {
        return {failureTitle(type),
                QStringLiteral("Skyvessel was unable to authenticate with Rackspace."),
                QStringLiteral("Skyvessel was unable to upload the file to Rackspace Cloud Files.")};
    }
    QStringList problems() const override { return m_fake->problems(); }

private:
    std::unique_ptr<FakeRackspace> m_fake;
};

// Bunny Storage over TLS: the zone's access key; links on the zone's pull host (a CDN).
class Bunny final : public PeerDriver {
public:
    static inline const QString kZone = QStringLiteral("sv-zone");
    static inline const QString kKey = QStringLiteral("bunny-access-key");

    Status start() override {
        m_certificate = makeSelfSignedCertificate(makeFolder(QStringLiteral("tls/bunny")));
        if (!m_certificate ||
            !m_server.startTls(m_certificate->certificatePath, m_certificate->keyPath))
            return makeError(QStringLiteral("test"), 0, m_server.errorString());
        trustCertificates({m_certificate->certificatePath});
        m_fake = std::make_unique<FakeBunnyStorage>(m_server, kZone, kKey);
        return {};
    }
    quint16 port() const override { return m_server.port(); }
    std::optional<TestCertificate> standInCertificate() const override { return m_certificate; }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        UserDefaults::standard().setString(providerhosts::bunnyStorageHost().key, hostPort(port));
        return {{{QStringLiteral("storageZoneName"), kZone},
                 {QStringLiteral("pullZoneHost"), QStringLiteral("cdn.example.b-cdn.net")},
                 {QStringLiteral("region"), QString()}},
                variant == Variant::WrongSecret ? QStringLiteral("not-the-bunny-key-Qx7") : kKey};
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        return m_fake->file(record.uploadedTo);
    }
    QStringList holdings() const override {
        return watchedHeld([this](const QString& name) { return m_fake->file(name).has_value(); });
    }
    QString failureTitle(const QString&) const override {
        return QStringLiteral("Unable to upload file to Bunny Storage.");
    }
    QStringList problems() const override { return m_fake->problems(); }

private:
    FakeHttpServer m_server;
    std::optional<TestCertificate> m_certificate;
    std::unique_ptr<FakeBunnyStorage> m_fake;
};

} // namespace sv::test::conformance::peers

#pragma once

// The conformance drivers of the services that cannot be reached here: the project's fakes of
// their documented APIs on loopback, reached through the address settings the clients read.

#include "ConformancePeers.h"
#include "fakes/FakeB2.h"
#include "fakes/FakeBox.h"
#include "fakes/FakeBunnyStorage.h"
#include "transports/b2/B2Texts.h"
#include "fakes/FakeDropbox.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeGoogleCloudStorage.h"
#include "fakes/FakeGoogleDrive.h"
#include "fakes/FakeKDrive.h"
#include "fakes/FakeKoofr.h"
#include "fakes/FakeRackspace.h"
#include "fakes/FakeMicrosoft.h"
#include "fakes/FakeNextcloud.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/DropboxAccounts.h"
#include "providers/drives/DropboxClient.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace sv::test::conformance::peers {

// Dropbox API v2: accounts signed in with the fake's tokens; a connection names its account.
class Dropbox final : public PeerDriver {
public:
    static inline const QString kUid = QStringLiteral("dbid:conformance");
    static inline const QString kStranger = QStringLiteral("dbid:stranger");
    static inline const QString kWrongToken = QStringLiteral("sl.not-the-dropbox-token-Qx7");

    Status start() override {
        if (!m_server.start())
            return makeError(QStringLiteral("test"), 0, m_server.errorString());
        for (const auto& [uid, access, refresh] :
             {std::tuple{kUid, m_fake.accessToken(), m_fake.refreshToken()},
              std::tuple{kStranger, kWrongToken, QStringLiteral("not-the-refresh-token-Qx7")}}) {
            DropboxTokens tokens;
            tokens.uid = uid;
            tokens.accessToken = access;
            tokens.refreshToken = refresh;
            if (auto added = DropboxAccounts::shared().add(tokens); !added)
                return added.error();
        }
        return {};
    }
    quint16 port() const override { return m_server.port(); }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        const QString base = QStringLiteral("http://%1").arg(hostPort(port));
        UserDefaults::standard().setString(driveaddresses::dropboxApi().key, base);
        UserDefaults::standard().setString(driveaddresses::dropboxContent().key, base);
        // The tokens live with the account, not the connection.
        m_stranger = variant == Variant::WrongSecret;
        return {{{QStringLiteral("dropbox_uid"), m_stranger ? kStranger : kUid}}, {}};
    }
    QString secretOf(const ConnectionSpec&) const override {
        return m_stranger ? kWrongToken : m_fake.accessToken();
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        const auto files = m_fake.files();
        if (!files.contains(record.uploadedTo))
            return std::nullopt;
        return files.value(record.uploadedTo).sha256;
    }
    QByteArray fingerprint(const QByteArray& bytes) const override {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    QStringList holdings() const override {
        QStringList paths = m_fake.files().keys();
        paths.sort();
        return paths;
    }
    QString failureTitle(const QString&) const override {
        return QStringLiteral("Unable to upload file to Dropbox");
    }
    QStringList problems() const override { return m_fake.problems(); }
    // Upload sessions send pieces of 5,000,000 bytes.
    qint64 chunkedSize() const override { return 5'000'000 + 4321; }

private:
    FakeHttpServer m_server;
    FakeDropbox m_fake{m_server, QStringLiteral("dbx-app-key"), kUid};
    bool m_stranger = false;
};

// A fake on a plain FakeHttpServer, reached through address settings.
class HttpFake : public PeerDriver {
public:
    quint16 port() const override { return m_server.port(); }

protected:
    Status startServer() {
        if (!m_server.start())
            return makeError(QStringLiteral("test"), 0, m_server.errorString());
        return {};
    }
    static void pointAt(const QString& addressKey, quint16 port) {
        UserDefaults::standard().setString(addressKey,
                                           QStringLiteral("http://%1").arg(hostPort(port)));
    }
    FakeHttpServer m_server;
};

// A fake that keeps the SHA-256 of what it stores.
class DigestFake : public HttpFake {
public:
    QByteArray fingerprint(const QByteArray& bytes) const override {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
};

// Koofr's REST API: an e-mail address and an app password; files land in "Skyvessel".
class Koofr final : public DigestFake {
public:
    Status start() override { return startServer(); }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        pointAt(driveaddresses::koofrApi().key, port);
        return {{{QStringLiteral("username"), QStringLiteral("me@example.com")}},
                variant == Variant::WrongSecret ? QStringLiteral("not-the-app-password-Qx7")
                                                : QStringLiteral("koofr-app-password")};
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        const auto files = m_fake.files();
        const QString name = QFileInfo(record.uploadedTo).fileName();
        if (!files.contains(name))
            return std::nullopt;
        return files.value(name);
    }
    QStringList holdings() const override {
        QStringList names = m_fake.files().keys();
        names.sort();
        return names;
    }
    QString failureTitle(const QString&) const override {
        return QStringLiteral("Unable to upload to Koofr.");
    }
    QStringList problems() const override { return m_fake.problems(); }

private:
    FakeKoofr m_fake{m_server, QStringLiteral("me@example.com"),
                     QStringLiteral("koofr-app-password")};
};

// kDrive's API: a drive id and an API token; a record names the file id.
class KDrive final : public DigestFake {
public:
    Status start() override { return startServer(); }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        pointAt(driveaddresses::kdriveApi().key, port);
        return {{{QStringLiteral("driveId"), QStringLiteral("777")},
                 {QStringLiteral("folderName"), QStringLiteral("Shared Shots")}},
                variant == Variant::WrongSecret ? QStringLiteral("not-the-kdrive-token-Qx7")
                                                : QStringLiteral("kdrive-token")};
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        const auto files = m_fake.files();
        const qint64 id = record.uploadedTo.toLongLong();
        if (!files.contains(id))
            return std::nullopt;
        return files.value(id).sha256;
    }
    QStringList holdings() const override {
        QStringList out;
        for (const auto& f : m_fake.files())
            out << f.directory + QLatin1Char('/') + f.name;
        out.sort();
        return out;
    }
    QString failureTitle(const QString&) const override {
        return QStringLiteral("Unable to upload to kDrive.");
    }
    QStringList problems() const override { return m_fake.problems(); }

private:
    FakeKDrive m_fake{m_server, QStringLiteral("777"), QStringLiteral("kdrive-token")};
};

// A drive signed in with OAuth: the access token is the connection's secret, the refresh token
// lies beside it. OneDrive and Box renew the pair before every upload and retire the old
// refresh token, so each connection starts from the fake's current pair.
struct TokenDriveSetup {
    QString type;
    QList<QPair<QString, QString>> settings; // client ids and secrets
    QList<const driveaddresses::Address*> addresses;
    QCryptographicHash::Algorithm digest = QCryptographicHash::Sha256;
    bool locatedByLink = true; // else by the name the record ends in
    QStringList failureTitles;
    qint64 chunkedSize = 0;
};

template <class Fake> class TokenDrive final : public DigestFake {
public:
    template <class... Arguments>
    explicit TokenDrive(TokenDriveSetup setup, Arguments&&... arguments)
        : m_setup(std::move(setup)), m_fake(m_server, std::forward<Arguments>(arguments)...) {}

    Status start() override {
        for (const auto& [key, value] : m_setup.settings)
            UserDefaults::standard().setString(key, value);
        return startServer();
    }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        for (const auto* address : m_setup.addresses)
            pointAt(address->key, port);
        m_wrong = variant == Variant::WrongSecret;
        return {{}, m_wrong ? QStringLiteral("not-the-access-token-Qx7") : m_fake.accessToken()};
    }
    void connectionAdded(const QString& key) override {
        const Dict record{{QStringLiteral("key"), key},
                          {QStringLiteral("uploadMethod"), m_setup.type}};
        (void)ConnectionSecrets::standard().write(
            record, m_wrong ? QStringLiteral("not-the-refresh-token-Qx7") : m_fake.refreshToken(),
            SecretKind::Refresh);
    }
    QByteArray fingerprint(const QByteArray& bytes) const override {
        return QCryptographicHash::hash(bytes, m_setup.digest).toHex();
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        const auto files = m_fake.files();
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (nameOf(it.key()) == (m_setup.locatedByLink ? record.url
                                                           : QFileInfo(record.uploadedTo).fileName()))
                return it.value();
        return std::nullopt;
    }
    QStringList holdings() const override {
        QStringList out;
        for (const QString& id : m_fake.files().keys())
            out << id + QLatin1Char(' ') + nameOf(id);
        out.sort();
        return out;
    }
    QString failureTitle(const QString&) const override { return m_setup.failureTitles.value(0); }
    QStringList failureTitles(const QString&) const override { return m_setup.failureTitles; }
    QStringList problems() const override { return m_fake.problems(); }
    qint64 chunkedSize() const override { return m_setup.chunkedSize; }

private:
    // What a record finds a stored file by: its link, or its name.
    QString nameOf(const QString& id) const {
        if constexpr (requires { m_fake.linkFor(id); }) {
            if (m_setup.locatedByLink)
                return m_fake.linkFor(id);
        }
        if constexpr (requires { m_fake.fileNames(); })
            return m_fake.fileNames().value(id);
        return {};
    }

    TokenDriveSetup m_setup;
    Fake m_fake;
    bool m_wrong = false;
};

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

// Nextcloud: the user's files area over WebDAV, files sent in chunks of 10 MiB through the
// uploads area (`webdav_chunked`), links from its share interface.
class Nextcloud final : public HttpFake {
public:
    static inline const QString kUser = QStringLiteral("ann");
    static inline const QString kPassword = QStringLiteral("nc pässword");

    Status start() override { return startServer(); }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        return {{{QStringLiteral("webdav_server"), QStringLiteral("http://%1/").arg(hostPort(port))},
                 {QStringLiteral("webdav_username"), kUser},
                 {QStringLiteral("webdav_folder"), QStringLiteral("Shots")},
                 {QStringLiteral("webdav_chunked"), true}},
                variant == Variant::WrongSecret ? QStringLiteral("not the nc pässword") : kPassword};
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        for (const QString& path : m_fake.files())
            if (QFileInfo(path).fileName() == QFileInfo(record.uploadedTo).fileName())
                return m_fake.file(path);
        return std::nullopt;
    }
    // The files area and the chunks' upload directories.
    QStringList holdings() const override {
        QStringList out = m_fake.files() + m_fake.uploadDirectories();
        out.sort();
        return out;
    }
    QString failureTitle(const QString&) const override {
        return QStringLiteral("Unable to upload file to WebDAV Server");
    }
    QStringList problems() const override { return m_fake.problems(); }
    qint64 chunkedSize() const override { return 10'485'760 + 4321; }

private:
    FakeNextcloud m_fake{m_server, kUser, kPassword};
};

inline std::unique_ptr<PeerDriver> oneDrive() {
    namespace a = driveaddresses;
    return std::make_unique<TokenDrive<FakeMicrosoft>>(
        TokenDriveSetup{QStringLiteral("onedrive"),
                        {{a::kOneDriveClientId, QStringLiteral("ms-client")}},
                        {&a::microsoftLogin(), &a::microsoftGraph()},
                        QCryptographicHash::Sha256,
                        true,
                        {QStringLiteral("Unable to upload file to OneDrive"),
                         QStringLiteral("Unable to get access key for OneDrive.")},
                        5LL * 1024 * 1024 + 4321}, // parts of 5 MiB
        QStringLiteral("ms-client"));
}

inline std::unique_ptr<PeerDriver> googleDrive() {
    namespace a = driveaddresses;
    return std::make_unique<TokenDrive<FakeGoogleDrive>>(TokenDriveSetup{
        QStringLiteral("drive2"),
        {{a::kGoogleDriveClientId, QStringLiteral("g-client")}},
        {&a::googleOAuth(), &a::googleDriveApi(), &a::googleDriveUpload(), &a::googleAccounts()},
        QCryptographicHash::Sha256,
        false,
        {QStringLiteral("Unable to upload file to Google Drive")},
        0}); // one resumable PUT
}

inline std::unique_ptr<PeerDriver> box() {
    namespace a = driveaddresses;
    return std::make_unique<TokenDrive<FakeBox>>(
        TokenDriveSetup{QStringLiteral("box"),
                        {{a::kBoxClientId, QStringLiteral("box-client")},
                         {a::kBoxClientSecret, QStringLiteral("box-secret")}},
                        {&a::boxApi(), &a::boxUpload()},
                        QCryptographicHash::Sha1, // what Box keeps of a file
                        true,
                        {QStringLiteral("Unable to upload file to Box"),
                         QStringLiteral("Unable to get access key for Box.")},
                        20'000'000 + 4321}, // an upload session from 20,000,000 bytes
        QStringLiteral("box-client"), QStringLiteral("box-secret"));
}

inline std::unique_ptr<PeerDriver> makeFake(Peer peer) {
    switch (peer) {
    case Peer::FakeDropbox: return std::make_unique<Dropbox>();
    case Peer::FakeKoofr: return std::make_unique<Koofr>();
    case Peer::FakeKDrive: return std::make_unique<KDrive>();
    case Peer::FakeMicrosoft: return oneDrive();
    case Peer::FakeGoogleDrive: return googleDrive();
    case Peer::FakeBox: return box();
    case Peer::FakeB2: return std::make_unique<B2>();
    case Peer::FakeGoogleCloudStorage: return std::make_unique<GoogleCloud>();
    case Peer::FakeRackspace: return std::make_unique<Rackspace>();
    case Peer::FakeBunnyStorage: return std::make_unique<Bunny>();
    case Peer::FakeNextcloud: return std::make_unique<Nextcloud>();
    default: break;
    }
    return nullptr;
}

} // namespace sv::test::conformance::peers

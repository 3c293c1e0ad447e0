#pragma once

// The conformance drivers of the cloud drives, on the project's fakes of their APIs.

#include "ConformanceFakeBase.h"
#include "fakes/FakeBox.h"
#include "fakes/FakeDropbox.h"
#include "fakes/FakeGoogleDrive.h"
#include "fakes/FakeKDrive.h"
#include "fakes/FakeKoofr.h"
#include "fakes/FakeMicrosoft.h"
#include "fakes/FakeNextcloud.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/DropboxAccounts.h"
#include "providers/drives/DropboxClient.h"
#include "store/ConnectionSecrets.h"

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

} // namespace sv::test::conformance::peers

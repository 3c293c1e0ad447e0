#pragma once

// The conformance drivers of the services that cannot be reached here: the project's fakes of
// their documented APIs on loopback, reached through the address settings the clients read.

#include "ConformancePeers.h"
#include "fakes/FakeBox.h"
#include "fakes/FakeDropbox.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeGoogleDrive.h"
#include "fakes/FakeKDrive.h"
#include "fakes/FakeKoofr.h"
#include "fakes/FakeMicrosoft.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/DropboxAccounts.h"
#include "providers/drives/DropboxClient.h"

#include <QCryptographicHash>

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

// A fake that keeps the SHA-256 of what it stores, reached through one address setting.
class DigestFake : public PeerDriver {
public:
    quint16 port() const override { return m_server.port(); }
    QByteArray fingerprint(const QByteArray& bytes) const override {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }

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

// OneDrive on Microsoft Graph: every upload renews the tokens first; parts of 5 MiB.
class OneDrive final : public DigestFake {
public:
    static constexpr qint64 kPart = 5LL * 1024 * 1024;
    static inline const QString kWrongAccess = QStringLiteral("not-the-ms-access-Qx7");
    static inline const QString kWrongRefresh = QStringLiteral("not-the-ms-refresh-Qx7");

    Status start() override {
        UserDefaults::standard().setString(driveaddresses::kOneDriveClientId,
                                           QStringLiteral("ms-client"));
        return startServer();
    }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        pointAt(driveaddresses::microsoftLogin().key, port);
        pointAt(driveaddresses::microsoftGraph().key, port);
        m_wrong = variant == Variant::WrongSecret;
        // A refresh retires the refresh token: each connection starts from the current pair.
        return {{}, m_wrong ? kWrongAccess : m_fake.accessToken()};
    }
    void connectionAdded(const QString& key) override {
        const Dict record{{QStringLiteral("key"), key},
                          {QStringLiteral("uploadMethod"), QStringLiteral("onedrive")}};
        (void)ConnectionSecrets::standard().write(
            record, m_wrong ? kWrongRefresh : m_fake.refreshToken(), SecretKind::Refresh);
    }
    QString secretOf(const ConnectionSpec& spec) const override { return spec.secret; }
    // The record's link names the item.
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        const auto files = m_fake.files();
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (m_fake.linkFor(it.key()) == record.url)
                return it.value();
        return std::nullopt;
    }
    QStringList holdings() const override {
        QStringList ids = m_fake.files().keys();
        ids.sort();
        return ids;
    }
    QString failureTitle(const QString&) const override {
        return QStringLiteral("Unable to upload file to OneDrive");
    }
    QStringList failureTitles(const QString& type) const override {
        return {failureTitle(type), QStringLiteral("Unable to get access key for OneDrive.")};
    }
    QStringList problems() const override { return m_fake.problems(); }
    qint64 chunkedSize() const override { return kPart + 4321; }

private:
    FakeMicrosoft m_fake{m_server, QStringLiteral("ms-client")};
    bool m_wrong = false;
};

// Google Drive API 3: the tokens beside the connection, the file sent in one resumable PUT.
class GoogleDrive final : public DigestFake {
public:
    static inline const QString kWrongAccess = QStringLiteral("not-the-g-access-Qx7");
    static inline const QString kWrongRefresh = QStringLiteral("not-the-g-refresh-Qx7");

    Status start() override {
        UserDefaults::standard().setString(driveaddresses::kGoogleDriveClientId,
                                           QStringLiteral("g-client"));
        return startServer();
    }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        for (const auto* address :
             {&driveaddresses::googleOAuth(), &driveaddresses::googleDriveApi(),
              &driveaddresses::googleDriveUpload(), &driveaddresses::googleAccounts()})
            pointAt(address->key, port);
        m_wrong = variant == Variant::WrongSecret;
        return {{}, m_wrong ? kWrongAccess : m_fake.accessToken()};
    }
    void connectionAdded(const QString& key) override {
        const Dict record{{QStringLiteral("key"), key},
                          {QStringLiteral("uploadMethod"), QStringLiteral("drive2")}};
        (void)ConnectionSecrets::standard().write(
            record, m_wrong ? kWrongRefresh : m_fake.refreshToken(), SecretKind::Refresh);
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        const QString name = QFileInfo(record.uploadedTo).fileName();
        const auto names = m_fake.fileNames();
        const auto files = m_fake.files();
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (names.value(it.key()) == name)
                return it.value();
        return std::nullopt;
    }
    QStringList holdings() const override {
        QStringList out;
        const auto names = m_fake.fileNames();
        for (const QString& id : m_fake.files().keys())
            out << id + QLatin1Char(' ') + names.value(id);
        out.sort();
        return out;
    }
    QString failureTitle(const QString&) const override {
        return QStringLiteral("Unable to upload file to Google Drive");
    }
    QStringList problems() const override { return m_fake.problems(); }

private:
    FakeGoogleDrive m_fake{m_server};
    bool m_wrong = false;
};

// Box: every upload renews the tokens first; from 20,000,000 bytes an upload session.
class Box final : public DigestFake {
public:
    static inline const QString kWrongAccess = QStringLiteral("not-the-box-access-Qx7");
    static inline const QString kWrongRefresh = QStringLiteral("not-the-box-refresh-Qx7");

    Status start() override {
        UserDefaults::standard().setString(driveaddresses::kBoxClientId, QStringLiteral("box-client"));
        UserDefaults::standard().setString(driveaddresses::kBoxClientSecret,
                                           QStringLiteral("box-secret"));
        return startServer();
    }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        pointAt(driveaddresses::boxApi().key, port);
        pointAt(driveaddresses::boxUpload().key, port);
        m_wrong = variant == Variant::WrongSecret;
        return {{}, m_wrong ? kWrongAccess : m_fake.accessToken()};
    }
    void connectionAdded(const QString& key) override {
        const Dict record{{QStringLiteral("key"), key},
                          {QStringLiteral("uploadMethod"), QStringLiteral("box")}};
        (void)ConnectionSecrets::standard().write(
            record, m_wrong ? kWrongRefresh : m_fake.refreshToken(), SecretKind::Refresh);
    }
    // Box keeps the SHA-1 of a file.
    QByteArray fingerprint(const QByteArray& bytes) const override {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        const auto files = m_fake.files();
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (m_fake.linkFor(it.key()) == record.url)
                return it.value();
        return std::nullopt;
    }
    QStringList holdings() const override {
        QStringList ids = m_fake.files().keys();
        ids.sort();
        return ids;
    }
    QString failureTitle(const QString&) const override {
        return QStringLiteral("Unable to upload file to Box");
    }
    QStringList failureTitles(const QString& type) const override {
        return {failureTitle(type), QStringLiteral("Unable to get access key for Box.")};
    }
    QStringList problems() const override { return m_fake.problems(); }
    qint64 chunkedSize() const override { return 20'000'000 + 4321; }

private:
    FakeBox m_fake{m_server, QStringLiteral("box-client"), QStringLiteral("box-secret")};
    bool m_wrong = false;
};

inline std::unique_ptr<PeerDriver> makeFake(Peer peer) {
    switch (peer) {
    case Peer::FakeDropbox: return std::make_unique<Dropbox>();
    case Peer::FakeKoofr: return std::make_unique<Koofr>();
    case Peer::FakeKDrive: return std::make_unique<KDrive>();
    case Peer::FakeMicrosoft: return std::make_unique<OneDrive>();
    case Peer::FakeGoogleDrive: return std::make_unique<GoogleDrive>();
    case Peer::FakeBox: return std::make_unique<Box>();
    default: break;
    }
    return nullptr;
}

} // namespace sv::test::conformance::peers

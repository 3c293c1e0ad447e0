#pragma once

// The conformance drivers of the real servers the tests start on loopback, and of a folder.

#include "ConformancePeerDriver.h"
#include "ConformanceTable.h"
#include "peers/AzuritePeer.h"
#include "peers/FtpPeer.h"
#include "peers/S3Peer.h"
#include "peers/SshdPeer.h"
#include "peers/WebDavPeer.h"
#include "platform/UserDefaults.h"
#include "transports/ProviderHosts.h"
#include "transports/azure/AzureContainer.h"
#include "transports/azure/AzureSharedKey.h"
#include "transports/azure/AzureTexts.h"
#include "transports/ftp/FtpTexts.h"
#include "transports/s3family/S3FamilyAlerts.h"
#include "transports/s3family/S3FamilyType.h"

#include <QDateTime>
#include <memory>

namespace sv::test::conformance::peers {

class Folder final : public PeerDriver {
public:
    Status start() override {
        m_folder = makeFolder(QStringLiteral("conformance-folder/up"));
        return {};
    }
    quint16 port() const override { return 0; }
    bool speaksHttp() const override { return false; }
    ConnectionSpec connection(const QString&, quint16, Variant variant) override {
        const QString savePath =
            variant == Variant::ProtocolError ? blockedFolder(m_folder) : m_folder;
        return {{{QStringLiteral("savePath"), savePath}}, {}};
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        if (!QFileInfo(record.uploadedTo).isFile())
            return std::nullopt;
        return readFile(record.uploadedTo);
    }
    QStringList holdings() const override { return filesUnder(m_folder); }
    QString failureTitle(const QString&) const override {
        return QStringLiteral("Unable to upload file to the local folder");
    }

private:
    QString m_folder;
};

class Sshd final : public PeerDriver {
public:
    Status start() override {
        if (const Status s = m_peer.start(); !s)
            return s;
        m_folder = m_peer.dataFolder() + QStringLiteral("/up");
        QDir().mkpath(m_folder);
        m_strangerKey = m_peer.dataFolder() + QStringLiteral("/../stranger_ed25519");
        return SshdPeer::makeKeyPair(m_strangerKey);
    }
    quint16 port() const override { return m_peer.port(); }
    bool speaksHttp() const override { return false; }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        Dict fields{{QStringLiteral("hostname"), hostPort(port)},
                    {QStringLiteral("username"), m_peer.user()},
                    {QStringLiteral("savePath"), m_folder},
                    {QStringLiteral("url"), QStringLiteral("https://files.example.test/up")},
                    {QStringLiteral("privateKeyBookmarkUrl"), m_peer.clientKeyPath()},
                    {QStringLiteral("publicKeyBookmarkUrl"),
                     m_peer.clientKeyPath() + QStringLiteral(".pub")}};
        if (variant == Variant::ProtocolError)
            fields.insert(QStringLiteral("savePath"), blockedFolder(m_folder));
        if (variant != Variant::WrongSecret)
            return {fields, {}};
        if (m_peer.passwordLoginAvailable()) {
            fields.remove(QStringLiteral("privateKeyBookmarkUrl"));
            fields.remove(QStringLiteral("publicKeyBookmarkUrl"));
            return {fields, QStringLiteral("not the sv peer pässword")};
        }
        // Without password logins here, a key pair the server does not know.
        fields.insert(QStringLiteral("privateKeyBookmarkUrl"), m_strangerKey);
        fields.insert(QStringLiteral("publicKeyBookmarkUrl"), m_strangerKey + QStringLiteral(".pub"));
        return {fields, {}};
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        return fileNamedIn(m_folder, record);
    }
    QStringList holdings() const override { return filesUnder(m_folder); }
    QString failureTitle(const QString& type) const override {
        if (type == QLatin1String("sftp"))
            return QStringLiteral("Unable to upload file to SFTP server");
        if (type == QLatin1String("scp-new"))
            return QStringLiteral("Unable to upload file to SCP server");
        return QStringLiteral("Unable to upload file to server.");
    }
    // The older type's titles name the step that failed.
    QStringList failureTitles(const QString& type) const override {
        if (type != QLatin1String("scp"))
            return {failureTitle(type)};
        return {failureTitle(type), QStringLiteral("Unable to connect to server."),
                QStringLiteral("Unable to authenticate with server using "),
                QStringLiteral("Unable to create directory on server.")};
    }

private:
    SshdPeer m_peer;
    QString m_folder;
    QString m_strangerKey;
};

class PureFtpd final : public PeerDriver {
public:
    PureFtpd() : m_peer(options()) {}
    Status start() override {
        if (const Status s = m_peer.start(); !s)
            return s;
        return m_peer.placeFile(QStringLiteral("up/.keep"), {});
    }
    quint16 port() const override { return m_peer.port(); }
    bool speaksHttp() const override { return false; }
    CuttingProxy::Protocol proxyProtocol() const override { return CuttingProxy::Protocol::Ftp; }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        QString path = QStringLiteral("up");
        if (variant == Variant::ProtocolError) {
            (void)m_peer.placeFile(QStringLiteral("up/blocker"), "a file, not a folder\n");
            path = QStringLiteral("up/blocker/inner");
        }
        return {{{QStringLiteral("ftp_server"), hostPort(port)},
                 {QStringLiteral("ftp_username"), m_peer.user()},
                 {QStringLiteral("ftp_path"), path},
                 {QStringLiteral("ftp_url"), QStringLiteral("https://files.example.test/up")},
                 {QStringLiteral("ftp_passive"), true}},
                variant == Variant::WrongSecret ? QStringLiteral("not the sv ftp pässword")
                                                : m_peer.password()};
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        return fileNamedIn(m_peer.dataFolder() + QStringLiteral("/up"), record);
    }
    QStringList holdings() const override {
        return filesUnder(m_peer.dataFolder() + QStringLiteral("/up"));
    }
    QString failureTitle(const QString&) const override { return ftptexts::alertTitle(); }

private:
    static FtpPeer::Options options() {
        FtpPeer::Options o;
        o.tls = FtpPeer::Tls::Off; // the cutting proxy reads the plain control connection
        return o;
    }
    FtpPeer m_peer;
};

class ModDav final : public PeerDriver {
public:
    Status start() override {
        if (const Status s = m_peer.start(); !s)
            return s;
        return m_peer.placeFile(QStringLiteral("up/.keep"), {});
    }
    quint16 port() const override { return m_peer.port(); }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        const QString secret = variant == Variant::WrongSecret
                                   ? QStringLiteral("not the sv dav pässword")
                                   : m_peer.password();
        const QString server = QStringLiteral("http://%1/up/").arg(hostPort(port));
        return {{{QStringLiteral("webdav_server"), server},
                 {QStringLiteral("webdav_username"), m_peer.user()},
                 {QStringLiteral("webdav_url"), server}},
                secret};
    }
    std::optional<QByteArray> stored(const Upload& record, qint64) const override {
        return fileNamedIn(m_peer.dataFolder() + QStringLiteral("/up"), record);
    }
    QStringList holdings() const override {
        return filesUnder(m_peer.dataFolder() + QStringLiteral("/up"));
    }
    QString failureTitle(const QString&) const override {
        return QStringLiteral("Unable to upload file to WebDAV Server");
    }

private:
    WebDavPeer m_peer;
};

class S3rver final : public PeerDriver {
public:
    Status start() override { return m_peer.start(); }
    quint16 port() const override { return m_peer.port(); }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        m_server = hostPort(port);
        return {{{QStringLiteral("s3_bucket"), m_peer.bucket()},
                 {QStringLiteral("customs3_server"), m_server},
                 {QStringLiteral("customs3_region"), m_peer.region()},
                 {QStringLiteral("s3_region"), m_server}, // the endpoint of "s3"
                 {QStringLiteral("s3_pathStyle"), true},
                 {QStringLiteral("s3_ssl"), false},
                 {QStringLiteral("s3_access_key"), m_peer.accessKey()}},
                variant == Variant::WrongSecret ? QStringLiteral("notTheS3rverSecretKey")
                                                : m_peer.secretKey()};
    }
    std::optional<QByteArray> stored(const Upload& record, qint64 size) const override {
        const QString path = m_peer.storedObjectPath(record.uploadedTo);
        if (!QFileInfo(path).isFile())
            return std::nullopt;
        // s3rver answers before its file is complete.
        waitUntil([&] { return size <= 0 || QFileInfo(path).size() >= size; }, 60000);
        return readFile(path);
    }
    QStringList holdings() const override { return filesUnder(m_peer.storageFolder()); }
    // Multipart uploads start above 50,000,000 bytes.
    qint64 chunkedSize() const override { return 50'000'000 + 4321; }
    // The access key is no secret (it names the account in every request).
    QString failureTitle(const QString& type) const override {
        const S3FamilyType* row = S3FamilyTypes::find(type);
        const QString label = row && !row->serviceLabel.isEmpty() ? row->serviceLabel : m_server;
        return S3FamilyAlerts::title(label);
    }

private:
    S3Peer m_peer;
    QString m_server;
};

class Azurite final : public PeerDriver {
public:
    static inline const QString kContainer = QStringLiteral("conformance");
    static constexpr qint64 kBlock = 4LL * 1024 * 1024;

    Status start() override {
        if (const Status s = m_peer.start(); !s)
            return s;
        auto admin = container();
        if (!admin)
            return admin.error();
        return admin->create();
    }
    quint16 port() const override { return m_peer.port(); }
    ConnectionSpec connection(const QString&, quint16 port, Variant variant) override {
        // Azurite serves accounts path-style: http://127.0.0.1:port/<account>/<container>.
        UserDefaults::standard().setString(providerhosts::azureBlobEndpoint().key,
                                           QStringLiteral("http://%1/%2").arg(hostPort(port)));
        QByteArray key = QByteArray::fromBase64(m_peer.accountKey().toLatin1());
        if (variant == Variant::WrongSecret)
            key = QByteArray(key.size(), 'x');
        const QString sas = AzureSharedKey::containerSas(
            m_peer.accountName(), key, kContainer, QStringLiteral("racwdl"),
            QDateTime::currentDateTimeUtc().addSecs(3600));
        return {{{QStringLiteral("azure_storageAccount"), m_peer.accountName()},
                 {QStringLiteral("azure_container"), kContainer}},
                sas};
    }
    std::optional<QByteArray> stored(const Upload& record, qint64 size) const override {
        (void)size;
        return blob(record.uploadedTo);
    }
    // Blocks sent without their block list are no blob: what a failure may leave is a
    // committed blob of the file's name.
    QStringList holdings() const override {
        return watchedHeld([this](const QString& name) { return blob(name).has_value(); });
    }
    // The signature is what a log or alert must never show.
    QString secretOf(const ConnectionSpec& spec) const override {
        for (const QString& item : spec.secret.split(QLatin1Char('&')))
            if (item.startsWith(QLatin1String("sig=")))
                return item.mid(4);
        return spec.secret;
    }
    QString failureTitle(const QString&) const override { return azuretexts::alertTitle(); }
    qint64 chunkedSize() const override { return 2 * kBlock + 4321; }

private:
    Result<AzureContainer> container() const {
        auto opened = AzureContainer::open(m_peer.blobEndpoint() + QLatin1Char('/') + kContainer);
        if (!opened)
            return opened.error();
        AzureContainer admin = *opened;
        if (const Status s = admin.useSharedKey(m_peer.accountName(), m_peer.accountKey()); !s)
            return s.error();
        return admin;
    }
    std::optional<QByteArray> blob(const QString& name) const {
        auto admin = container();
        if (!admin)
            return std::nullopt;
        const QString local = writeFile(QStringLiteral("readback/%1").arg(++m_reads), {});
        if (!admin->download(name, local))
            return std::nullopt;
        return readFile(local);
    }

    AzuritePeer m_peer;
    mutable int m_reads = 0;
};

inline std::unique_ptr<PeerDriver> makeFake(Peer peer);

inline std::unique_ptr<PeerDriver> make(Peer peer) {
    switch (peer) {
    case Peer::Folder: return std::make_unique<Folder>();
    case Peer::Sshd: return std::make_unique<Sshd>();
    case Peer::PureFtpd: return std::make_unique<PureFtpd>();
    case Peer::ModDav: return std::make_unique<ModDav>();
    case Peer::S3rver: return std::make_unique<S3rver>();
    case Peer::Azurite: return std::make_unique<Azurite>();
    case Peer::None: break;
    default: return makeFake(peer);
    }
    return nullptr;
}

} // namespace sv::test::conformance::peers

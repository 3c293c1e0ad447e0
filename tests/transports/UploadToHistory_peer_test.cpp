// The whole road for each family of transports, against its real server on loopback: the file
// lands byte-identical, the application's END stage writes one history record, and the link the
// caller heard is the one on the clipboard.

#include "app/VXAppController.h"
#include "peers/FtpPeer.h"
#include "peers/S3Peer.h"
#include "peers/SshdPeer.h"
#include "platform/Clipboard.h"
#include "platform/MemoryClipboard.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "transports/TransportBranches.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFixture.h"

#include <QDir>
#include <unistd.h>

namespace sv {
namespace {

using namespace sv::test;

class UploadToHistory : public UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        UploadBranchRegistry::shared().setOverride({});
        registerTransportBranches();
        VXAppController::install();
        m_clipboard = std::make_shared<MemoryClipboard>();
        Clipboard::setShared(m_clipboard);
    }
    void TearDown() override {
        UploadFixture::TearDown();
        UploadCompletion::setUploadEndHandler({});
        Clipboard::setShared(nullptr);
    }

    // Uploads `bytes` as "report.txt" and checks the record and the clipboard; the path where
    // the server keeps the file comes back.
    void uploadAndCheck(const QString& key, const QString& type, const QByteArray& bytes) {
        const QString path = file(QStringLiteral("report.txt"), bytes);
        start(path, key);
        ASSERT_TRUE(waitForReports(1, 120000));
        ASSERT_TRUE(m_results[0].success) << m_alerts->titles.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(waitUntil([] { return !UploadCoordinator::shared().isBusy(); }, 30000));
        settle();
        const auto records = VXCoreDataService::historyStore().historyFetchRequest();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0]->uploadType, type);
        EXPECT_EQ(records[0]->connectionKey, key);
        EXPECT_EQ(records[0]->originalFilename, QStringLiteral("report.txt"));
        EXPECT_EQ(records[0]->url, m_results[0].link);
        EXPECT_EQ(m_clipboard->text(), m_results[0].link);
    }

    std::shared_ptr<MemoryClipboard> m_clipboard;
};

const QByteArray kBytes = QByteArray("line of a report\n").repeated(4096);

TEST_F(UploadToHistory, Sftp) {
    SshdPeer peer;
    ASSERT_TRUE(peer.start().ok()) << peer.logTail().toStdString();
    ASSERT_TRUE(QDir().mkpath(peer.dataFolder() + QStringLiteral("/up")));
    const QString key = addConnection(
        QStringLiteral("sftp"), {{QStringLiteral("hostname"), QStringLiteral("127.0.0.1:%1").arg(peer.port())},
                                 {QStringLiteral("username"), peer.user()},
                                 {QStringLiteral("savePath"), peer.dataFolder() + QStringLiteral("/up")},
                                 {QStringLiteral("url"), QStringLiteral("https://files.example.test/up")},
                                 {QStringLiteral("privateKeyBookmarkUrl"), peer.clientKeyPath()}});
    uploadAndCheck(key, QStringLiteral("sftp"), kBytes);
    const auto record = VXCoreDataService::historyStore().historyFetchRequest().value(0);
    ASSERT_TRUE(record);
    EXPECT_EQ(readFile(record->uploadedTo), kBytes);
}

TEST_F(UploadToHistory, Ftp) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "pure-ftpd must be started as root";
    FtpPeer peer;
    ASSERT_TRUE(peer.start().ok());
    ASSERT_TRUE(peer.placeFile(QStringLiteral("up/.keep"), {}).ok());
    const QString key = addConnection(
        QStringLiteral("ftp"), {{QStringLiteral("ftp_server"), QStringLiteral("127.0.0.1:%1").arg(peer.port())},
                                {QStringLiteral("ftp_username"), peer.user()},
                                {QStringLiteral("ftp_path"), QStringLiteral("up")},
                                {QStringLiteral("ftp_url"), QStringLiteral("https://files.example.test/up")},
                                {QStringLiteral("ftp_passive"), true}},
        peer.password());
    uploadAndCheck(key, QStringLiteral("ftp"), kBytes);
    const QString name = QUrl(m_results[0].link).fileName();
    EXPECT_EQ(readFile(peer.dataFolder() + QStringLiteral("/up/") + name), kBytes);
}

TEST_F(UploadToHistory, S3Compatible) {
    S3Peer peer;
    ASSERT_TRUE(peer.start().ok());
    const QString host = QStringLiteral("127.0.0.1:%1").arg(peer.port());
    const QString key = addConnection(QStringLiteral("customs3"),
                                      {{QStringLiteral("s3_bucket"), peer.bucket()},
                                       {QStringLiteral("customs3_server"), host},
                                       {QStringLiteral("customs3_region"), peer.region()},
                                       {QStringLiteral("s3_pathStyle"), true},
                                       {QStringLiteral("s3_ssl"), false},
                                       {QStringLiteral("s3_access_key"), peer.accessKey()}},
                                      peer.secretKey());
    uploadAndCheck(key, QStringLiteral("customs3"), kBytes);
    const auto record = VXCoreDataService::historyStore().historyFetchRequest().value(0);
    ASSERT_TRUE(record);
    const QString stored = peer.storedObjectPath(record->uploadedTo);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(stored).size() == kBytes.size(); }, 60000));
    EXPECT_EQ(readFile(stored), kBytes);
}

} // namespace
} // namespace sv

// The FTP upload branch end to end: the real upload operation against pure-ftpd on loopback,
// plain and with explicit TLS, down to the files on the server, the END stage's payload and
// the alerts of every failure.

#include "PublishedPage.h"
#include "TestEnvironment.h"
#include "peers/FtpPeer.h"
#include "peers/PeerSupport.h"
#include "platform/MemoryClipboard.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UserNotificationCenter.h"
#include "store/services/Halvor.h"
#include "transports/QtPrinters.h"
#include "transports/ObjectStoreFixture.h"
#include "transports/TransportTestSupport.h"
#include "transports/ftp/FtpTexts.h"
#include "transports/ftp/FtpUploadBranch.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFixture.h"
#include "upload/UploadNaming.h"

#include <QDir>
#include <QSet>
#include <QFileInfo>
#include <QTcpServer>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace sv;
using namespace sv::test;

namespace {

const QString kUrl = QStringLiteral("https://files.example.test/pub");

// The alerts shown, title and text.
#define SKIP_UNLESS_FTP_CAN_RUN()                                                                  \
    if (!runsAsRoot())                                                                             \
    GTEST_SKIP() << "pure-ftpd must be started as root"

class FtpUpload : public ObjectStoreFixture {
protected:
    void SetUp() override {
        SKIP_UNLESS_FTP_CAN_RUN();
        setUpBranch(QStringLiteral("ftp"), [] { registerFtpUploadBranch(); });
        const Status started = m_peer.start();
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
        qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(m_peer.certificatePath()));
        ASSERT_TRUE(m_peer.placeFile(QStringLiteral("up/.keep"), {}).ok());
    }

    void TearDown() override {
        ObjectStoreFixture::TearDown();
        qunsetenv("SV_EXTRA_CA_BUNDLE");
    }

    QString remote(const QString& relative) const {
        return m_peer.dataFolder() + QLatin1Char('/') + relative;
    }

    // A connection to the peer; `extra` overrides or adds record fields.
    QString connection(const Dict& extra = {}, const QString& password = QString()) {
        Dict fields{
            {QStringLiteral("ftp_server"), QStringLiteral("127.0.0.1:%1").arg(m_peer.port())},
            {QStringLiteral("ftp_username"), m_peer.user()},
            {QStringLiteral("ftp_path"), QStringLiteral("up")},
            {QStringLiteral("ftp_url"), kUrl},
            {QStringLiteral("ftp_passive"), true}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.insert(it.key(), it.value());
        return addConnection(QStringLiteral("ftp"), fields,
                             password.isNull() ? m_peer.password() : password);
    }

    QStringList alerts() const { return m_alerts->texts; }

    FtpPeer m_peer;
};

TEST_F(FtpUpload, FilesArriveByteIdenticalInTheConfiguredFolder) {
    struct Case {
        const char* name;
        bool tls, landingPage, passive, chunks;
        QString path;
    };
    const Case cases[] = {
        {"plain", false, false, true, false, QStringLiteral("up")},
        {"explicit TLS", true, false, true, false, QStringLiteral("up")},
        {"landing page", false, true, true, true, QStringLiteral("up")},
        {"TLS, landing page, active, dated folder", true, true, false, false,
         QStringLiteral("up/%year%/%month%")},
        {"login folder, active, small chunks", false, false, false, true, QString()},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString stem = QStringLiteral("report%1").arg(index);
        const QByteArray content = sample(700 * 1024 + index);
        const QString local = file(stem + QStringLiteral(".bin"), content);
        const QString key = connection({{QStringLiteral("ftp_tls"), c.tls},
                                        {QStringLiteral("ftp_passive"), c.passive},
                                        {QStringLiteral("ftp_chunks"), c.chunks},
                                        {QStringLiteral("ftp_path"), c.path}});
        start(local, key, [&](VXSSHUpload& u) { u.setForceLandingPage(c.landingPage); });
        ASSERT_TRUE(waitForReports(size_t(index + 1), 60000));
        settle();
        ASSERT_TRUE(m_results[index].success) << alerts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(m_reports[index], 1);

        const QString R = pathByReplacingPlaceholders(c.path);
        const QString prefix = R.isEmpty() ? QString() : R + QLatin1Char('/');
        const auto all = payloads();
        ASSERT_EQ(all.size(), size_t(index + 1)) << "one END stage per upload";
        const Dict& payload = all.back();
        EXPECT_EQ(payload.value("uploadType").toString(), QStringLiteral("ftp"));
        EXPECT_EQ(payload.value("connection").toString(), key);
        if (c.landingPage) {
            const QString link = kUrl + QLatin1Char('/') + stem;
            EXPECT_EQ(m_results[index].link, link);
            EXPECT_EQ(payload.value("url").toString(), link);
            EXPECT_EQ(payload.value("directUrl").toString(),
                      link + QLatin1Char('/') + stem + QStringLiteral(".bin"));
            EXPECT_EQ(payload.value("uploadedTo").toString(),
                      prefix + stem + QLatin1Char('/') + stem + QStringLiteral(".bin"));
            EXPECT_EQ(payload.value("landingPageFolder").toString(), stem);
            EXPECT_EQ(
                readFile(remote(prefix + stem + QLatin1Char('/') + stem + QStringLiteral(".bin"))),
                content);
            const QString page =
                QString::fromUtf8(readFile(remote(prefix + stem + QStringLiteral("/index.html"))));
            EXPECT_TRUE(page.contains(link + QLatin1Char('/') + stem + QStringLiteral(".bin")))
                << page.left(400).toStdString();
            EXPECT_FALSE(QFileInfo::exists(stagingFolder() + stem)) << "staging folder removed";
        } else {
            const QString link = kUrl + QLatin1Char('/') + stem + QStringLiteral(".bin");
            EXPECT_EQ(m_results[index].link, link);
            EXPECT_EQ(payload.value("url").toString(), link);
            EXPECT_EQ(payload.value("directUrl").toString(), link);
            EXPECT_EQ(payload.value("uploadedTo").toString(),
                      prefix + stem + QStringLiteral(".bin"));
            EXPECT_FALSE(payload.contains("landingPageFolder"));
            EXPECT_EQ(readFile(remote(prefix + stem + QStringLiteral(".bin"))), content);
            EXPECT_FALSE(QFileInfo::exists(stagingFolder() + stem + QStringLiteral(".bin")))
                << "staging copy removed";
        }
        EXPECT_EQ(m_clipboard->text(), m_results[index].link);
        ++index;
    }
    EXPECT_TRUE(alerts().isEmpty()) << alerts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(icons().contains(QStringLiteral("menu-error")));
}

TEST_F(FtpUpload, EveryFailureShowsItsOwnAlert) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    struct Case {
        const char* name;
        Dict fields;
        QString password;
        bool landingPage;
        QString place; // a file put on the server first
        QString text;
    };
    const Case cases[] = {
        {"wrong password",
         {},
         QStringLiteral("not the password"),
         false,
         {},
         ftptexts::connectFailed()},
        {"nobody listening",
         {{QStringLiteral("ftp_server"), QStringLiteral("127.0.0.1:%1").arg(closedPort)}},
         QString(),
         false,
         {},
         ftptexts::connectFailed()},
        {"no port after the colon",
         {{QStringLiteral("ftp_server"), QStringLiteral("127.0.0.1:")}},
         QString(),
         false,
         {},
         ftptexts::connectFailed()},
        {"missing folder",
         {{QStringLiteral("ftp_path"), QStringLiteral("no/such/folder")}},
         QString(),
         false,
         {},
         ftptexts::directoryFailed()},
        {"line break in the folder",
         {{QStringLiteral("ftp_path"), QStringLiteral("up\r\nDELE .keep")}},
         QString(),
         false,
         {},
         ftptexts::directoryFailed()},
        {"a file where the page folder goes",
         {},
         QString(),
         true,
         QStringLiteral("up/f5"),
         ftptexts::landingPageDirectoryFailed()},
        {"the page cannot be written",
         {},
         QString(),
         true,
         QStringLiteral("up/f6/index.html/x"),
         ftptexts::landingPageFailed()},
        {"the file cannot be written",
         {},
         QString(),
         false,
         QStringLiteral("up/f7.bin/x"),
         ftptexts::transferFailed()},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.place.isEmpty()) {
            ASSERT_TRUE(m_peer.placeFile(c.place, "in the way\n").ok());
        }
        const QString local = file(QStringLiteral("f%1.bin").arg(index), sample(4096));
        const QString key = connection(c.fields, c.password);
        start(local, key, [&](VXSSHUpload& u) { u.setForceLandingPage(c.landingPage); });
        ASSERT_TRUE(waitForReports(size_t(index + 1), 60000));
        settle();
        EXPECT_FALSE(m_results[index].success);
        EXPECT_EQ(m_reports[index], 1);
        ASSERT_EQ(m_alerts->titles.size(), index + 1);
        EXPECT_EQ(m_alerts->titles.back(), ftptexts::alertTitle());
        EXPECT_EQ(m_alerts->texts.back(), c.text);
        ++index;
    }
    EXPECT_TRUE(payloads().empty());
    EXPECT_TRUE(QFileInfo::exists(remote(QStringLiteral("up/.keep"))))
        << "nothing after a line break reached the server";
    EXPECT_TRUE(icons().contains(QStringLiteral("menu-error")));
}

TEST_F(FtpUpload, ALoginOverPlainFtpIsRefusedWhereTheServerRequiresTls) {
    FtpPeer::Options options;
    options.tls = FtpPeer::Tls::Required;
    FtpPeer strict(options);
    ASSERT_TRUE(strict.start().ok());
    qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(strict.certificatePath()));
    ASSERT_TRUE(strict.placeFile(QStringLiteral("up/.keep"), {}).ok());
    const QString server = QStringLiteral("127.0.0.1:%1").arg(strict.port());
    const QString plain = connection({{QStringLiteral("ftp_server"), server}}, strict.password());
    const QString tls =
        connection({{QStringLiteral("ftp_server"), server}, {QStringLiteral("ftp_tls"), true}},
                   strict.password());
    const QByteArray content = sample(10000);
    start(file(QStringLiteral("plain.bin"), content), plain);
    ASSERT_TRUE(waitForReports(1, 60000));
    settle();
    EXPECT_FALSE(m_results[0].success);
    EXPECT_EQ(m_alerts->texts.value(0), ftptexts::connectFailed());

    start(file(QStringLiteral("secure.bin"), content), tls);
    ASSERT_TRUE(waitForReports(2, 60000));
    settle();
    ASSERT_TRUE(m_results[1].success) << m_alerts->texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readFile(strict.dataFolder() + QStringLiteral("/up/secure.bin")), content);

    // A server certificate nobody vouches for is refused.
    qunsetenv("SV_EXTRA_CA_BUNDLE");
    start(file(QStringLiteral("untrusted.bin"), content), tls);
    ASSERT_TRUE(waitForReports(3, 60000));
    EXPECT_FALSE(m_results[2].success);
    EXPECT_EQ(m_alerts->texts.value(1), ftptexts::connectFailed());
    EXPECT_FALSE(QFileInfo::exists(strict.dataFolder() + QStringLiteral("/up/untrusted.bin")));
}

TEST_F(FtpUpload, AnExistingPageFolderIsReusedAndAStaleStagingFileIsReplaced) {
    ASSERT_TRUE(m_peer.placeFile(QStringLiteral("up/again/old.txt"), "old\n").ok());
    const QByteArray content = sample(5000);
    const QString key = connection();
    start(file(QStringLiteral("again.bin"), content), key,
              [](VXSSHUpload& u) { u.setForceLandingPage(true); });
    ASSERT_TRUE(waitForReports(1, 60000));
    settle();
    ASSERT_TRUE(m_results[0].success) << m_alerts->texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readFile(remote(QStringLiteral("up/again/again.bin"))), content);
    EXPECT_TRUE(QFileInfo::exists(remote(QStringLiteral("up/again/index.html"))));
    // Written under temporary names, renamed at the end: none of those names is left.
    EXPECT_EQ(
        QDir(remote(QStringLiteral("up/again"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList{QStringLiteral("again.bin"), QStringLiteral("index.html"),
                     QStringLiteral("old.txt")}));

    // A file of the staging copy's name left behind is not what gets sent.
    writeFile(stagingFolder() + QStringLiteral("fresh.bin"), "stale leftover\n");
    ASSERT_TRUE(QFileInfo::exists(stagingFolder() + QStringLiteral("fresh.bin")));
    start(file(QStringLiteral("fresh.bin"), content), key);
    ASSERT_TRUE(waitForReports(2, 60000));
    ASSERT_TRUE(m_results[1].success);
    EXPECT_EQ(readFile(remote(QStringLiteral("up/fresh.bin"))), content);
    EXPECT_EQ(QDir(remote(QStringLiteral("up"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral(".keep"), QStringLiteral("fresh.bin")}));
}

TEST_F(FtpUpload, LineBreaksInTheNameNeverReachTheServer) {
    const QByteArray content = sample(3000);
    const QString local = file(QStringLiteral("two\r\nDELE .keep.txt"), content);
    start(local, connection(), [](VXSSHUpload& u) { u.setIgnoreFilenamePreference(true); });
    ASSERT_TRUE(waitForReports(1, 60000));
    ASSERT_TRUE(m_results[0].success) << m_alerts->texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m_results[0].link, kUrl + QStringLiteral("/two__DELE .keep.txt"));
    EXPECT_EQ(readFile(remote(QStringLiteral("up/two__DELE .keep.txt"))), content);
    EXPECT_TRUE(QFileInfo::exists(remote(QStringLiteral("up/.keep"))));
}

TEST_F(FtpUpload, AnEncryptedUploadCopiesThePageLinkEarlyAndKeepsTheKeyOffTheServer) {
    SecureDefaults::standard().setBool(QStringLiteral("copyBeforeComplete"), true);
    const QByteArray content = sample(20000);
    start(file(QStringLiteral("secret.pdf"), content), connection(),
              [](VXSSHUpload& u) { u.setForceEncryption(true); });
    ASSERT_TRUE(waitForReports(1, 60000));
    ASSERT_TRUE(m_results[0].success) << m_alerts->texts.join(QLatin1Char('\n')).toStdString();
    const QString link = m_results[0].link;
    ASSERT_TRUE(link.startsWith(kUrl + QStringLiteral("/secret#dec="))) << link.toStdString();
    const QString key = link.section(QStringLiteral("#dec="), 1);
    ASSERT_FALSE(key.isEmpty());
    const auto all = payloads();
    ASSERT_EQ(all.size(), size_t(1));
    EXPECT_EQ(all[0].value("url").toString(), link);
    EXPECT_EQ(all[0].value("directUrl").toString(),
              kUrl + QStringLiteral("/secret/secret.pdf.enc"));
    EXPECT_EQ(all[0].value("uploadedTo").toString(), QStringLiteral("up/secret/secret.pdf.enc"));
    EXPECT_EQ(all[0].value("encryptedUpload").toLongLong(), 1);

    const QByteArray sent = readFile(remote(QStringLiteral("up/secret/secret.pdf.enc")));
    EXPECT_FALSE(sent.isEmpty());
    EXPECT_NE(sent, content);
    const QByteArray page = readFile(remote(QStringLiteral("up/secret/index.html")));
    EXPECT_FALSE(page.isEmpty());
    EXPECT_EQ(filesHolding(m_peer.dataFolder(), key.toUtf8()), QStringList())
        << "the key stays in the link";
    EXPECT_TRUE(page.contains("encryption-notice"));
    // The page's download button leads to the ciphertext beside it.
    const QString href = downloadLink(page);
    EXPECT_EQ(href, kUrl + QStringLiteral("/secret/secret.pdf.enc"));
    const QString served = remote(QStringLiteral("up") + href.mid(kUrl.size()));
    EXPECT_EQ(readFile(served), sent);
    const QString decrypted = home() + QStringLiteral("/decrypted.pdf");
    ASSERT_TRUE(Halvor::decryptFileAtPath(served, decrypted, key));
    EXPECT_EQ(readFile(decrypted), content);

    ASSERT_TRUE(waitUntil([&] { return !m_notifications->titles().isEmpty(); }, 5000));
    EXPECT_EQ(m_notifications->titles().value(0), QStringLiteral("URL copied to clipboard"));
    EXPECT_EQ(m_notifications->bodies().value(0), QStringLiteral("The upload is still running") + QChar(0x2026));
    EXPECT_EQ(m_clipboard->text(), link);
}

TEST_F(FtpUpload, AnAbortedTransferEndsWithoutAlertOrPayload) {
    const QByteArray content = sample(24 * 1024 * 1024);
    const QString key = connection({{QStringLiteral("ftp_chunks"), true}});
    std::shared_ptr<VXSSHUpload> upload;
    std::atomic<bool> asked{false};
    ScopedObserver percent(notes::setUploadPercentage, [&](const Notification& n) {
        const qint64 p = n.userInfo.value(QStringLiteral("percentage")).toLongLong();
        if (p < 1 || p > 90 || asked.exchange(true))
            return;
        // The user presses abort on the main queue while the transfer runs; the transfer's
        // thread waits for it so the test does not depend on the line's speed.
        auto target = upload;
        dispatch::main([target] { target->abort(); });
        for (int i = 0; i < 500 && !target->isAborted(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    upload = start(file(QStringLiteral("big.bin"), content), key);
    ASSERT_TRUE(waitForReports(1, 60000));
    settle();
    dispatch::waitForGlobalQueues();
    settle();
    EXPECT_TRUE(asked.load());
    EXPECT_FALSE(m_results[0].success);
    EXPECT_EQ(m_reports[0], 1);
    EXPECT_TRUE(payloads().empty());
    EXPECT_TRUE(m_alerts->titles.isEmpty())
        << m_alerts->texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(readFile(remote(QStringLiteral("up/big.bin"))), content);
}

} // namespace

namespace {

TEST_F(FtpUpload, ProgressStepsPerPercentAndTheMenuBarAtOneAndEachTenth) {
    // Small chunks make libcurl report often enough for every percentage of 8 MB.
    const QString key = connection({{QStringLiteral("ftp_chunks"), true}});
    std::mutex seen;
    QList<qint64> percentages;
    QStringList menuBar;
    ScopedObserver percent(notes::setUploadPercentage, [&](const Notification& n) {
        std::lock_guard lock(seen);
        percentages << n.userInfo.value(QStringLiteral("percentage")).toLongLong();
    });
    ScopedObserver icon(notes::updateMenuBarIconWithPercentage, [&](const Notification& n) {
        std::lock_guard lock(seen);
        menuBar << n.userInfo.value(QStringLiteral("percentage")).toString();
    });
    start(file(QStringLiteral("steps.bin"), sample(8 * 1024 * 1024)), key);
    ASSERT_TRUE(waitForReports(1, 60000));
    settle();
    ASSERT_TRUE(m_results[0].success) << alerts().join(QLatin1Char('\n')).toStdString();

    std::lock_guard lock(seen);
    // Rising (the start of the upload reports 0 as well); more steps than the tenths alone.
    for (qsizetype i = 1; i < percentages.size(); ++i)
        EXPECT_LE(percentages[i - 1], percentages[i]);
    EXPECT_GT(QSet<qint64>(percentages.cbegin(), percentages.cend()).size(), 20);
    EXPECT_EQ(percentages.value(percentages.size() - 1), 100);
    EXPECT_TRUE(std::any_of(percentages.cbegin(), percentages.cend(),
                            [](qint64 p) { return p % 10 != 0; }));
    for (const QString& p : menuBar)
        EXPECT_TRUE(p == QLatin1String("1") || (p.toInt() > 0 && p.toInt() % 10 == 0)) << p.toStdString();
    EXPECT_TRUE(menuBar.contains(QStringLiteral("100")));
}

} // namespace

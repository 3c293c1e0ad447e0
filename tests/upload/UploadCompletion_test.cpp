#include "UploadFixture.h"

#include "platform/MemoryClipboard.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "upload/UploadCompletion.h"
#include "store/ConnectionDefaults.h"
#include "upload/UploadKeys.h"

using namespace sv;
using namespace sv::test;

namespace {

struct Notified {
    QString title, body, image, url;
};

class CompletionContract : public UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        m_clipboard = std::make_shared<MemoryClipboard>();
        Clipboard::setShared(m_clipboard);
        UploadCompletion::setUploadEndHandler([this](const Dict& payload) {
            m_events << QStringLiteral("uploadEnd");
            m_payloads.append(payload);
            return std::shared_ptr<Upload>();
        });
        UploadCompletion::setNotifier([this](const QString& t, const QString& b, const QString& i, const Dict& info) {
            m_notified.push_back({t, b, i, info.value(QStringLiteral("url")).toString()});
        });
        // The branch finishes through the completion contract.
        UploadBranchRegistry::shared().setOverride(
            [this](std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
                m_calls.push_back({upload, context});
                if (!m_autoComplete)
                    return;
                dispatch::global(dispatch::QoS::Low, [upload, context] {
                    UploadCompletion::progress(*upload, 0.5);
                    UploadCompletion::succeed(upload, context,
                                              {QStringLiteral("https://files.example/") + context.preparedName +
                                                   QLatin1Char('.') + context.extension,
                                               {}, context.preparedName, {}, {}});
                });
            });
    }
    void TearDown() override {
        UploadCompletion::setUploadEndHandler({});
        UploadCompletion::setNotifier({});
        UploadFixture::TearDown();
    }

    std::shared_ptr<MemoryClipboard> m_clipboard;
    QStringList m_events;
    List m_payloads;
    std::vector<Notified> m_notified;
};

} // namespace

TEST(UploadProgress, ReportsWholePercentsAndAMenuStepAtEachTen) {
    auto upload = VXSSHUpload::create();
    QList<qint64> percentages;
    QStringList steps;
    ScopedObserver a(notes::setUploadPercentage, [&](const Notification& n) {
        percentages << n.userInfo.value(QStringLiteral("percentage")).toLongLong();
    });
    ScopedObserver b(notes::updateMenuBarIconWithPercentage, [&](const Notification& n) {
        steps << n.userInfo.value(QStringLiteral("percentage")).toString();
    });
    // Repeated reports of one whole percent (0.1 and 0.1001, 0.999 and 0.9995) post it once;
    // 0.29 truncates to 28.
    for (double f : {0.0, 0.05, 0.095, 0.1, 0.1001, 0.29, 0.999, 0.9995, 1.0})
        EXPECT_TRUE(UploadCompletion::progress(*upload, f));
    EXPECT_EQ(percentages, (QList<qint64>{0, 5, 9, 10, 28, 99, 100}));
    EXPECT_EQ(steps, (QStringList{"10", "100"}));
    upload->abort();
    EXPECT_FALSE(UploadCompletion::progress(*upload, 0.2));
}

TEST(UploadLink, TheDecryptionKeyIsAppendedOnceAndOnlyWhenEncrypted) {
    UploadContext c;
    c.encryptionKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(UploadCompletion::linkWithKey(QStringLiteral("https://h/p/"), c), QStringLiteral("https://h/p/"));
    c.flags.encrypt = true;
    EXPECT_EQ(UploadCompletion::linkWithKey(QStringLiteral("https://h/p/"), c),
              QStringLiteral("https://h/p/#dec=0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(UploadCompletion::linkWithKey(QStringLiteral("https://h/p/#dec=x"), c), QStringLiteral("https://h/p/#dec=x"));
}

TEST_F(CompletionContract, SuccessRecordsThenTellsTheCallerCopiesAndNotifies) {
    const QString key = addConnection(QStringLiteral("sftp"));
    const QString path = file(QStringLiteral("shot.png"), QByteArray(2048, 'p'));
    start(path, key);
    ASSERT_TRUE(waitForReports(1));
    settle();
    ASSERT_TRUE(m_results[0].success);
    EXPECT_EQ(m_reports[0], 1);
    ASSERT_EQ(m_payloads.size(), 1);
    const Dict payload = m_payloads.first().toMap();
    EXPECT_EQ(payload.value(QStringLiteral("identifier")).toString().size(), 32);
    EXPECT_EQ(payload.value(QStringLiteral("originalFilename")).toString(), QStringLiteral("shot.png"));
    EXPECT_EQ(payload.value(QStringLiteral("uploadType")).toString(), QStringLiteral("sftp"));
    EXPECT_EQ(payload.value(QStringLiteral("connection")).toString(), key);
    EXPECT_EQ(payload.value(QStringLiteral("localUrl")).toString(), path);
    EXPECT_TRUE(payload.value(QStringLiteral("isImage")).toBool());
    EXPECT_FALSE(payload.value(QStringLiteral("fileHash")).toString().isEmpty());
    EXPECT_EQ(m_results[0].link, payload.value(QStringLiteral("url")).toString());
    EXPECT_EQ(m_clipboard->text(), m_results[0].link);
    ASSERT_EQ(m_notified.size(), 1u);
    EXPECT_EQ(m_notified[0].title, QStringLiteral("shot.png"));
    EXPECT_EQ(m_notified[0].body, QStringLiteral("File successfully uploaded!"));
    EXPECT_EQ(m_notified[0].image, path);
    EXPECT_EQ(m_notified[0].url, m_results[0].link);
    EXPECT_TRUE(waitUntil([] { return !UserDefaults::standard().boolForKey(uploadkeys::isUploading); }));
}

TEST_F(CompletionContract, LargeImagesAreNotAttachedAndNotificationsCanBeSwitchedOff) {
    const QString key = addConnection(QStringLiteral("sftp"));
    start(file(QStringLiteral("big.png"), QByteArray(10485760, 'b')), key);
    start(file(QStringLiteral("limit.png"), QByteArray(10485759, 'l')), key);
    ASSERT_TRUE(waitForReports(2));
    settle();
    ASSERT_EQ(m_notified.size(), 2u);
    EXPECT_TRUE(m_notified[0].image.isEmpty());
    EXPECT_FALSE(m_notified[1].image.isEmpty());

    SecureDefaults::standard().setBool(QStringLiteral("notifications"), true);
    start(file(QStringLiteral("quiet.txt")), key);
    ASSERT_TRUE(waitForReports(3));
    settle();
    EXPECT_EQ(m_notified.size(), 2u);
    EXPECT_TRUE(m_clipboard->text().endsWith(QStringLiteral("quiet.txt")));
    SecureDefaults::standard().remove(QStringLiteral("notifications"));
}

TEST_F(CompletionContract, TwoHundredUploadsInARowEachReportExactlyOnce) {
    const QString key = addConnection(QStringLiteral("sftp"));
    for (int i = 0; i < 200; ++i)
        start(file(QStringLiteral("f%1.txt").arg(i)), key);
    ASSERT_TRUE(waitForReports(200, 120000));
    settle();
    for (size_t i = 0; i < m_reports.size(); ++i) {
        EXPECT_EQ(m_reports[i], 1) << i;
        EXPECT_TRUE(m_results[i].success) << i;
    }
    EXPECT_EQ(m_payloads.size(), 200);
}

TEST_F(CompletionContract, FailureShowsTheAlertMarksTheUploadForRetryAndRecordsNothing) {
    const QString key = addConnection(QStringLiteral("sftp"));
    m_autoComplete = false;
    const QString path = file(QStringLiteral("x.txt"));
    start(path, key);
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 1; }));
    QStringList icons;
    ScopedObserver o(notes::setStatusMenubarIcon, [&](const Notification& n) {
        icons << n.userInfo.value(QStringLiteral("iconName")).toString();
    });
    UploadCompletion::fail(m_calls[0].upload, QStringLiteral("Unable to upload file to FTP server"),
                           QStringLiteral("Uploading the file has failed. Check log files for details."));
    ASSERT_TRUE(waitForReports(1));
    settle();
    EXPECT_FALSE(m_results[0].success);
    EXPECT_TRUE(m_payloads.isEmpty());
    EXPECT_TRUE(icons.contains(QStringLiteral("menu-error")));
    EXPECT_TRUE(m_alerts->titles.contains(QStringLiteral("Unable to upload file to FTP server")));
    EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::aborted).size(), 1);
    // A late success of the same transfer changes nothing.
    UploadCompletion::succeed(m_calls[0].upload, m_calls[0].context, {QStringLiteral("https://late/"), {}, {}, {}, {}});
    settle();
    EXPECT_EQ(m_reports[0], 1);
    EXPECT_TRUE(m_payloads.isEmpty());
}

TEST_F(CompletionContract, TheEncryptedCopyIsRemovedAfterTheUploadButTheSourceStays) {
    const QString key = addConnection(QStringLiteral("sftp"));
    ConnectionDefaults::standard().setBool(true, uploadkeys::encryptUploads, key);
    const QString path = file(QStringLiteral("keep.txt"), "keep me");
    start(path, key);
    ASSERT_TRUE(waitForReports(1));
    settle();
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_TRUE(m_results[0].link.contains(QStringLiteral("#dec=")));
    EXPECT_FALSE(QFileInfo::exists(m_calls[0].context.pathToUpload));
    EXPECT_TRUE(QFileInfo::exists(path));
}

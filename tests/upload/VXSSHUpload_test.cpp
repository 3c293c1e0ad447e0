#include "HeicFixture.h"
#include "UploadFixture.h"
#include "platform/CapturedStderr.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "store/ConnectionDefaults.h"
#include "store/services/Halvor.h"
#include "upload/LandingPageFiller.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadKeys.h"
#include "upload/StagingCopy.h"
#include "upload/UploadLeftovers.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace sv;
using namespace sv::test;

class UploadOperation : public UploadFixture {};

TEST_F(UploadOperation, FilesArrivingWhileOneRunsAreUploadedInOrderAndEachCallerHearsOnce) {
    const QString key = addConnection(QStringLiteral("sftp"));
    m_autoComplete = false;
    start(file(QStringLiteral("a.txt")), key);
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 1; }));
    m_autoComplete = true;
    for (const char* name : {"b.txt", "c.txt", "d.txt"})
        start(file(QString::fromLatin1(name)), key);
    EXPECT_EQ(UploadCoordinator::shared().queuedCount(), 3);
    EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::queue).size(), 3);
    EXPECT_EQ(m_calls.size(), 1u); // nothing else runs while the first transfers

    m_calls.front().upload->reportSuccess(QStringLiteral("https://example.test/a"));
    ASSERT_TRUE(waitForReports(4));
    settle();
    QStringList order;
    for (const BranchCall& c : m_calls)
        order << QFileInfo(c.context.givenPath).fileName();
    EXPECT_EQ(order, (QStringList{"a.txt", "b.txt", "c.txt", "d.txt"}));
    for (size_t i = 0; i < m_results.size(); ++i) {
        EXPECT_EQ(m_reports[i], 1) << i;
        EXPECT_TRUE(m_results[i].success) << i;
    }
    EXPECT_EQ(m_results[0].link, QStringLiteral("https://example.test/a"));
    EXPECT_EQ(UploadCoordinator::shared().queuedCount(), 0);
    EXPECT_FALSE(UserDefaults::standard().contains(uploadkeys::queue));
    EXPECT_TRUE(waitUntil([] { return !UserDefaults::standard().boolForKey(uploadkeys::isUploading); }));
}

TEST_F(UploadOperation, AFileHandedOverTwiceWhileOneRunsIsUploadedOnceUnlessACallerWaits) {
    const QString key = addConnection(QStringLiteral("sftp"));
    m_autoComplete = false;
    start(file(QStringLiteral("a.txt")), key);
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 1; }));
    m_autoComplete = true;
    const QString b = file(QStringLiteral("b.txt"));
    const QString c = file(QStringLiteral("c.txt"));
    // Drops and opened files come without a caller; the last one has a caller of its own.
    for (const QString& path : {b, c, b, b})
        VXSSHUpload::create()->upload(path, key);
    start(b, key);
    ASSERT_EQ(UploadCoordinator::shared().queuedCount(), 5);

    m_calls.front().upload->reportSuccess(QStringLiteral("https://example.test/a"));
    ASSERT_TRUE(waitForReports(2));
    settle();
    QStringList order;
    for (const BranchCall& call : m_calls)
        order << QFileInfo(call.context.givenPath).fileName();
    EXPECT_EQ(order, (QStringList{"a.txt", "b.txt", "c.txt", "b.txt"}));
    EXPECT_EQ(m_reports[1], 1);
    EXPECT_TRUE(m_results[1].success);
    EXPECT_TRUE(m_results[1].link.endsWith(QStringLiteral("/b"))) << m_results[1].link.toStdString();
    EXPECT_EQ(UploadCoordinator::shared().queuedCount(), 0);
    EXPECT_FALSE(UserDefaults::standard().contains(uploadkeys::queue));
}

TEST_F(UploadOperation, QuittingStopsTheRunningUploadAsItsUsersAbortAndKeepsTheWaitingForRetry) {
    const QString key = addConnection(QStringLiteral("sftp"));
    m_autoComplete = false;
    start(file(QStringLiteral("a.txt")), key);
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 1; }));
    // The branch has staged its copy and is sending it.
    const QString staged = StagingCopy::folder() + QStringLiteral("/a.txt");
    writeFile(staged, "content\n");
    m_calls.front().upload->setTempFilePath(staged);
    const QString b = file(QStringLiteral("b.txt"));
    const QString c = file(QStringLiteral("c.txt"));
    start(b, key);
    VXSSHUpload::create()->upload(c, key);

    UploadCoordinator::shared().quit();
    EXPECT_TRUE(UploadCoordinator::shared().waitForUploadsToStop(15000));
    // The transfer notices the abort only now; that is no success.
    m_calls.front().upload->reportSuccess(QStringLiteral("https://example.test/a"));
    settle();
    EXPECT_EQ(m_calls.size(), 1u) << "nothing else starts";
    EXPECT_EQ(m_reports[0], 1);
    EXPECT_FALSE(m_results[0].success);
    EXPECT_TRUE(m_calls.front().upload->userInitiatedAbort());
    EXPECT_FALSE(QFileInfo::exists(staged)) << "the staged copy goes";
    EXPECT_FALSE(UserDefaults::standard().boolForKey(uploadkeys::isUploading));
    List retries;
    for (const QString& path : {b, c})
        retries << Dict{{QStringLiteral("path"), path}, {QStringLiteral("connectionId"), key}};
    EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::aborted), retries)
        << "the running upload is not offered for retry, the waiting ones are";
}

TEST_F(UploadOperation, AShareFolderGoesWhenItsUploadEndsUnlessARetryNeedsIt) {
    const QString key = addConnection(QStringLiteral("sftp"));
    struct Case {
        const char* what;
        bool queued;               // handed over while another upload runs
        std::function<void(VXSSHUpload&)> end;
        bool kept;
    };
    const Case cases[] = {
        {"success", false, [](VXSSHUpload& u) { u.reportSuccess(QStringLiteral("https://x.test/")); },
         false},
        {"success after waiting", true,
         [](VXSSHUpload& u) { u.reportSuccess(QStringLiteral("https://x.test/")); }, false},
        {"the user's abort", false,
         [](VXSSHUpload&) { NotificationCenter::defaultCenter().post(notes::abortUpload); }, false},
        {"a failure offered for retry", false,
         [](VXSSHUpload& u) { u.reportFailure(QStringLiteral("server said no")); }, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::standard().remove(uploadkeys::aborted);
        const size_t before = m_calls.size();
        m_autoComplete = false;
        if (c.queued) {
            start(file(QStringLiteral("running-%1.txt").arg(n)), key);
            ASSERT_TRUE(waitUntil([&] { return m_calls.size() == before + 1; }));
        }
        const QString folder = *paths::temporaryFolder() + QStringLiteral("share-case%1").arg(n++);
        const QString shared = writeFile(folder + QStringLiteral("/shot.png"), "png");
        writeFile(folder + QStringLiteral("/preview-shot.png"), "png");
        auto upload = VXSSHUpload::create();
        upload->setShareFolder(folder);
        upload->setPreviewFilePath(folder + QStringLiteral("/preview-shot.png"));
        upload->upload(shared, key);
        if (c.queued) {
            EXPECT_TRUE(QFileInfo::exists(folder)) << "kept while it waits";
            m_calls.back().upload->reportSuccess(QStringLiteral("https://x.test/first"));
        }
        const size_t expected = before + (c.queued ? 2 : 1);
        ASSERT_TRUE(waitUntil([&] { return m_calls.size() == expected; }));
        c.end(*m_calls.back().upload);
        settle();
        EXPECT_EQ(QFileInfo::exists(folder), c.kept);
        EXPECT_EQ(QFileInfo::exists(shared), c.kept);
    }
}

TEST_F(UploadOperation, RemovingAQueuedEntryTakesOnlyThatOneOutOfTheQueueAndItsMirror) {
    const QString key = addConnection(QStringLiteral("sftp"));
    m_autoComplete = false;
    start(file(QStringLiteral("a.txt")), key);
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 1; }));
    m_autoComplete = true;
    const QString b = file(QStringLiteral("b.txt"));
    start(b, key);
    start(b, key);
    ASSERT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::queue), (List{b, b}));

    // A position that no longer holds the path changes nothing.
    EXPECT_FALSE(UploadCoordinator::shared().removeQueued(1, file(QStringLiteral("c.txt"))));
    EXPECT_FALSE(UploadCoordinator::shared().removeQueued(2, b));
    EXPECT_EQ(UploadCoordinator::shared().queuedCount(), 2);

    EXPECT_TRUE(UploadCoordinator::shared().removeQueued(1, b));
    EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::queue), (List{b}));
    EXPECT_EQ(UploadCoordinator::shared().queuedCount(), 1);
    EXPECT_EQ(m_reports[2], 1); // its caller hears that it was not uploaded
    EXPECT_FALSE(m_results[2].success);

    m_calls.front().upload->reportSuccess(QStringLiteral("https://example.test/a"));
    ASSERT_TRUE(waitForReports(3));
    settle();
    EXPECT_EQ(m_calls.size(), 2u); // the removed file is not uploaded after all
    EXPECT_EQ(m_reports[2], 1);
    EXPECT_EQ(UploadCoordinator::shared().queuedCount(), 0);
    EXPECT_FALSE(UserDefaults::standard().contains(uploadkeys::queue));
}

TEST_F(UploadOperation, TheStoredQueueKeepsWhatAnotherProcessQueued) {
    const QString elsewhere = QStringLiteral("/elsewhere/waiting.png");
    UserDefaults::standard().setObject(uploadkeys::queue, List{elsewhere});
    const QString key = addConnection(QStringLiteral("sftp"));
    m_autoComplete = false;
    start(file(QStringLiteral("a.txt")), key);
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 1; }));
    m_autoComplete = true;
    const QString b = file(QStringLiteral("b.txt"));
    start(b, key);
    EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::queue), (List{elsewhere, b}));

    m_calls.front().upload->reportSuccess(QStringLiteral("https://example.test/a"));
    ASSERT_TRUE(waitForReports(2));
    settle();
    EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::queue), (List{elsewhere}));
}

TEST_F(UploadOperation, AFailedUploadStillStartsTheNextQueuedFile) {
    const QString key = addConnection(QStringLiteral("sftp"));
    m_autoComplete = false;
    start(file(QStringLiteral("first.txt")), key);
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 1; }));
    m_autoComplete = true;
    start(file(QStringLiteral("second.txt")), key);
    m_calls.front().upload->reportFailure(QStringLiteral("server said no"));
    ASSERT_TRUE(waitForReports(2));
    EXPECT_FALSE(m_results[0].success);
    EXPECT_TRUE(m_results[1].success);
    const List aborted = UserDefaults::standard().arrayForKey(uploadkeys::aborted);
    ASSERT_EQ(aborted.size(), 1);
    EXPECT_EQ(dict::getString(aborted.first().toMap(), QStringLiteral("connectionId")), key);
}

TEST_F(UploadOperation, AQueuedFileGoesToTheConnectionItWasHandedOverFor) {
    const QString first = addConnection(QStringLiteral("sftp"));
    const QString second = addConnection(QStringLiteral("ftp"), {{QStringLiteral("hostname"), QStringLiteral("h")},
                                                                 {QStringLiteral("username"), QStringLiteral("u")}},
                                         QStringLiteral("pw"));
    m_autoComplete = false;
    start(file(QStringLiteral("one.txt")), first);
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 1; }));
    m_autoComplete = true;
    start(file(QStringLiteral("two.txt")), second);   // waits for the first
    start(file(QStringLiteral("three.txt")));         // no connection given: the batch's
    m_calls.front().upload->reportSuccess(QStringLiteral("https://example.test/one"));
    ASSERT_TRUE(waitForReports(3));
    settle();
    ASSERT_EQ(m_calls.size(), 3u);
    EXPECT_EQ(m_calls[1].context.connectionKey, second);
    EXPECT_EQ(m_calls[1].context.uploadMethod, QStringLiteral("ftp"));
    EXPECT_EQ(m_calls[2].context.connectionKey, first);
}

TEST_F(UploadOperation, TheActiveConnectionIsUsedWhenNoneIsGiven) {
    const QString key = addConnection(QStringLiteral("sftp"));
    start(file(QStringLiteral("photo.png")));
    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].context.connectionKey, key);
    EXPECT_TRUE(m_calls[0].context.flags.isImage);
    EXPECT_EQ(m_calls[0].context.mimeType, QStringLiteral("image/png"));
}

TEST_F(UploadOperation, NoConnectionShowsTheAlertAndReportsFailure) {
    start(file(QStringLiteral("x.txt")));
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(m_results[0].success);
    EXPECT_TRUE(m_calls.empty());
    ASSERT_TRUE(waitUntil([&] { return !m_alerts->ids.isEmpty(); }));
    EXPECT_EQ(m_alerts->titles.first(),
              QStringLiteral("You have not yet created a connection to upload files with."));
}

TEST_F(UploadOperation, MissingCredentialsStopBeforeTheTransfer) {
    const QString key = addConnection(QStringLiteral("s3"), {{QStringLiteral("s3_bucket"), QStringLiteral("b")},
                                                              {QStringLiteral("s3_access_key"), QStringLiteral("AK")}});
    start(file(QStringLiteral("x.txt")), key);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(m_results[0].success);
    EXPECT_TRUE(m_calls.empty());
    ASSERT_TRUE(waitUntil([&] { return !m_alerts->ids.isEmpty(); }));
    EXPECT_EQ(m_alerts->titles.first(), QStringLiteral("Required credentials are missing."));
}

TEST_F(UploadOperation, OfflineUploadsAreRecordedForRetryAndNotQueued) {
    const QString key = addConnection(QStringLiteral("sftp"));
    m_environment->online = false;
    const QString path = file(QStringLiteral("x.txt"));
    start(path, key);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(m_results[0].success);
    EXPECT_EQ(UploadCoordinator::shared().queuedCount(), 0);
    const List aborted = UserDefaults::standard().arrayForKey(uploadkeys::aborted);
    ASSERT_EQ(aborted.size(), 1);
    EXPECT_EQ(dict::getString(aborted.first().toMap(), QStringLiteral("path")), path);
    // The same failure again leaves one entry.
    start(path, key);
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::aborted).size(), 1);
}

TEST_F(UploadOperation, MissingFileIsReportedOnce) {
    const QString key = addConnection(QStringLiteral("sftp"));
    start(home() + QStringLiteral("/gone.txt"), key);
    ASSERT_TRUE(waitForReports(1));
    settle();
    EXPECT_FALSE(m_results[0].success);
    EXPECT_EQ(m_reports[0], 1);
    EXPECT_TRUE(m_alerts->ids.contains(QStringLiteral("upload.fileMissing")));
}

TEST_F(UploadOperation, FilesThatAreNoRegularFilesAreRefusedBeforeAnythingReadsThem) {
    const QString key = addConnection(QStringLiteral("sftp"));
    // Every stage that reads the file is on.
    UserDefaults::standard().setBool(uploadkeys::codeHighlightPreview, true);
    const QString fifo = home() + QStringLiteral("/files/pipe.py");
    QDir().mkpath(home() + QStringLiteral("/files"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Whatever opened the FIFO would get a few bytes and an end, so that it fails rather than
    // waits; nothing should ever open it.
    std::atomic<bool> stop = false;
    std::atomic<bool> opened = false;
    std::thread writer([&] {
        while (!stop) {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened = true;
                (void)::write(fd, "print(1)\n", 9);
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const QString link = home() + QStringLiteral("/files/environ.txt");
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/environ"), link));
    const QStringList refused = {fifo, QStringLiteral("/proc/self/environ"), link};
    for (const QString& path : refused)
        start(path, key);
    const bool reported = waitForReports(size_t(refused.size()));
    stop = true;
    writer.join();
    ASSERT_TRUE(reported);
    settle();
    EXPECT_FALSE(opened) << "the FIFO was opened";
    EXPECT_TRUE(m_calls.empty());
    for (qsizetype i = 0; i < refused.size(); ++i) {
        SCOPED_TRACE(refused[i].toStdString());
        EXPECT_FALSE(m_results[size_t(i)].success);
        EXPECT_EQ(m_reports[size_t(i)], 1);
    }
    EXPECT_EQ(m_alerts->ids.count(QStringLiteral("upload.refusedFile")), refused.size());
    EXPECT_EQ(m_alerts->texts.value(0), fifo);
}

TEST_F(UploadOperation, AFolderBecomesAZipInTheApplicationFolderHoldingOnlyTheFolder) {
    const QString key = addConnection(QStringLiteral("sftp"));
    writeFile(QStringLiteral("Project/a.txt"), "a");
    writeFile(QStringLiteral("Project/sub/b.txt"), "b");
    start(home() + QStringLiteral("/Project"), key);
    ASSERT_TRUE(waitForReports(1));
    ASSERT_TRUE(m_results[0].success);
    ASSERT_EQ(m_calls.size(), 1u);
    const UploadContext& c = m_calls[0].context;
    EXPECT_TRUE(c.pathToUpload.endsWith(QStringLiteral("/Project.zip")));
    EXPECT_TRUE(paths::isInside(c.pathToUpload, *paths::applicationFolder()));
    EXPECT_EQ(QFileInfo(c.pathToUpload).dir().dirName().size(), 32);
    EXPECT_EQ(c.extension, QStringLiteral("zip"));
    EXPECT_TRUE(m_environment->zippingTitles.contains(QStringLiteral("Creating Archive...")));
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), c.pathToUpload});
    if (unzip.waitForFinished(10000) && unzip.exitCode() == 0) {
        const QStringList entries = QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(entries.isEmpty());
        for (const QString& e : entries)
            EXPECT_TRUE(e.startsWith(QStringLiteral("Project/"))) << e.toStdString();
    }
}

TEST_F(UploadOperation, EncryptedUploadsSendCiphertextWithTheKeyAndAPageThatDecrypts) {
    const QString key = addConnection(QStringLiteral("sftp"));
    ConnectionDefaults::standard().setBool(true, uploadkeys::encryptUploads, key);
    const QByteArray plain = QByteArray(100000, 'q');
    start(file(QStringLiteral("secret.pdf"), plain), key);
    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(m_calls.size(), 1u);
    const UploadContext& c = m_calls[0].context;
    EXPECT_TRUE(c.flags.encrypt);
    EXPECT_TRUE(c.flags.landingPage);
    EXPECT_TRUE(c.pathToUpload.endsWith(QStringLiteral("secret.pdf.enc")));
    EXPECT_EQ(c.extension, QStringLiteral("pdf.enc"));
    EXPECT_TRUE(paths::isInside(c.pathToUpload, *paths::temporaryFolder()));
    EXPECT_EQ(c.encryptionKey.size(), 32);
    EXPECT_TRUE(c.landingPageTemplate.contains(QStringLiteral("download-button")));
    EXPECT_TRUE(c.landingPageTemplate.contains(QStringLiteral("dec=")));
    const QString decrypted = home() + QStringLiteral("/decrypted.pdf");
    ASSERT_TRUE(Halvor::decryptFileAtPath(c.pathToUpload, decrypted, c.encryptionKey));
    EXPECT_EQ(readFile(decrypted), plain);
    EXPECT_FALSE(c.fileHash.isEmpty()); // of the source, before encryption
}

TEST_F(UploadOperation, AnEncryptedUploadThatDoesNotArriveLeavesNoEncryptedCopyOrStagedPage) {
    const QString key = addConnection(QStringLiteral("sftp"));
    ConnectionDefaults::standard().setBool(true, uploadkeys::encryptUploads, key);
    m_autoComplete = false;
    for (const bool userAbort : {false, true}) {
        SCOPED_TRACE(userAbort ? "aborted by the user" : "failed");
        const QString source = file(QStringLiteral("secret.pdf"), "plain text\n");
        const size_t index = m_calls.size();
        start(source, key);
        ASSERT_TRUE(waitUntil([&] { return m_calls.size() == index + 1; }));
        const BranchCall call = m_calls.back();
        ASSERT_TRUE(QFileInfo::exists(call.context.pathToUpload));
        // The branch stages its page and a copy as every branch does, then the upload ends.
        auto staged = LandingPageFiller::stage(QStringLiteral("<html></html>"),
                                               call.context.pathToUpload, QStringLiteral("secret"),
                                               call.context.preparedName, call.context.extension);
        ASSERT_TRUE(staged);
        call.upload->setTempFilePath(staged->folder);
        if (userAbort)
            call.upload->abort();
        else
            UploadCompletion::fail(call.upload, QStringLiteral("Unable"), QStringLiteral("no"));
        ASSERT_TRUE(waitForReports(index + 1));
        EXPECT_FALSE(m_results[index].success);
        EXPECT_FALSE(QFileInfo::exists(call.context.pathToUpload));
        EXPECT_FALSE(QFileInfo::exists(staged->folder));
        EXPECT_TRUE(QFileInfo::exists(source)) << "a retry uploads the file itself";
        ASSERT_TRUE(waitUntil([] { return !UploadCoordinator::shared().isBusy(); }));
    }
    EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::aborted).size(), 1);
}

TEST(UploadLeftovers, ARetryNeedsOnlyItsOwnFileOrTheFolderHoldingIt) {
    const struct {
        const char* leftover;
        const char* retry;
        bool needed;
    } cases[] = {
        {"/a/b/f.txt", "/a/b/f.txt", true},
        {"/a/b", "/a/b/f.txt", true},
        {"/a/b/", "/a/b/f.txt", true},
        {"/a/b/f.txt.enc", "/a/b/f.txt", false},
        {"/a/bc", "/a/b/f.txt", false},
        {"/a/b", "/a/bc/f.txt", false},
        {"/a/b", "", false},
        {"", "/a/b/f.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UploadLeftovers::neededForRetry(QString::fromLatin1(c.leftover),
                                                  QString::fromLatin1(c.retry)),
                  c.needed)
            << c.leftover << " " << c.retry;
}

TEST_F(UploadOperation, TypesWithoutLandingPagesAreNeverEncrypted) {
    for (const char* type : {"dropbox", "lensdump", "api"}) {
        const QString key = addConnection(QString::fromLatin1(type));
        ConnectionDefaults::standard().setBool(true, uploadkeys::encryptUploads, key);
        const size_t before = m_calls.size();
        start(file(QStringLiteral("doc.txt")), key);
        ASSERT_TRUE(waitForReports(m_results.size()));
        ASSERT_EQ(m_calls.size(), before + 1) << type;
        EXPECT_FALSE(m_calls.back().context.flags.encrypt) << type;
        EXPECT_FALSE(m_calls.back().context.pathToUpload.endsWith(QStringLiteral(".enc"))) << type;
    }
}

TEST_F(UploadOperation, CustomDesignWithoutDownloadButtonStopsAnEncryptedUpload) {
    const QString key = addConnection(QStringLiteral("sftp"));
    ConnectionDefaults::standard().setBool(true, uploadkeys::encryptUploads, key);
    writeFile(*paths::applicationFolder() + QStringLiteral("CustomLandingPage.html"), "<html>no button</html>");
    start(file(QStringLiteral("x.txt")), key);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(m_results[0].success);
    EXPECT_TRUE(m_calls.empty());
    EXPECT_TRUE(waitUntil([&] { return m_alerts->ids.contains(QStringLiteral("upload.templateInvalid")); }));
    EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::aborted).size(), 1);
}

TEST_F(UploadOperation, TheConnectionsTemplateNamesTheFile) {
    const QString key = addConnection(QStringLiteral("sftp"));
    ConnectionDefaults::standard().setString(QStringLiteral("up-%filename-lower%"), QStringLiteral("filenameConfig"), key);
    start(file(QStringLiteral("My Photo.JPG")), key);
    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].context.preparedName, QStringLiteral("up-my-photo"));
    EXPECT_EQ(m_calls[0].context.extension, QStringLiteral("JPG"));
    EXPECT_EQ(m_calls[0].context.originalFilename, QStringLiteral("My Photo.JPG"));
}

TEST_F(UploadOperation, CodePreviewEscapesTheSource) {
    const QString key = addConnection(QStringLiteral("sftp"));
    ConnectionDefaults::standard().setSecretBool(true, uploadkeys::landingPage, key);
    UserDefaults::standard().setBool(uploadkeys::codeHighlightPreview, true);
    start(file(QStringLiteral("main.py"), "if a < b and c > d: print(\"&'\")\n"), key);
    start(file(QStringLiteral("empty.py"), ""), key);
    ASSERT_TRUE(waitForReports(2));
    ASSERT_EQ(m_calls.size(), 2u);
    const QString html = m_calls[0].context.codePreviewHtml;
    EXPECT_TRUE(html.contains(QStringLiteral("class='language-py'")));
    EXPECT_TRUE(html.contains(QStringLiteral("a &lt; b and c &gt; d: print(&quot;&amp;&#39;&quot;)")));
    EXPECT_FALSE(html.contains(QStringLiteral("a < b")));
    EXPECT_TRUE(m_calls[0].context.flags.codePreview);
    EXPECT_TRUE(m_calls[1].context.codePreviewHtml.contains(QStringLiteral("Failed to render code preview.")));
    UserDefaults::standard().remove(uploadkeys::codeHighlightPreview);
}

TEST_F(UploadOperation, MarkdownBecomesAnHtmlPageWithoutItsScripts) {
    const QString key = addConnection(QStringLiteral("sftp"));
    SecureDefaults::standard().setBool(uploadkeys::markdown, true);
    start(file(QStringLiteral("notes.md"), "# Title\n\n<script>alert(1)</script>\n\n*x*\n"), key);
    start(file(QStringLiteral("other.MD"), "# Not converted\n"), key);
    ASSERT_TRUE(waitForReports(2));
    ASSERT_EQ(m_calls.size(), 2u);
    const UploadContext& c = m_calls[0].context;
    EXPECT_EQ(c.extension, QStringLiteral("html"));
    EXPECT_EQ(c.mimeType, QStringLiteral("text/html"));
    EXPECT_TRUE(c.flags.producedByMarkdown);
    const QByteArray page = readFile(c.pathToUpload);
    EXPECT_TRUE(page.contains("<h1>Title</h1>"));
    EXPECT_FALSE(page.toLower().contains("<script"));
    EXPECT_EQ(m_calls[1].context.extension, QStringLiteral("MD"));
    SecureDefaults::standard().remove(uploadkeys::markdown);
}

TEST_F(UploadOperation, AbortStopsEveryLiveUploadAndTheLateSuccessIsIgnored) {
    const QString key = addConnection(QStringLiteral("sftp"));
    m_autoComplete = false;
    start(file(QStringLiteral("long.bin")), key);
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 1; }));
    NotificationCenter::defaultCenter().post(notes::abortUpload);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(m_results[0].success);
    EXPECT_TRUE(m_calls[0].upload->isAborted());
    m_calls[0].upload->reportSuccess(QStringLiteral("https://late.example/"));
    settle();
    EXPECT_EQ(m_reports[0], 1);
    EXPECT_FALSE(m_results[0].success);
    // A user abort is not offered for retry.
    EXPECT_TRUE(UserDefaults::standard().arrayForKey(uploadkeys::aborted).isEmpty());
}

TEST_F(UploadOperation, TheChooserAnswersWithAConnectionAndANewName) {
    const QString key = addConnection(QStringLiteral("sftp"));
    SecureDefaults::standard().setBool(uploadkeys::alwaysAskForConnection, true);
    ConnectionChooserSelection choice;
    choice.connectionKey = key;
    choice.filename = QStringLiteral("renamed.txt");
    choice.forceUrlShortener = false;
    m_environment->choices.push_back(choice);
    start(file(QStringLiteral("original.txt")));
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(m_environment->chooserShown, 1);
    EXPECT_EQ(m_environment->chooserFilename, QStringLiteral("original.txt"));
    ASSERT_EQ(m_calls.size(), 1u);
    const UploadContext& c = m_calls[0].context;
    EXPECT_EQ(c.preparedName, QStringLiteral("renamed"));
    EXPECT_EQ(QFileInfo(c.pathToUpload).dir().dirName().size(), 10);
    EXPECT_FALSE(c.flags.shortener);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(uploadkeys::sessionForceUrlShortener));

    // Dismissing the chooser uploads nothing and tells the caller.
    m_environment->choices.push_back({});
    start(file(QStringLiteral("dismissed.txt")));
    ASSERT_TRUE(waitForReports(2));
    EXPECT_FALSE(m_results[1].success);
    EXPECT_EQ(m_calls.size(), 1u);
    SecureDefaults::standard().remove(uploadkeys::alwaysAskForConnection);
}

TEST_F(UploadOperation, HeicBecomesAJpegWhenConversionIsOn) {
    const QString key = addConnection(QStringLiteral("sftp"));
    UserDefaults::standard().setBool(uploadkeys::convertHeic, true);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const QString heic = home() + QStringLiteral("/files/photo.HEIC");
    QDir().mkpath(QFileInfo(heic).absolutePath());
    ASSERT_TRUE(writeHeic(heic, image));
    start(heic, key);
    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(m_calls.size(), 1u);
    const UploadContext& c = m_calls[0].context;
    EXPECT_EQ(c.extension, QStringLiteral("jpg"));
    EXPECT_TRUE(c.pathToUpload.endsWith(QStringLiteral("photo.jpg")));
    EXPECT_TRUE(readFile(c.pathToUpload).startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(QImage(c.pathToUpload).size(), QSize(40, 30));
    EXPECT_TRUE(c.flags.isImage);
    EXPECT_TRUE(m_calls[0].upload->shortenerService().filename().endsWith(QStringLiteral(".jpg")));
    UserDefaults::standard().remove(uploadkeys::convertHeic);
}

TEST_F(UploadOperation, CredentialChecksLogLengthsNeverValues) {
    const QString secretKey = QStringLiteral("SECRET-VALUE-123");
    const QString key = addConnection(QStringLiteral("customs3"),
                                      {{QStringLiteral("s3_bucket"), QStringLiteral("bucket-name")},
                                       {QStringLiteral("s3_access_key"), QStringLiteral("ACCESSKEY77")}},
                                      secretKey);
    CapturedStderr captured;
    start(file(QStringLiteral("x.txt")), key);
    ASSERT_TRUE(waitForReports(1));
    sv::log::flush();
    const QByteArray log = captured.text();
    EXPECT_TRUE(log.contains("bucket: 11, access key: 11, secret key: 16, server: 0")) << log.toStdString();
    EXPECT_FALSE(log.contains(secretKey.toUtf8()));
    EXPECT_FALSE(log.contains("ACCESSKEY77"));
    EXPECT_FALSE(log.contains("bucket-name"));
}

TEST_F(UploadOperation, OfficeDocumentsGoThroughMarkitdownToAnHtmlPage) {
    const QString key = addConnection(QStringLiteral("sftp"));
    const QString bin = makeFolder(QStringLiteral("fakebin"));
    writeFile(bin + QStringLiteral("/markitdown"), "#!/bin/sh\nprintf '# Converted\\n\\nfrom %s\\n' \"$(basename \"$1\")\"\n");
    QFile::setPermissions(bin + QStringLiteral("/markitdown"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("SV_LOGIN_SHELL_PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toLocal8Bit());
    UserDefaults::standard().setBool(uploadkeys::useMarkitdown, true);
    start(file(QStringLiteral("report.docx"), "PK fake document"), key);
    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(m_calls.size(), 1u);
    const UploadContext& c = m_calls[0].context;
    EXPECT_EQ(c.extension, QStringLiteral("html"));
    EXPECT_TRUE(c.flags.producedByMarkdown);
    const QByteArray page = readFile(c.pathToUpload);
    EXPECT_TRUE(page.contains("<h1>Converted</h1>")) << page.toStdString();
    EXPECT_TRUE(page.contains("report.docx"));
    EXPECT_EQ(m_environment->inProgress.value(QStringLiteral("originalFilename")).toString(),
              QStringLiteral("report.md"));

    // Without the program the user may upload the document as it is.
    qputenv("SV_LOGIN_SHELL_PATH", QByteArray("/nonexistent"));
    m_alerts->answers = {0};
    start(file(QStringLiteral("plan.xlsx"), "PK sheet"), key);
    ASSERT_TRUE(waitForReports(2));
    EXPECT_TRUE(m_results[1].success);
    EXPECT_TRUE(m_alerts->ids.contains(QStringLiteral("upload.markitdownNotFound")));
    EXPECT_EQ(m_calls.back().context.extension, QStringLiteral("xlsx"));
    EXPECT_EQ(m_reports[1], 1);
    qunsetenv("SV_LOGIN_SHELL_PATH");
    UserDefaults::standard().remove(uploadkeys::useMarkitdown);
}

TEST_F(UploadOperation, AConversionThatCannotBeWrittenStopsTheUpload) {
    const QString key = addConnection(QStringLiteral("sftp"));
    SecureDefaults::standard().setBool(uploadkeys::markdown, true);
    // A folder stands where the page would be written; an old page of that name must not be sent.
    QDir().mkpath(*paths::applicationFolder() + QStringLiteral("readme.html/inside"));
    start(file(QStringLiteral("readme.md"), "# Hello\n"), key);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(m_results[0].success);
    EXPECT_TRUE(m_calls.empty());
    EXPECT_TRUE(waitUntil([&] { return m_alerts->ids.contains(QStringLiteral("upload.conversionWriteFailed")); }));
    SecureDefaults::standard().remove(uploadkeys::markdown);
}

TEST(UploadBranchRegistry, BranchesAreFoundByTypeAndTheOlderSshTypeByEmptyType) {
    UploadBranchRegistry registry;
    int scp = 0, s3 = 0;
    registry.registerBranch(QStringLiteral("scp"), [&](std::shared_ptr<VXSSHUpload>, const UploadContext&) { ++scp; });
    registry.registerBranch(QStringLiteral("s3"), [&](std::shared_ptr<VXSSHUpload>, const UploadContext&) { ++s3; });
    (*registry.branchFor(QString()))(nullptr, {});
    (*registry.branchFor(QStringLiteral("scp")))(nullptr, {});
    (*registry.branchFor(QStringLiteral("s3")))(nullptr, {});
    EXPECT_EQ(scp, 2);
    EXPECT_EQ(s3, 1);
    EXPECT_FALSE(registry.branchFor(QStringLiteral("sftp")));
    registry.unregisterBranch(QStringLiteral("s3"));
    EXPECT_FALSE(registry.branchFor(QStringLiteral("s3")));
}

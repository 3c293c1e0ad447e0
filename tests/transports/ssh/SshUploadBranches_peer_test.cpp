// The SSH upload branches ("scp", "scp-new", "sftp") end to end: the real upload operation
// against OpenSSH's sshd on loopback, down to the files on the server and the history payload.

#include "PublishedPage.h"
#include "TestEnvironment.h"
#include "peers/PeerProcess.h"
#include "peers/SshdPeer.h"
#include "platform/MemoryClipboard.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/UserNotificationCenter.h"
#include "store/ConnectionDefaults.h"
#include "store/services/Halvor.h"
#include "transports/TransportTestSupport.h"
#include "transports/ssh/SshUploadBranches.h"
#include "upload/CredentialsCheck.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFixture.h"
#include "upload/UploadKeys.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

using namespace sv;
using namespace sv::test;

namespace {

std::string text(const QString& s) {
    return s.toStdString();
}

QByteArray sample(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 0x9e3779b9u;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(x >> 24);
    }
    return bytes;
}

int modeOf(const QString& path) {
    const QFileInfo info(path);
    int mode = 0;
    const auto p = info.permissions();
    mode |= p & QFile::ReadOwner ? 0400 : 0;
    mode |= p & QFile::WriteOwner ? 0200 : 0;
    mode |= p & QFile::ExeOwner ? 0100 : 0;
    mode |= p & QFile::ReadGroup ? 040 : 0;
    mode |= p & QFile::WriteGroup ? 020 : 0;
    mode |= p & QFile::ExeGroup ? 010 : 0;
    mode |= p & QFile::ReadOther ? 04 : 0;
    mode |= p & QFile::WriteOther ? 02 : 0;
    mode |= p & QFile::ExeOther ? 01 : 0;
    return mode;
}

QString realHome() {
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_dir) : QString();
}

const QString kUrl = QStringLiteral("https://files.example.test/up");

// The upload pipeline with the real SSH branches in place of the recording one.
class SshBranches : public UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        UploadBranchRegistry::shared().setOverride({});
        registerSshUploadBranches();
    }

    // Starts an upload once the previous one has given its slot back, so that it runs at once
    // rather than waiting in the queue.
    void send(const QString& path, const QString& connection) {
        ASSERT_TRUE(waitUntil([] { return !UploadCoordinator::shared().isBusy(); }, 30000));
        start(path, connection);
    }
};

class SshUpload : public SshBranches {
protected:
    void SetUp() override {
        SshBranches::SetUp();
        const Status started = m_peer.start();
        ASSERT_TRUE(started.ok()) << text(started.error().message) << text(m_peer.logTail());
        ASSERT_TRUE(QDir().mkpath(remote(QStringLiteral("up"))));
        UploadCompletion::setUploadEndHandler([this](const Dict& payload) {
            std::lock_guard lock(m_mutex);
            m_payloads.push_back(payload);
            return std::shared_ptr<Upload>();
        });
    }

    void TearDown() override {
        UploadFixture::TearDown();
        UploadCompletion::setUploadEndHandler({});
        NotificationCenter::defaultCenter().removeObserver(m_observer);
    }

    QString remote(const QString& relative) const {
        return m_peer.dataFolder() + QLatin1Char('/') + relative;
    }

    // A connection of `type` to the peer, logging in with the peer's client key.
    QString connect(const QString& type, const QString& savePath, Dict extra = {},
                    const QString& secret = {}) {
        Dict fields{{QStringLiteral("hostname"), QStringLiteral("127.0.0.1:%1").arg(m_peer.port())},
                    {QStringLiteral("username"), m_peer.user()},
                    {QStringLiteral("savePath"), savePath},
                    {QStringLiteral("url"), kUrl},
                    {QStringLiteral("privateKeyBookmarkUrl"), m_peer.clientKeyPath()}};
        if (type == QLatin1String("scp"))
            fields.insert(QStringLiteral("publicKeyBookmarkUrl"),
                          m_peer.clientKeyPath() + QStringLiteral(".pub"));
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.insert(it.key(), it.value());
        return addConnection(type, fields, secret);
    }

    std::vector<Dict> payloads() {
        std::lock_guard lock(m_mutex);
        return m_payloads;
    }

    QByteArray knownHosts() const { return readFile(CredentialsCheck::knownHostFile()); }

    void regenerateHostKey() {
        const Status made = m_peer.regenerateHostKey();
        ASSERT_TRUE(made.ok()) << text(made.error().message);
    }

    SshdPeer m_peer;
    std::mutex m_mutex;
    std::vector<Dict> m_payloads;
    NotificationCenter::Token m_observer = 0;
};

// The remote name as the payload gives it (the last part of `uploadedTo`).
QString remoteName(const Dict& payload) {
    return QFileInfo(payload.value(QStringLiteral("uploadedTo")).toString()).fileName();
}

class EveryType : public SshUpload, public ::testing::WithParamInterface<const char*> {
protected:
    QString type() const { return QString::fromLatin1(GetParam()); }
};

} // namespace

// --- the file arrives

TEST_P(EveryType, PutsTheFileByteIdenticalWithMode644AndRecordsTheHostOnce) {
    const QByteArray bytes = sample(300000);
    const QString key = connect(type(), remote(QStringLiteral("up")));
    const QString source = file(QStringLiteral("data.bin"), bytes);
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
    send(source, key);
    ASSERT_TRUE(waitForReports(1, 60000));
    settle();
    ASSERT_TRUE(m_results[0].success)
        << text(m_alerts->titles.join(QStringLiteral(" | "))) << text(m_peer.logTail());
    EXPECT_TRUE(m_alerts->titles.isEmpty()) << text(m_alerts->titles.join(QStringLiteral(" | ")));
    EXPECT_EQ(m_reports[0], 1);

    const auto ends = payloads();
    ASSERT_EQ(ends.size(), 1u);
    const Dict& p = ends[0];
    const QString name = remoteName(p);
    EXPECT_TRUE(name.startsWith(QStringLiteral("data"))) << text(name);
    EXPECT_TRUE(name.endsWith(QStringLiteral(".bin"))) << text(name);
    EXPECT_EQ(p.value(QStringLiteral("url")).toString(), kUrl + QLatin1Char('/') + name);
    EXPECT_EQ(p.value(QStringLiteral("directUrl")).toString(), kUrl + QLatin1Char('/') + name);
    EXPECT_EQ(p.value(QStringLiteral("uploadedTo")).toString(),
              remote(QStringLiteral("up/")) + name);
    EXPECT_EQ(p.value(QStringLiteral("uploadType")).toString(), type());
    EXPECT_EQ(p.value(QStringLiteral("connection")).toString(), key);
    EXPECT_FALSE(p.contains(QStringLiteral("landingPageFolder")));
    EXPECT_EQ(m_results[0].link, p.value(QStringLiteral("url")).toString());

    const QString target = remote(QStringLiteral("up/")) + name;
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_EQ(modeOf(target), 0644);
    EXPECT_EQ(knownHosts(), m_peer.knownHostsLine().toUtf8() + '\n');

    // The staged copy is gone; the next upload finds the recorded key and adds nothing.
    EXPECT_FALSE(QFileInfo::exists(*paths::stagingFolder() + name));
    send(file(QStringLiteral("second.bin"), "two\n"), key);
    ASSERT_TRUE(waitForReports(2, 60000));
    EXPECT_TRUE(m_results[1].success);
    EXPECT_EQ(knownHosts(), m_peer.knownHostsLine().toUtf8() + '\n');
}

TEST_P(EveryType, ALandingPageGoesIntoItsFolderBesideTheFile) {
    for (const bool encrypt : {false, true}) {
        SCOPED_TRACE(encrypt ? "encrypted" : "plain");
        const QByteArray bytes = sample(50000);
        const QString key = connect(type(), remote(QStringLiteral("up")));
        ConnectionDefaults::standard().setSecretBool(true, uploadkeys::landingPage, key);
        ConnectionDefaults::standard().setBool(encrypt, uploadkeys::encryptUploads, key);
        const QString base = encrypt ? QStringLiteral("secret") : QStringLiteral("page");
        send(file(base + QStringLiteral(".txt"), bytes), key);
        const size_t index = m_results.size() - 1;
        ASSERT_TRUE(waitForReports(index + 1, 60000));
        settle();
        ASSERT_TRUE(m_results[index].success) << text(m_alerts->titles.join(QStringLiteral(" | ")));
        const auto ends = payloads();
        ASSERT_EQ(ends.size(), index + 1);
        const Dict& p = ends[index];
        const QString link = p.value(QStringLiteral("url")).toString();
        const QString direct = p.value(QStringLiteral("directUrl")).toString();
        const QString uploadedTo = p.value(QStringLiteral("uploadedTo")).toString();

        // The folder on the server holds the page and the file.
        const QString folder =
            type() == QLatin1String("scp") ? uploadedTo : QFileInfo(uploadedTo).path();
        const QString folderName = QFileInfo(folder).fileName();
        const QString fileName = QFileInfo(direct).fileName();
        EXPECT_TRUE(folderName.startsWith(base)) << text(folderName);
        EXPECT_EQ(QFileInfo(folder).path(), remote(QStringLiteral("up")));
        const QByteArray stored = readFile(folder + QLatin1Char('/') + fileName);
        EXPECT_EQ(modeOf(folder + QLatin1Char('/') + fileName), 0644);
        const QString page = QString::fromUtf8(readFile(folder + QStringLiteral("/index.html")));
        EXPECT_FALSE(page.isEmpty());
        EXPECT_FALSE(page.contains(QStringLiteral("__FILENAME__")));
        EXPECT_TRUE(page.contains(fileName)) << text(fileName);
        // Both were written under temporary names and renamed: only the two names are left.
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        QStringList expected{fileName, QStringLiteral("index.html")};
        expected.sort();
        EXPECT_EQ(names, expected) << text(folder);

        QString expectedLink = kUrl + QLatin1Char('/') + folderName;
        if (type() == QLatin1String("scp"))
            expectedLink += QLatin1Char('/'); // the older type links the folder itself
        EXPECT_EQ(direct, expectedLink +
                              (type() == QLatin1String("scp") ? QString() : QStringLiteral("/")) +
                              fileName);
        // The page's download button leads to the file beside it, never through the key.
        const QString href = downloadLink(page.toUtf8());
        EXPECT_EQ(href, direct);
        ASSERT_TRUE(href.startsWith(kUrl + QLatin1Char('/'))) << text(href);
        EXPECT_EQ(readFile(remote(QStringLiteral("up") + href.mid(kUrl.size()))), stored);
        if (encrypt) {
            EXPECT_TRUE(link.startsWith(expectedLink + QStringLiteral("#dec="))) << text(link);
            EXPECT_EQ(link.size(), expectedLink.size() + 5 + 32) << text(link);
            const QString secret = link.section(QStringLiteral("#dec="), 1);
            EXPECT_EQ(filesHolding(m_peer.dataFolder(), secret.toUtf8()), QStringList())
                << "the key is only in the link";
            EXPECT_EQ(p.value(QStringLiteral("encryptedUpload")).toLongLong(), 1);
            EXPECT_EQ(fileName, folderName + QStringLiteral(".txt.enc"));
            EXPECT_NE(stored, bytes);
            const QString decrypted = home() + QStringLiteral("/decrypted.txt");
            ASSERT_TRUE(Halvor::decryptFileAtPath(
                remote(QStringLiteral("up") + href.mid(kUrl.size())), decrypted, secret));
            EXPECT_EQ(readFile(decrypted), bytes);
        } else {
            EXPECT_EQ(link, expectedLink);
            EXPECT_EQ(stored, bytes);
            EXPECT_TRUE(fileName.endsWith(QStringLiteral(".txt"))) << text(fileName);
        }
        if (type() == QLatin1String("scp"))
            EXPECT_FALSE(p.contains(QStringLiteral("landingPageFolder")));
        else
            EXPECT_EQ(p.value(QStringLiteral("landingPageFolder")).toString(), folderName);
        // The staging folder is removed once the upload ended.
        EXPECT_FALSE(QFileInfo::exists(*paths::stagingFolder() + folderName));
    }
    EXPECT_TRUE(m_alerts->titles.isEmpty()) << text(m_alerts->titles.join(QStringLiteral(" | ")));
}

TEST_P(EveryType, CopiesTheLinkBeforeTheTransferWhenAsked) {
    auto clipboard = std::make_shared<MemoryClipboard>();
    auto notifications = std::make_shared<RecordingNotifications>();
    Clipboard::setShared(clipboard);
    UserNotificationCenter::setCurrent(notifications);
    SecureDefaults::standard().setBool(uploadkeys::copyBeforeComplete, true);
    const QString key = connect(type(), remote(QStringLiteral("up")));
    ConnectionDefaults::standard().setBool(true, uploadkeys::encryptUploads, key);
    send(file(QStringLiteral("early.txt"), "early\n"), key);
    ASSERT_TRUE(waitForReports(1, 60000));
    settle();
    ASSERT_TRUE(m_results[0].success) << text(m_alerts->titles.join(QStringLiteral(" | ")));
    const QString link = m_results[0].link;
    ASSERT_TRUE(link.contains(QStringLiteral("#dec="))) << text(link);
    const QStringList copied = clipboard->textHistory();
    ASSERT_FALSE(copied.isEmpty());
    // The older type copies the page link with its key; the newer ones the link without it.
    const QString early =
        type() == QLatin1String("scp") ? link : link.section(QStringLiteral("#dec="), 0, 0);
    EXPECT_EQ(copied.first(), early);
    EXPECT_EQ(copied.last(), link);
    EXPECT_TRUE(waitUntil([&] {
        return notifications->titles().contains(QStringLiteral("URL copied to clipboard"));
    }));
    EXPECT_EQ(notifications->bodies().value(
                  notifications->titles().indexOf(QStringLiteral("URL copied to clipboard"))),
              QStringLiteral("The upload is still running…"));
    SecureDefaults::standard().remove(uploadkeys::copyBeforeComplete);
    UserNotificationCenter::setCurrent(nullptr);
    Clipboard::setShared(nullptr);
}

TEST_P(EveryType, NamesFitAndANameWithoutExtensionGetsNoDot) {
    const QString longName = QString(251, QLatin1Char('n')) + QStringLiteral(".txt"); // 255 bytes
    const struct {
        QString source;
        const char* config;
        bool encrypt;
        QString expected; // "" where the name has a random part
    } cases[] = {
        {QStringLiteral("README"), "%filename%", false, QStringLiteral("README")},
        {QStringLiteral("README"), "%filename%", true, QStringLiteral("README.enc")},
        {longName, "%filename%", false, longName},
        {longName, "%filename%-%random-10%", false, {}},
        {longName, "%filename%-%random-10%", true, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The SCP file header (libssh2's, 256 bytes with mode and size) cannot carry a name of
        // 255 bytes; only SFTP sends names of any allowed length.
        if (type() != QLatin1String("sftp") && c.source.size() > 200)
            continue;
        SCOPED_TRACE(std::string(c.config) + (c.encrypt ? " encrypted " : " ") +
                     text(c.source.left(12)));
        // Each case in folders of its own: the files keep the very same name.
        const QString folder = QStringLiteral("names/%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(remote(folder)));
        const QString key = connect(type(), remote(folder));
        ConnectionDefaults::standard().setString(QString::fromLatin1(c.config),
                                                 QStringLiteral("filenameConfig"), key);
        ConnectionDefaults::standard().setBool(c.encrypt, uploadkeys::encryptUploads, key);
        const QByteArray bytes = QByteArray::number(n) + " name\n";
        const QString source = file(folder + QLatin1Char('/') + c.source, bytes);
        send(source, key);
        const size_t index = m_results.size() - 1;
        ASSERT_TRUE(waitForReports(index + 1, 60000));
        settle();
        ASSERT_TRUE(m_results[index].success) << text(m_alerts->titles.join(QStringLiteral(" | ")));
        const Dict p = payloads().at(index);
        const QString direct = p.value(QStringLiteral("directUrl")).toString();
        const QString name = QFileInfo(direct).fileName();
        EXPECT_LE(name.toUtf8().size(), 255) << text(name);
        EXPECT_LE(QFileInfo(QFileInfo(direct).path()).fileName().toUtf8().size(), 255);
        if (!c.expected.isEmpty())
            EXPECT_EQ(name, c.expected);
        else
            EXPECT_TRUE(
                name.endsWith(c.encrypt ? QStringLiteral(".txt.enc") : QStringLiteral(".txt")))
                << text(name);
        const QString served = remote(folder + direct.mid(kUrl.size()));
        if (c.encrypt)
            EXPECT_FALSE(readFile(served).isEmpty());
        else
            EXPECT_EQ(readFile(served), bytes);
    }
}

TEST_P(EveryType, AFailedEncryptedUploadLeavesNoEncryptedCopyAndNoStagedPage) {
    const QString key = connect(type(), remote(QStringLiteral("missing/deeper")));
    ConnectionDefaults::standard().setBool(true, uploadkeys::encryptUploads, key);
    const QString source = file(QStringLiteral("hidden.txt"), "kept for the retry\n");
    send(source, key);
    ASSERT_TRUE(waitForReports(1, 60000));
    settle();
    EXPECT_FALSE(m_results[0].success);
    EXPECT_FALSE(m_alerts->titles.isEmpty());
    QStringList encrypted;
    for (const QString& folder :
         {*paths::temporaryFolder(), *paths::applicationFolder(), *paths::stagingFolder()})
        for (QDirIterator it(folder, {QStringLiteral("*.enc")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            encrypted << it.next();
    EXPECT_EQ(encrypted, QStringList());
    EXPECT_FALSE(QFileInfo::exists(*paths::stagingFolder() + QStringLiteral("hidden")));
    // What a retry uploads is the user's file itself, which stays.
    EXPECT_EQ(readFile(source), QByteArray("kept for the retry\n"));
    const List aborted = UserDefaults::standard().arrayForKey(uploadkeys::aborted);
    ASSERT_EQ(aborted.size(), 1);
    EXPECT_EQ(aborted[0].toMap().value(QStringLiteral("path")).toString(), source);
}

// --- a changed host key

TEST_P(EveryType, AServerWithANewHostKeyGetsNothing) {
    const QString key = connect(type(), remote(QStringLiteral("up")));
    send(file(QStringLiteral("first.bin"), "first\n"), key);
    ASSERT_TRUE(waitForReports(1, 60000));
    ASSERT_TRUE(m_results[0].success) << text(m_alerts->titles.join(QStringLiteral(" | ")));
    const QByteArray recorded = knownHosts();
    ASSERT_EQ(recorded, m_peer.knownHostsLine().toUtf8() + '\n');

    regenerateHostKey();
    send(file(QStringLiteral("second.bin"), "second\n"), key);
    ASSERT_TRUE(waitForReports(2, 60000));
    settle();
    EXPECT_FALSE(m_results[1].success);
    EXPECT_EQ(m_alerts->titles, QStringList{QStringLiteral("The SSH host key has changed.")});
    EXPECT_EQ(knownHosts(), recorded);
    EXPECT_EQ(payloads().size(), 1u);
    const QStringList stored = QDir(remote(QStringLiteral("up"))).entryList(QDir::Files);
    EXPECT_EQ(stored.size(), 1) << text(stored.join(QStringLiteral(", ")));
    EXPECT_FALSE(stored.join(QString()).contains(QStringLiteral("second")));
    // A failed upload is kept for a retry.
    EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::aborted).size(), 1);
}

// --- paths that a shell would read

TEST_P(EveryType, AHostileSavePathIsCreatedAndWrittenLiterally) {
    const QString hostile = QStringLiteral("it's $(touch pwned); x `touch pwned2` \"q\"");
    QString savePath = remote(QStringLiteral("up/")) + hostile;
    QString expectedFolder = savePath;
    if (type() == QLatin1String("scp")) {
        // The older type takes its folder as it is; it must exist.
        ASSERT_TRUE(QDir().mkpath(savePath));
    } else {
        savePath = remote(QStringLiteral("up/%year%/")) + hostile;
        expectedFolder =
            remote(QStringLiteral("up/%1/").arg(QDate::currentDate().year())) + hostile;
    }
    const QString key = connect(type(), savePath);
    send(file(QStringLiteral("x.bin"), "literal\n"), key);
    ASSERT_TRUE(waitForReports(1, 60000));
    ASSERT_TRUE(m_results[0].success) << text(m_alerts->titles.join(QStringLiteral(" | ")));
    const auto ends = payloads();
    ASSERT_EQ(ends.size(), 1u);
    const QString name = remoteName(ends[0]);
    EXPECT_EQ(readFile(expectedFolder + QLatin1Char('/') + name), QByteArray("literal\n"));
    for (const QString& where : {realHome(), m_peer.dataFolder(), remote(QStringLiteral("up")),
                                 QDir::currentPath(), home()})
        for (const char* file : {"pwned", "pwned2"})
            EXPECT_FALSE(QFileInfo::exists(where + QLatin1Char('/') + QLatin1String(file)))
                << text(where) << " " << file;
}

// --- the user stops the upload

TEST_P(EveryType, AnAbortDuringTheTransferIsNeverASuccess) {
    const QString key = connect(type(), remote(QStringLiteral("up")));
    std::atomic<bool> aborted{false};
    m_observer = NotificationCenter::defaultCenter().addObserver(
        notes::setUploadPercentage, [&aborted](const Notification& n) {
            if (n.userInfo.value(QStringLiteral("percentage")).toLongLong() >= 1 &&
                !aborted.exchange(true))
                NotificationCenter::defaultCenter().post(notes::abortUpload);
        });
    send(file(QStringLiteral("big.bin"), sample(48 << 20)), key);
    ASSERT_TRUE(waitForReports(1, 60000));
    dispatch::waitForGlobalQueues();
    settle();
    EXPECT_TRUE(aborted.load());
    EXPECT_FALSE(m_results[0].success);
    EXPECT_EQ(m_reports[0], 1);
    EXPECT_TRUE(payloads().empty());
    EXPECT_TRUE(m_alerts->titles.isEmpty()) << text(m_alerts->titles.join(QStringLiteral(" | ")));
    // A user's abort is not kept for a retry.
    EXPECT_TRUE(UserDefaults::standard().arrayForKey(uploadkeys::aborted).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SshTypes, EveryType, ::testing::Values("scp", "scp-new", "sftp"),
                         [](const auto& info) {
                             return std::string(info.param == std::string("scp-new") ? "scpNew"
                                                                                     : info.param);
                         });

// --- endings

TEST_F(SshUpload, FailuresEndWithTheirTypesAlert) {
    struct Case {
        const char* type;
        const char* hostname; // "" for the peer
        const char* savePath; // below the data folder
        const char* title;
    };
    const quint16 closed = freeLoopbackPort();
    const QString closedHost = QStringLiteral("127.0.0.1:%1").arg(closed);
    const Case cases[] = {
        {"scp", "closed", "up", "Unable to connect to server."},
        {"scp-new", "closed", "up", "Unable to upload file to SCP server"},
        {"sftp", "closed", "up", "Unable to upload file to SFTP server"},
        {"sftp", "127.0.0.1:abc", "up", "Unable to upload file to SFTP server"},
        {"scp", "", "missing",
         "Unable to upload file to server. Please make sure the given directory exists and given "
         "user is allowed to create a file in that directory."},
        {"scp-new", "", "missing", "Unable to upload file to SCP server (uploading file failed)"},
        {"sftp", "", "missing", "Unable to upload file to SFTP server (uploading file failed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.hostname + " " + c.savePath);
        Dict extra;
        if (QLatin1String(c.hostname) == QLatin1String("closed"))
            extra.insert(QStringLiteral("hostname"), closedHost);
        else if (*c.hostname)
            extra.insert(QStringLiteral("hostname"), QString::fromLatin1(c.hostname));
        const QString key =
            connect(QString::fromLatin1(c.type), remote(QString::fromLatin1(c.savePath)), extra);
        const qsizetype alertsBefore = m_alerts->titles.size();
        send(file(QStringLiteral("f.bin"), "f\n"), key);
        ASSERT_TRUE(waitForReports(m_results.size(), 60000));
        EXPECT_FALSE(m_results.back().success);
        ASSERT_TRUE(waitUntil([&] { return m_alerts->titles.size() > alertsBefore; }));
        EXPECT_EQ(m_alerts->titles.value(alertsBefore), QString::fromLatin1(c.title));
    }
    settle();
    EXPECT_TRUE(payloads().empty());
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("missing"))));
}

TEST_F(SshUpload, AnExistingLandingFolderStopsTheNewerTypesAndIsReusedByTheOlderOne) {
    for (const char* type : {"scp", "scp-new", "sftp"}) {
        SCOPED_TRACE(type);
        const QString folder = remote(QStringLiteral("lp-") + QLatin1String(type));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/twice")));
        const QString key = connect(QString::fromLatin1(type), folder);
        ConnectionDefaults::standard().setSecretBool(true, uploadkeys::landingPage, key);
        const qsizetype alertsBefore = m_alerts->titles.size();
        send(file(QStringLiteral("twice.txt"), "again\n"), key);
        ASSERT_TRUE(waitForReports(m_results.size(), 60000));
        settle();
        if (QLatin1String(type) == QLatin1String("scp")) {
            EXPECT_TRUE(m_results.back().success);
            EXPECT_EQ(readFile(folder + QStringLiteral("/twice/twice.txt")), QByteArray("again\n"));
        } else {
            EXPECT_FALSE(m_results.back().success);
            EXPECT_TRUE(m_alerts->titles.value(alertsBefore)
                            .contains(QStringLiteral("(cannot create directory)")))
                << text(m_alerts->titles.value(alertsBefore));
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/twice/index.html")));
        }
    }
}

TEST_F(SshUpload, WithoutHostKeyValidationNothingIsRecorded) {
    UserDefaults::standard().setBool(uploadkeys::disableSSHHostKeyValidation, true);
    const QString key = connect(QStringLiteral("sftp"), remote(QStringLiteral("up")));
    send(file(QStringLiteral("n.bin"), "n\n"), key);
    ASSERT_TRUE(waitForReports(1, 60000));
    EXPECT_TRUE(m_results[0].success);
    EXPECT_FALSE(QFileInfo::exists(CredentialsCheck::knownHostFile()));
    UserDefaults::standard().remove(uploadkeys::disableSSHHostKeyValidation);
}

TEST_F(SshUpload, AStaleStagedCopyIsReplacedByTheChosenFile) {
    // A screenshot's stale copy of the same name is replaced too: only the chosen file is sent.
    const QString key = connect(QStringLiteral("sftp"), remote(QStringLiteral("up")));
    const QString stale = *paths::stagingFolder() + QStringLiteral("shot.png");
    QFile f(stale);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("stale");
    f.close();
    const QByteArray chosen = sample(4000);
    auto upload = VXSSHUpload::create();
    upload->setScreenshot(true);
    m_results.push_back({});
    m_reports.push_back(0);
    upload->upload(file(QStringLiteral("shot.png"), chosen), key, true, false,
                   [this](bool ok, const QString& link) {
                       m_results[0] = {ok, link};
                       ++m_reports[0];
                   });
    ASSERT_TRUE(waitForReports(1, 60000));
    ASSERT_TRUE(m_results[0].success) << text(m_alerts->titles.join(QStringLiteral(" | ")));
    const auto ends = payloads();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(readFile(remote(QStringLiteral("up/")) + remoteName(ends[0])), chosen);
}

namespace {

class SshPasswordUpload : public SshBranches {};

} // namespace

TEST_F(SshPasswordUpload, PasswordAndKeyboardInteractiveLogins) {
    for (const bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "keyboard-interactive" : "password");
        SshdPeer::Options options;
        options.keyboardInteractiveLogin = keyboard;
        SshdPeer peer(options);
        ASSERT_TRUE(peer.start().ok()) << text(peer.logTail());
        if (!peer.passwordLoginAvailable())
            GTEST_SKIP() << "password logins need root and a private mount namespace";
        ASSERT_TRUE(QDir().mkpath(peer.dataFolder() + QStringLiteral("/up")));

        // The older type falls back to keyboard-interactive; the newer ones log in by password
        // only. An older connection without a password gets its own alert.
        struct Case {
            const char* type;
            bool withPassword;
            bool succeeds;
        };
        const Case cases[] = {{"scp", true, true},
                              {"scp", false, false},
                              {"sftp", true, !keyboard},
                              {"scp-new", true, !keyboard}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            const QString key = addConnection(
                QString::fromLatin1(c.type),
                {{QStringLiteral("hostname"), QStringLiteral("127.0.0.1:%1").arg(peer.port())},
                 {QStringLiteral("username"), peer.user()},
                 {QStringLiteral("savePath"), peer.dataFolder() + QStringLiteral("/up")},
                 {QStringLiteral("url"), kUrl}},
                c.withPassword ? peer.password() : QString());
            const qsizetype alertsBefore = m_alerts->titles.size();
            send(file(QStringLiteral("pw.bin"), "pw\n"), key);
            ASSERT_TRUE(waitForReports(m_results.size(), 60000));
            EXPECT_EQ(m_results.back().success, c.succeeds)
                << text(m_alerts->titles.join(QStringLiteral(" | ")));
            if (!c.withPassword) {
                ASSERT_TRUE(waitUntil([&] { return m_alerts->titles.size() > alertsBefore; }));
                EXPECT_EQ(m_alerts->titles.value(alertsBefore),
                          QStringLiteral("Unable to authenticate with server using "
                                         "keyboard-interactive/password authentication."));
            }
        }
    }
}

// The local endpoint under hostile load, with real clients on loopback: another user's idle
// connections, slow clients and upload floods are refused before anything is read while /status
// keeps answering the user; the user's own flood is held to the cap on connections and the
// deadline of a request's head; unsigned bodies never take more of the disk than the budget and
// leave nothing behind, while a signed share goes through; the limits of this machine.

#include "app/entry/EndpointClient.h"
#include "app/entry/LocalHttpEndpoint.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "support/LoopbackClients.h"
#include "upload/UploadFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QThread>
#include <dirent.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace sv;
using test::LoopbackClients;

namespace {

const QByteArray kSecret = "abcdefghijklmnopqrstuvw";

// The socket descriptors this process holds (the pipes to the client processes left out).
int openSockets() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
            char target[64];
            const ssize_t n = ::readlink(link.constData(), target, sizeof target);
            count += n > 0 && QByteArray(target, n).startsWith("socket:");
        }
        ::closedir(dir);
    }
    return count;
}

// The bytes of the files this process holds open inside `folder` (named or not).
qint64 bytesOpenIn(const QString& folder) {
    const QByteArray prefix = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
    qint64 bytes = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
        char target[4096];
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        struct stat st {};
        if (n > 0 && QByteArray(target, n).startsWith(prefix) &&
            ::stat(link.constData(), &st) == 0 && S_ISREG(st.st_mode))
            bytes += st.st_size;
    }
    ::closedir(dir);
    return bytes;
}

// Every file below `folder`, by its path inside it.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    const QDir root(folder);
    std::function<void(const QString&)> walk = [&](const QString& path) {
        for (const QFileInfo& entry : QDir(path).entryInfoList(
                 QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                walk(entry.filePath());
            else
                files << root.relativeFilePath(entry.filePath());
        }
    };
    walk(folder);
    return files;
}

class EndpointUnderLoad : public test::UploadFixture {
protected:
    void TearDown() override {
        m_server.reset();
        UploadFixture::TearDown();
    }
    void start(LocalHttpEndpointOptions options) {
        options.port = 0;
        m_options = options;
        m_server = std::make_unique<LocalHttpEndpoint>(kSecret, options);
        m_server->setUploadStarter(
            [this](const QString& path, const QString&) { m_started << path; });
        ASSERT_TRUE(m_server->start());
        m_target.port = m_server->port();
        m_target.secret = kSecret;
        m_folder = *paths::temporaryFolder();
        m_baseline = openSockets();
    }
    // The endpoint's open connections, and a few of the test's own clients.
    int socketBound() const { return m_baseline + m_options.maximumConnections + 8; }
    bool statusAnswers() {
        auto status = endpointclient::status(m_target);
        return status && status->toObject().contains("version");
    }
    // A signed share of a small file: started once the endpoint took it.
    bool shareGoesThrough(const QString& name) {
        const QString path = file(name, QByteArray(100000, 's'));
        const qsizetype before = m_started.size();
        auto sent = endpointclient::upload(m_target, path, "ANY");
        return sent && sent->toObject().value("success").toBool() &&
               test::waitUntil([&] { return m_started.size() > before; });
    }

    std::unique_ptr<LocalHttpEndpoint> m_server;
    LocalHttpEndpointOptions m_options;
    endpointclient::Target m_target;
    QString m_folder;
    int m_baseline = 0;
    QStringList m_started;
};

TEST_F(EndpointUnderLoad, AnotherUsersConnectionsAreRefusedBeforeAnythingIsRead) {
    if (auto reason = LoopbackClients::otherUserUnavailable())
        GTEST_SKIP() << reason->toStdString();
    LocalHttpEndpointOptions options;
    options.maximumUpload = qint64(2) << 30;
    start(options);
    struct Flood {
        const char* task;
        int count;
        qint64 size;
    };
    const Flood floods[] = {{"idle", 1100, 0},
                            {"slow", 30, 0},
                            {"body", 2, qint64(1) << 30},
                            {"chunked", 2, qint64(1) << 30}};
    std::vector<std::unique_ptr<LoopbackClients>> clients;
    for (const Flood& flood : floods) {
        clients.push_back(std::make_unique<LoopbackClients>(
            m_server->port(), flood.task, flood.count, LoopbackClients::kNobody, flood.size));
        ASSERT_TRUE(clients.back()->ready())
            << flood.task << clients.back()->errors().toStdString();
    }
    // Throughout the flood the user is answered at once, and the refused connections take no
    // descriptor beyond the moment of their refusal.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(statusAnswers());
        EXPECT_LE(openSockets(), socketBound());
        EXPECT_EQ(bytesOpenIn(m_folder), 0);
        QThread::msleep(100);
    }
    EXPECT_TRUE(shareGoesThrough("during.txt"));
    for (size_t i = 0; i < clients.size(); ++i) {
        SCOPED_TRACE(floods[i].task);
        const auto report = clients[i]->finish();
        EXPECT_GE(report.opened, floods[i].count);
        EXPECT_EQ(report.answered, 0) << "another user is told nothing";
    }
    EXPECT_EQ(filesBelow(m_folder).filter(QStringLiteral("flood")), QStringList());
}

TEST_F(EndpointUnderLoad, TheUsersOwnFloodIsHeldToTheCapAndTheHeadDeadline) {
    LocalHttpEndpointOptions options;
    options.headSeconds = 1;
    start(options);
    // More idle connections than the cap, and more slow clients than there are workers.
    LoopbackClients idle(m_server->port(), QStringLiteral("idle"), 100);
    ASSERT_TRUE(idle.ready()) << idle.errors().toStdString();
    LoopbackClients slow(m_server->port(), QStringLiteral("slow"), 12);
    ASSERT_TRUE(slow.ready()) << slow.errors().toStdString();
    int mostSockets = 0;
    const bool answered = test::waitUntil(
        [&] {
            mostSockets = std::max(mostSockets, openSockets());
            return statusAnswers();
        },
        15000);
    EXPECT_TRUE(answered) << "the deadlines free the workers the slow clients hold";
    for (int round = 0; round < 10; ++round) {
        mostSockets = std::max(mostSockets, openSockets());
        QThread::msleep(50);
    }
    EXPECT_LE(mostSockets, socketBound());
    EXPECT_GE(idle.finish().opened, 100);
    EXPECT_GT(slow.finish().opened, 12) << "the slow clients were cut and came again";
}

TEST_F(EndpointUnderLoad, UnsignedBodiesTakeNoMoreThanTheBudgetAndLeaveNothing) {
    LocalHttpEndpointOptions options;
    options.maximumUpload = 8 << 20;
    options.bodyBudget = 16 << 20;
    start(options);
    const QStringList before = filesBelow(m_folder);
    // Bodies of 1 GiB: with a length (refused before a byte is read) and without one (stored up
    // to the limit and dropped; together half the budget at most, so a share finds room). Six of
    // the latter would take three times the budget without it.
    struct Flood {
        const char* task;
        int count;
        std::optional<uid_t> user;
    };
    std::vector<Flood> floods{{"body", 2, std::nullopt}, {"chunked", 6, std::nullopt}};
    const bool otherUser = !LoopbackClients::otherUserUnavailable();
    if (otherUser) {
        floods.push_back({"body", 2, LoopbackClients::kNobody});
        floods.push_back({"chunked", 2, LoopbackClients::kNobody});
    }
    std::vector<std::unique_ptr<LoopbackClients>> clients;
    for (const Flood& flood : floods) {
        clients.push_back(std::make_unique<LoopbackClients>(
            m_server->port(), flood.task, flood.count, flood.user, qint64(1) << 30));
        ASSERT_TRUE(clients.back()->ready()) << clients.back()->errors().toStdString();
    }
    qint64 most = 0;
    const auto watch = [&](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            most = std::max(most, bytesOpenIn(m_folder));
            QThread::msleep(20);
        }
    };
    watch(50);
    EXPECT_TRUE(shareGoesThrough("during.txt"));
    watch(50);
    EXPECT_GT(most, 0) << "the bodies without a length were stored while they came";
    EXPECT_LE(most, options.bodyBudget);
    for (auto& c : clients)
        c->finish();
    EXPECT_TRUE(test::waitUntil([&] { return bytesOpenIn(m_folder) == 0; }));
    QStringList left = filesBelow(m_folder);
    for (const QString& earlier : before)
        left.removeAll(earlier);
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(left, QStringList{QDir(m_folder).relativeFilePath(m_started[0])})
        << "only the signed share is kept";
    EXPECT_TRUE(statusAnswers());
}

TEST_F(EndpointUnderLoad, AnotherUsersBodiesNeverReachTheDisk) {
    if (auto reason = LoopbackClients::otherUserUnavailable())
        GTEST_SKIP() << reason->toStdString();
    LocalHttpEndpointOptions options;
    options.maximumUpload = 8 << 20;
    start(options);
    LoopbackClients declared(m_server->port(), QStringLiteral("body"), 2, LoopbackClients::kNobody,
                             4 << 20);
    LoopbackClients lengthless(m_server->port(), QStringLiteral("chunked"), 2,
                               LoopbackClients::kNobody, qint64(1) << 30);
    ASSERT_TRUE(declared.ready() && lengthless.ready());
    qint64 most = 0;
    for (int round = 0; round < 50; ++round) {
        most = std::max(most, bytesOpenIn(m_folder));
        QThread::msleep(20);
    }
    EXPECT_EQ(most, 0);
    EXPECT_GT(declared.finish().opened, 2) << "refused and come again";
    EXPECT_GT(lengthless.finish().opened, 2);
}

TEST(EndpointLimits, StayWellUnderTheTemporaryFoldersFileSystemUnlessSet) {
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(QFile::encodeName(*paths::temporaryFolder()).constData(), &fs), 0);
    const qint64 room = qint64(fs.f_blocks) * qint64(fs.f_frsize);
    const QString key = QStringLiteral("localEndpointMaximumUpload");

    LocalHttpEndpointOptions unset;
    unset.useUploadLimitsOfThisMachine();
    EXPECT_GT(unset.maximumUpload, 0);
    EXPECT_LE(unset.maximumUpload, room / 4);
    EXPECT_GE(unset.bodyBudget, unset.maximumUpload);
    EXPECT_LE(unset.bodyBudget, room / 2);

    UserDefaults::standard().setInteger(key, 5000000);
    LocalHttpEndpointOptions set;
    set.useUploadLimitsOfThisMachine();
    EXPECT_EQ(set.maximumUpload, 5000000);
    EXPECT_GE(set.bodyBudget, set.maximumUpload);
    UserDefaults::standard().remove(key);
}

} // namespace

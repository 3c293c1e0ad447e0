// An automatic pass over due records of an SFTP connection on OpenSSH's sshd: their files and
// records go, and the desktop's notification service gets exactly one Notify that counts them.

#include "DeletionFixture.h"
#include "deletion/AutomaticFileDeletion.h"
#include "fakes/FakeNotificationServer.h"
#include "peers/SshdPeer.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class AutomaticSftpDeletion : public DeletionFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        DeletionFixture::SetUp();
        UserNotificationCenter::setCurrent(nullptr); // the session bus's service
    }
    FakeNotificationServer server;
};

} // namespace

TEST_F(AutomaticSftpDeletion, TwoDueRecordsLeaveTheServerAndOneNotifyCountsThem) {
    SshdPeer peer;
    const Status started = peer.start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    const QString folder = peer.dataFolder() + QStringLiteral("/up");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString key = addConnection(
        QStringLiteral("sftp"),
        {{QStringLiteral("hostname"), QStringLiteral("127.0.0.1:%1").arg(peer.port())},
         {QStringLiteral("username"), peer.user()},
         {QStringLiteral("savePath"), folder},
         {QStringLiteral("privateKeyBookmarkUrl"), peer.clientKeyPath()}});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList files;
    for (const char* name : {"one.png", "two.png"}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(
            QFile::copy(writeFile(QStringLiteral("src/") + QLatin1String(name), "x"), path));
        auto record = addRecord(QStringLiteral("sftp"), key, path);
        record->originalFilename = QLatin1String(name);
        record->autodeleteType = 2;
        record->autodeleteDate = now.addSecs(-60);
        ASSERT_TRUE(m_store->save().ok());
        files << path;
    }

    AutomaticFileDeletion pass(*m_store);
    int deleted = -1;
    ASSERT_TRUE(pass.automaticFileDeletion([&](int n) { deleted = n; }));
    ASSERT_TRUE(waitUntil([&] { return deleted >= 0; }, 60000));
    EXPECT_EQ(deleted, 2);
    for (const QString& path : files)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(m_store->uploadHistoryWithAutoDeletionUploads().isEmpty());
    EXPECT_TRUE(m_store->historyFetchRequest().isEmpty());

    const QString body =
        QStringLiteral("2 files have been automatically deleted because they expired.");
    // The bus is the session's: other programs' notifications may reach this server too.
    const auto ours = [this] {
        QList<NotifyCall> calls;
        for (const NotifyCall& call : server.calls())
            if (call.summary == QLatin1String("Files Automatically Deleted"))
                calls << call;
        return calls;
    };
    waitUntil([&] { return !ours().isEmpty(); }, 10000);
    waitUntil([] { return false; }, 300);
    ASSERT_EQ(ours().size(), 1);
    EXPECT_EQ(ours().first().body, body);
}

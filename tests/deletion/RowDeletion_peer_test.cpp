// "Delete from Server" of a popover row on OpenSSH's sshd: with the server gone the record
// stays, the alert is shown and the status icon says so; with it up the file and the record go
// and the history is told.

#include "DeletionFixture.h"
#include "peers/SshdPeer.h"
#include "popover/RowActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class RowDeletion : public DeletionFixture {
protected:
    // The standard row actions, with the deletion on this fixture's history.
    RowActionServices services() {
        RowActionServices s = RowActionServices::standard();
        s.deleteRemote = [this](const Upload& entry, std::function<void(bool)> done) {
            auto upload =
                std::make_shared<VXUpload>(*m_store, m_store->uploadById(entry.identifier));
            upload->deleteFromServer([upload, done](const DeletionOutcome& outcome) {
                done(outcome.removeFromHistory);
            });
        };
        s.removeFromHistory = [this](const Upload& entry) {
            ASSERT_TRUE(
                removeDeletedUploadFromHistory(*m_store, m_store->uploadById(entry.identifier))
                    .ok());
        };
        return s;
    }
    HistoryStore::UploadPtr record(SshdPeer& peer, int port, const QString& path) {
        const QString key =
            addConnection(QStringLiteral("sftp"),
                          {{QStringLiteral("hostname"), QStringLiteral("127.0.0.1:%1").arg(port)},
                           {QStringLiteral("username"), peer.user()},
                           {QStringLiteral("savePath"), QFileInfo(path).path()},
                           {QStringLiteral("privateKeyBookmarkUrl"), peer.clientKeyPath()}});
        return addRecord(QStringLiteral("sftp"), key, path);
    }
    void deleteRow(const HistoryStore::UploadPtr& r) {
        RowTarget target;
        target.entry = *r;
        ASSERT_TRUE(RowActions(target, services()).perform(QStringLiteral("deleteFromServer")));
    }
    bool posted(const QString& name) {
        std::lock_guard lock(m_postsMutex);
        return m_posts.contains(name);
    }
};

} // namespace

TEST_F(RowDeletion, TheRecordStaysWhileTheServerIsGoneAndLeavesOnceItIsUp) {
    SshdPeer peer;
    const Status started = peer.start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    const QString folder = peer.dataFolder() + QStringLiteral("/up");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/a.png");
    ASSERT_TRUE(QFile::copy(writeFile(QStringLiteral("src/a.png"), "x"), path));

    // Nothing listens on a port just freed by a peer of its own.
    int closedPort = 0;
    {
        SshdPeer gone;
        ASSERT_TRUE(gone.start().ok());
        closedPort = gone.port();
    }
    const HistoryStore::UploadPtr unreachable = record(peer, closedPort, path);
    deleteRow(unreachable);
    ASSERT_TRUE(waitUntil([&] { return !m_alerts->titles.isEmpty(); }, 60000));
    EXPECT_TRUE(waitUntil(
        [&] {
            std::lock_guard lock(m_postsMutex);
            return m_icons.contains(QStringLiteral("menu-error"));
        },
        10000));
    EXPECT_TRUE(m_store->uploadById(unreachable->identifier));
    EXPECT_FALSE(posted(notes::uploadEndDone));
    EXPECT_TRUE(QFile::exists(path));

    const HistoryStore::UploadPtr reachable = record(peer, peer.port(), path);
    deleteRow(reachable);
    ASSERT_TRUE(waitUntil([&] { return posted(notes::reloadHistory); }, 60000));
    EXPECT_TRUE(posted(notes::uploadEndDone));
    EXPECT_FALSE(m_store->uploadById(reachable->identifier));
    EXPECT_FALSE(QFile::exists(path));
}

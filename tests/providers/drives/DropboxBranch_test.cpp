// Dropbox connections through the real upload operation, branch, accounts and task against the
// fake: a success ends with the remote path and the account id in the payload; the user's
// abort after the first append sends no further piece and no finish, and nothing is recorded.

#include "DriveTestSupport.h"
#include "fakes/FakeDropbox.h"
#include "platform/NotificationNames.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/DriveClients.h"
#include "providers/drives/DropboxAccounts.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFixture.h"
#include "upload/dispatch/ProviderBranches.h"

using namespace sv;
using namespace sv::test;

namespace {

const QString kUid = QStringLiteral("dbid:branch-test");

class DropboxBranch : public UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        UploadBranchRegistry::shared().setOverride({});
        providerbranches::registerDriveBranches();
        registerDriveClients();
        UploadCompletion::setUploadEndHandler([this](const Dict& payload) {
            std::lock_guard lock(m_mutex);
            m_payloads.push_back(payload);
            return std::shared_ptr<Upload>();
        });
        ASSERT_TRUE(m_server.start());
        auto& d = UserDefaults::standard();
        d.setString(driveaddresses::dropboxApi().key, m_server.baseUrl());
        d.setString(driveaddresses::dropboxContent().key, m_server.baseUrl());
        DropboxTokens tokens;
        tokens.uid = kUid;
        tokens.accessToken = m_fake.accessToken();
        tokens.refreshToken = m_fake.refreshToken();
        ASSERT_TRUE(DropboxAccounts::shared().add(tokens));
        m_key = addConnection(QStringLiteral("dropbox"), {{QStringLiteral("dropbox_uid"), kUid}});
    }
    void TearDown() override {
        m_fake.setPieceObserver({});
        UploadCompletion::setUploadEndHandler({});
        UploadFixture::TearDown();
    }
    std::vector<Dict> payloads() {
        std::lock_guard lock(m_mutex);
        return m_payloads;
    }

    FakeHttpServer m_server;
    FakeDropbox m_fake{m_server, QStringLiteral("dbx-app-key"), kUid};
    QString m_key;
    std::mutex m_mutex;
    std::vector<Dict> m_payloads;
};

} // namespace

TEST_F(DropboxBranch, ASuccessRecordsTheRemotePathAndTheAccount) {
    const QString path = home() + "/files/shot.bin";
    QDir().mkpath(home() + "/files");
    makeSizedFile(path, 6000000);
    start(path, m_key);
    ASSERT_TRUE(waitForReports(1, 60000));
    dispatch::waitForGlobalQueues();
    settle();
    ASSERT_TRUE(m_results[0].success) << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(m_fake.pieces(), (QStringList{"start 5000000", "append 1000000", "finish 0"}));
    ASSERT_EQ(payloads().size(), 1u);
    const Dict p = payloads().front();
    EXPECT_EQ(p.value("uploadedTo").toString(), "/shot.bin");
    EXPECT_EQ(p.value("dropbox_uid").toString(), kUid);
    EXPECT_EQ(p.value("url").toString(), m_fake.linkFor("/shot.bin"));
}

TEST_F(DropboxBranch, AnAbortAfterTheFirstAppendSendsNoFinishAndRecordsNothing) {
    QSemaphore appended, abortPosted;
    m_fake.setPieceObserver([&](const QString& piece) {
        if (!piece.startsWith("append"))
            return;
        appended.release();
        abortPosted.tryAcquire(1, 20000); // the answer waits for the abort
    });
    const QString path = home() + "/files/long.bin";
    QDir().mkpath(home() + "/files");
    makeSizedFile(path, 25000000);
    start(path, m_key);
    ASSERT_TRUE(waitUntil([&] { return appended.tryAcquire(); }, 60000));
    NotificationCenter::defaultCenter().post(notes::abortUpload);
    abortPosted.release();
    ASSERT_TRUE(waitForReports(1, 60000));
    dispatch::waitForGlobalQueues();
    settle();
    EXPECT_FALSE(m_results[0].success);
    EXPECT_EQ(m_fake.pieces(), (QStringList{"start 5000000", "append 5000000"}));
    EXPECT_FALSE(m_fake.steps().contains("finish"));
    EXPECT_FALSE(m_fake.steps().contains("link"));
    EXPECT_TRUE(m_fake.files().isEmpty());
    EXPECT_TRUE(payloads().empty());
    EXPECT_TRUE(m_alerts->titles.isEmpty()) << m_alerts->titles.join(" | ").toStdString();
}

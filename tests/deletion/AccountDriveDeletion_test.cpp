// The drives whose refresh tokens are single-use, and the delete members as a whole: a OneDrive
// deletion and upload that meet a refresh of the same connection wait for it and then send the
// token it stored (the fake refuses a retired one), and every type an upload can go to is deleted
// by a member or plans why it cannot be.

#include "DeletionFixture.h"
#include "deletion/DeleteFrame.h"
#include "deletion/DeletePlan.h"
#include "fakes/FakeMicrosoft.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/OneDriveClient.h"
#include "providers/drives/OneDriveUploadTask.h"
#include "providers/drives/TokenRefreshLock.h"
#include "store/ConnectionSecrets.h"
#include "transports/TransportBranches.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/dispatch/ProviderBranches.h"

#include <QSemaphore>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class AccountDriveDeletion : public DeletionFixture {
protected:
    void TearDown() override {
        DeletionFixture::TearDown();
        for (const QString& key : m_defaults)
            UserDefaults::standard().remove(key);
    }
    void setDefault(const QString& key, const QString& value) {
        UserDefaults::standard().setString(key, value);
        m_defaults << key;
    }
    void storeTokens(const QString& key, const QString& access, const QString& refresh) {
        const Dict record{{QStringLiteral("key"), key},
                          {QStringLiteral("uploadMethod"), QStringLiteral("onedrive")}};
        ASSERT_TRUE(ConnectionSecrets::standard().write(record, access).ok());
        ASSERT_TRUE(ConnectionSecrets::standard().write(record, refresh, SecretKind::Refresh).ok());
    }
    QString stored(const QString& key, SecretKind kind) {
        const Dict record{{QStringLiteral("key"), key},
                          {QStringLiteral("uploadMethod"), QStringLiteral("onedrive")}};
        return ConnectionSecrets::standard().read(record, kind).valueOr({}).value_or(QString());
    }
    // Starts the OneDrive upload of `path` with the tokens it was given; its outcome lands in
    // `outcome` and `done` is released.
    void startUpload(const QString& key, const QString& path, const QString& access,
                     const QString& refresh, ProviderTaskOutcome& outcome, QSemaphore& done) {
        ProviderTaskRequest request;
        request.context.connectionKey = key;
        request.path = path;
        request.fileSize = QFileInfo(path).size();
        request.accessToken = access;
        request.refreshToken = refresh;
        dispatch::global(dispatch::QoS::Low, [request, &outcome, &done] {
            OneDriveUploadTask().start(request, [&outcome, &done](const ProviderTaskOutcome& o) {
                outcome = o;
                done.release();
            });
        });
    }

    FakeHttpServer m_server;
    QStringList m_defaults;
};

} // namespace

TEST_F(AccountDriveDeletion,
       OneDriveDeletionAndUploadWaitForARunningRefreshAndSendTheTokenItStored) {
    ASSERT_TRUE(m_server.start());
    FakeMicrosoft fake(m_server, QStringLiteral("ms-client"));
    setDefault(driveaddresses::microsoftLogin().key, m_server.baseUrl());
    setDefault(driveaddresses::microsoftGraph().key, m_server.baseUrl());
    setDefault(driveaddresses::kOneDriveClientId, QStringLiteral("ms-client"));
    const QString key = addConnection(QStringLiteral("onedrive"));
    storeTokens(key, fake.accessToken(), fake.refreshToken());

    // A first upload, whose item the deletion removes.
    ProviderTaskOutcome first;
    QSemaphore done;
    startUpload(key, file(QStringLiteral("first.png")), stored(key, SecretKind::Primary),
                stored(key, SecretKind::Refresh), first, done);
    ASSERT_TRUE(done.tryAcquire(1, 30000));
    ASSERT_TRUE(first.success) << (first.failureTitle + " " + first.failureText).toStdString();
    const QString staleAccess = stored(key, SecretKind::Primary);
    const QString staleRefresh = stored(key, SecretKind::Refresh);

    // Another refresh of the connection is under way: both wait for it.
    TokenRefreshLock::Release release;
    TokenRefreshLock::run(key, [&release](TokenRefreshLock::Release r) { release = r; });
    ASSERT_TRUE(release);
    VXUpload wrapper(*m_store, addRecord(QStringLiteral("onedrive"), key, QString(),
                                         {{QStringLiteral("onedrive_fileid"), first.identifier}}));
    std::optional<DeletionOutcome> deletion;
    wrapper.deleteFromServer(false, [&](const DeletionOutcome& o) { deletion = o; });
    ProviderTaskOutcome second;
    startUpload(key, file(QStringLiteral("second.png")), staleAccess, staleRefresh, second, done);
    ASSERT_TRUE(waitUntil([&] { return TokenRefreshLock::waiting(key) == 2; }, 30000));
    fake.clearSteps();

    // That refresh retires the pair both were made with and stores the new one.
    fake.setTokens(QStringLiteral("elsewhere-access"), QStringLiteral("elsewhere-refresh"));
    storeTokens(key, QStringLiteral("elsewhere-access"), QStringLiteral("elsewhere-refresh"));
    EXPECT_TRUE(fake.steps().isEmpty()) << "a refresh went out while the lock was held";
    release();

    ASSERT_TRUE(done.tryAcquire(1, 30000));
    ASSERT_TRUE(waitUntil([&] { return deletion.has_value(); }, 30000));
    settle();
    EXPECT_TRUE(second.success) << (second.failureTitle + " " + second.failureText).toStdString();
    EXPECT_TRUE(deletion->removeFromHistory) << deletion->reason.toStdString();
    EXPECT_FALSE(fake.files().contains(first.identifier));
    EXPECT_TRUE(fake.files().contains(second.identifier));
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();
    EXPECT_EQ(fake.steps().count(QStringLiteral("token")), 2);
    EXPECT_EQ(stored(key, SecretKind::Primary), fake.accessToken());
    EXPECT_EQ(stored(key, SecretKind::Refresh), fake.refreshToken());
    EXPECT_FALSE(TokenRefreshLock::isHeld(key));
}

TEST(DeleteMembersTable, EveryUploadTypeIsDeletedByAMemberOrPlansWhyNot) {
    registerTransportBranches();
    registerProviderBranches();
    registerDeleteMembers();
    registerLocalDeleteMember();
    struct Row {
        const char* type;
        Dict payload;
        DeletePlan::Action action;
    };
    const auto id = [](const char* field) { return Dict{{QString::fromLatin1(field), "f1"}}; };
    using A = DeletePlan::Action;
    const std::vector<Row> rows = {
        {"scp", {}, A::Delete},
        {"scp-new", {}, A::Delete},
        {"sftp", {}, A::Delete},
        {"ftp", {}, A::Delete},
        {"s3", {}, A::Delete},
        {"customs3", {}, A::Delete},
        {"filebase", {}, A::Delete},
        {"minio", {}, A::Delete},
        {"scaleway", {}, A::Delete},
        {"hetzner", {}, A::Delete},
        {"mega", {}, A::Delete},
        {"alibaba", {}, A::Delete},
        {"idrivee2", {}, A::Delete},
        {"linode", {}, A::Delete},
        {"spaces", {}, A::Delete},
        {"contabo", {}, A::Delete},
        {"azure", {}, A::Delete},
        {"googlecloud", {}, A::Delete},
        {"b2", {{"b2_fileId", "f1"}, {"b2_fileName", "a.png"}}, A::Delete},
        {"rackspace", {}, A::Delete},
        {"bunny", {}, A::Delete},
        {"dropbox", {}, A::Delete},
        {"drive", id("driveIdentifier"), A::Delete},
        {"drive2", id("driveIdentifier"), A::Delete},
        {"onedrive", id("onedrive_fileid"), A::Delete},
        {"box", id("box_fileId"), A::Delete},
        {"icloud", {}, A::Delete},
        {"webdav", {}, A::Delete},
        {"nextcloud", {}, A::Delete},
        {"fastmail", {}, A::Delete},
        {"pcloud", {}, A::Delete},
        {"koofr", {}, A::Delete},
        {"kdrive", {}, A::Delete},
        {"zoho", {}, A::Delete},
        {"horizon", {{"deleteUrl", "https://h.example/d/1"}}, A::Delete},
        {"imgur", {{"deleteHash", "h1"}}, A::Delete},
        {"flickr", {}, A::Delete},
        {"api", {{"deleteHash", "https://api.example/del/1"}}, A::Delete},
        {"svcloud", {}, A::Delete},
        {"local", {}, A::Delete},
        // Deleted in the browser, or not at all: the plan says so.
        {"imgbb", {{"deleteUrl", "https://ibb.example/d/1"}}, A::OpenPage},
        {"vgy", {{"deleteUrl", "https://vgy.example/d/1"}}, A::OpenPage},
        {"wetransfer", {}, A::Alert},
        {"lensdump", {}, A::Alert},
    };
    const QString key = QStringLiteral("K1");
    const Dict connections{
        {key, Dict{{QStringLiteral("key"), key},
                   {QStringLiteral("name"), QStringLiteral("Mine")},
                   {QStringLiteral("email"), QStringLiteral("me@example.com")},
                   {QStringLiteral("requestUrl"), QStringLiteral("https://api.example/up")}}}};
    QStringList covered;
    for (const Row& row : rows) {
        const QString type = QString::fromLatin1(row.type);
        covered << type;
        Upload u;
        u.identifier = QStringLiteral("id1");
        u.originalFilename = QStringLiteral("a.png");
        u.uploadType = type;
        // Where an upload of the type puts its file (the drives and the WebDAV family: straight
        // into the connection's own folder).
        static const QHash<QString, QString> placed{{QStringLiteral("dropbox"), "/a.png"},
                                                    {QStringLiteral("koofr"), "/Skyvessel/a.png"},
                                                    {QStringLiteral("webdav"), "a.png"},
                                                    {QStringLiteral("nextcloud"), "a.png"},
                                                    {QStringLiteral("fastmail"), "a.png"}};
        u.uploadedTo = placed.value(type, QStringLiteral("up/a.png"));
        u.connectionKey = key;
        const DeletePlan plan = DeletePlanner::plan(u, row.payload, connections, false);
        EXPECT_EQ(int(plan.action), int(row.action)) << row.type;
        if (plan.action != A::Delete)
            continue;
        EXPECT_FALSE(plan.steps.isEmpty()) << row.type;
        for (const DeleteStep& step : plan.steps) {
            const bool found = DeleteMembers::find(type, step.operation) ||
                               (!plan.memberType.isEmpty() &&
                                DeleteMembers::find(plan.memberType, step.operation));
            EXPECT_TRUE(found) << row.type << " has no member for " << step.operation.toStdString();
        }
    }
    // A type that can be uploaded to is in the table, so a new one cannot lack a deletion.
    for (const QString& type : UploadBranchRegistry::shared().uploadMethods())
        EXPECT_TRUE(covered.contains(type)) << type.toStdString() << " is not in the table";
}

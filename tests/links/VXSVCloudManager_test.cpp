// The former cloud service's client against its fake: sign-ins create and refresh the
// connection, upload keys and their validity, statistics and deletion with their errors.
#include "TestEnvironment.h"
#include "fakes/FakeCloudService.h"
#include "links/VXSVCloudManager.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "store/VXCoreDataService.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class CloudClient : public ::testing::Test {
protected:
    void SetUp() override {
        keyring = std::make_shared<MemoryKeyring>();
        Keyring::setShared(keyring);
        SecureDefaults::standard().setSecret(QStringLiteral("cloud-test-secret"));
        ASSERT_TRUE(fake.start());
        fake.install();
    }
    void TearDown() override { Keyring::setShared(nullptr); }

    // A signed-in client whose record is stored.
    std::shared_ptr<VXSVCloudManager> signedIn() {
        auto client = VXSVCloudManager::initWithNoConnection();
        std::optional<Error> error = makeError("unset", 1, {});
        client->loginWithEmail(QStringLiteral("me@example.com"), QStringLiteral("pw"),
                               [&](const std::optional<Error>& e) { error = e; });
        EXPECT_TRUE(waitUntil([&] { return !error || error->domain != QLatin1String("unset"); }));
        EXPECT_FALSE(error) << (error ? error->toString().toStdString() : "");
        return client;
    }

    template <typename Start> std::optional<Error> wait(Start start) {
        bool done = false;
        std::optional<Error> error;
        start([&](const std::optional<Error>& e) {
            error = e;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return error;
    }

    std::shared_ptr<MemoryKeyring> keyring;
    FakeCloudService fake{QStringLiteral("me@example.com"), QStringLiteral("pw"),
                          QStringLiteral("tok-1")};
};

} // namespace

TEST_F(CloudClient, SignInStoresTheConnectionAndItsStorage) {
    auto client = signedIn();
    const Dict record = client->connection();
    EXPECT_EQ(record.value("uploadMethod"), QStringLiteral("svcloud"));
    EXPECT_EQ(record.value("token"), QStringLiteral("tok-1"));
    EXPECT_EQ(record.value("svcloud_s3_url"),
              QStringLiteral("https://s3-eu-west-1.amazonaws.com/svc-bucket/u42/"));
    EXPECT_EQ(record.value("svcloud_customDomain"), QVariant(false));
    const Dict stored =
        VXCoreDataService::sharedInstance().getConnectionWithKey(record.value("key").toString());
    EXPECT_EQ(stored.value("email"), QStringLiteral("me@example.com"));
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join(u'\n').toStdString();

    // The token sign-in refreshes the storage fields of the same record.
    EXPECT_FALSE(wait([&](auto done) { client->performApiLogin(done); }));
    EXPECT_EQ(client->connection().value("key"), record.value("key"));

    EXPECT_EQ(VXSVCloudManager::initWithConnection({{"uploadMethod", "s3"}}), nullptr);
    const auto refused = VXSVCloudManager::initWithNoConnection();
    const qsizetype before = fake.server().requestCount();
    const auto empty = wait([&](auto done) {
        refused->loginWithEmail(QStringLiteral("me@example.com"), QString(), done);
    });
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->code, -1);
    EXPECT_EQ(fake.server().requestCount(), before);
    const auto wrong = wait([&](auto done) {
        refused->loginWithEmail(QStringLiteral("me@example.com"), QStringLiteral("no"), done);
    });
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->message,
              QStringLiteral("Unable to sign in. Please validate your credentials."));
}

TEST_F(CloudClient, UploadKeysHoldForTheirValidity) {
    auto client = signedIn();
    EXPECT_FALSE(client->hasValidCredentials());
    EXPECT_FALSE(wait([&](auto done) { client->fetchUploadKeys(done); }));
    EXPECT_TRUE(client->hasValidCredentials());
    EXPECT_EQ(client->aws_session_token(), QStringLiteral("session-1"));
    const QString key = client->connection().value("key").toString();
    EXPECT_EQ(*keyring
                   ->read(QStringLiteral("Skyvessel"),
                          QStringLiteral("connection-%1-svcloud-secret-key").arg(key))
                   .value(),
              QStringLiteral("secret-1"));

    // Without the validity header the keys are stale at once.
    fake.setValidity({});
    EXPECT_FALSE(wait([&](auto done) { client->fetchUploadKeys(done); }));
    waitUntil([] { return false; }, 1100);
    EXPECT_FALSE(client->hasValidCredentials());

    client->destroyUploadKeys();
    EXPECT_TRUE(client->aws_session_token().isEmpty());
    EXPECT_FALSE(client->hasValidCredentials());
}

TEST_F(CloudClient, StatisticsAndDeletionNameTheStoredObject) {
    auto client = signedIn();
    fake.addFile(QStringLiteral("u42/page & co/a#1.png"));
    bool done = false;
    Dict stats;
    client->statsFor(QStringLiteral("page & co/a#1.png"),
                     [&](const Dict& answer, const std::optional<Error>& error) {
                         EXPECT_FALSE(error);
                         stats = answer;
                         done = true;
                     });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(stats.value("requests").toInt(), 7);

    done = false;
    client->multipleStatsFor({QStringLiteral("a.png"), QStringLiteral("a.png")},
                             [&](const Dict& answer, const std::optional<Error>&) {
                                 stats = answer;
                                 done = true;
                             });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(stats.value("files").toList(),
              (QVariantList{QStringLiteral("u42/a.png"), QStringLiteral("u42/a.png")}));
    EXPECT_TRUE(
        fake.server().lastRequest().target.contains("?files[]=u42/a.png&files[]=u42/a.png"));

    done = false;
    std::optional<Error> missing;
    client->statsFor(QStringLiteral("gone.png"), [&](const Dict&, const std::optional<Error>& e) {
        missing = e;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->domain, QStringLiteral("Cloud"));
    EXPECT_EQ(missing->code, 404);

    EXPECT_FALSE(wait([&](auto d) { client->deleteFile(QStringLiteral("page & co/a#1.png"), d); }));
    EXPECT_FALSE(fake.hasFile(QStringLiteral("u42/page & co/a#1.png")));
    const auto again =
        wait([&](auto d) { client->deleteFile(QStringLiteral("page & co/a#1.png"), d); });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->message, QStringLiteral("No such file."));
}

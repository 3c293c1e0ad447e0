// A real upload through the S3-family branch that the store answers with a permanent redirect,
// while the older connection pane is open on another connection: the reported region lands on
// the connection whose upload was redirected, and the one being edited keeps its own.
#include "S3FamilyFixture.h"
#include "TestEnvironment.h"
#include "connections/legacy/VXSettings_ServerConnectionsDataSource.h"
#include "connections/legacy/VXSettings_ServerViewController.h"
#include "fakes/FakeHttpServer.h"
#include "store/ConnectionKeys.h"

using namespace sv;
using namespace sv::test;

namespace {

class S3RedirectWithLegacyPane : public S3FamilyFixture {
protected:
    void SetUp() override {
        S3FamilyFixture::SetUp();
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_server.route("PUT", "*", FakeHttpResponse::text(200, {}));
        UserDefaults::standard().remove(VXSettings_ServerConnectionsDataSource::kSelectionKey);
        UserDefaults::standard().setBool(QStringLiteral("isUploading"), false);
    }
    void TearDown() override {
        m_pane.reset();
        S3FamilyFixture::TearDown();
    }

    QString bucketConnection(const QString& bucket) {
        const Dict fields{{QStringLiteral("s3_bucket"), bucket},
                          {QStringLiteral("customs3_server"),
                           QStringLiteral("127.0.0.1:%1").arg(m_server.port())},
                          {QStringLiteral("s3_pathStyle"), true},
                          {QStringLiteral("s3_ssl"), false},
                          {QStringLiteral("s3_region"), kStartRegion}};
        const QString key = connection(QStringLiteral("customs3"), fields, QStringLiteral("AK"),
                                       QStringLiteral("SK"));
        ConnectionDefaults::standard().setSecretBool(false, uploadkeys::landingPage, key);
        return key;
    }
    static QString regionOf(const QString& key) {
        return dict::getString(VXCoreDataService::sharedInstance().getConnectionWithKey(key),
                               QStringLiteral("s3_region"));
    }

    static inline const QString kStartRegion = QStringLiteral("s3.amazonaws.com");
    FakeHttpServer m_server;
    std::unique_ptr<VXSettings_ServerViewController> m_pane;
};

} // namespace

TEST_F(S3RedirectWithLegacyPane, OnlyTheRedirectedConnectionTakesTheReportedRegion) {
    const QByteArray redirect =
        "<?xml version=\"1.0\"?><Error><Code>PermanentRedirect</Code><Message>Use the endpoint"
        "</Message><Endpoint>a-bucket.s3-eu-west-1.amazonaws.com</Endpoint></Error>";
    const QString a = bucketConnection(QStringLiteral("a-bucket"));
    const QString b = bucketConnection(QStringLiteral("b-bucket"));
    ASSERT_NE(a, b);

    // The pane is open with B selected and its edit sheet showing B's form.
    m_pane = std::make_unique<VXSettings_ServerViewController>();
    m_pane->connectionDelegate()->selectKey(b);
    m_pane->editConnection();
    ASSERT_EQ(m_pane->connectionDelegate()->selectedKey(), b);
    ASSERT_EQ(m_pane->form().value(QStringLiteral("customS3_bucket")).toString(),
              QStringLiteral("b-bucket"));

    m_server.enqueue("PUT", "*", FakeHttpResponse::xml(301, redirect));
    const size_t index = m_results.size();
    ASSERT_TRUE(finishOne(file(QStringLiteral("moved/doc.txt"), "doc\n"), a));
    EXPECT_FALSE(m_results[index].success);
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_TRUE(m_server.requests().front().path.startsWith("/a-bucket/"));

    const QString reported = QStringLiteral("s3-eu-west-1.amazonaws.com");
    ASSERT_TRUE(waitUntil([&] { return regionOf(a) == reported; }, 30000))
        << regionOf(a).toStdString();
    settle();
    EXPECT_EQ(regionOf(b), kStartRegion);
    // The pane still edits B, with B's values.
    EXPECT_EQ(m_pane->connectionDelegate()->selectedKey(), b);
    EXPECT_EQ(m_pane->form().value(QStringLiteral("customS3_bucket")).toString(),
              QStringLiteral("b-bucket"));
    // Nothing else of A was touched on the way.
    const Dict stored = VXCoreDataService::sharedInstance().getConnectionWithKey(a);
    EXPECT_EQ(dict::getString(stored, QStringLiteral("s3_bucket")), QStringLiteral("a-bucket"));
    EXPECT_EQ(dict::getString(stored, connkeys::uploadMethod), QStringLiteral("customs3"));
}

// The S3-family branch against a scripted HTTP server: the headers every object carries, the
// alert texts by the store's answer, and the staging rules that keep a wrong file from being
// published.
#include "S3FamilyFixture.h"
#include "TestEnvironment.h"
#include "fakes/FakeHttpServer.h"
#include "platform/MemoryClipboard.h"
#include "platform/SecureDefaults.h"
#include "transports/QtPrinters.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <mutex>

using namespace sv;
using namespace sv::test;

namespace {

class S3FamilyFake : public S3FamilyFixture {
protected:
    void SetUp() override {
        S3FamilyFixture::SetUp();
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_server.route("PUT", "*", FakeHttpResponse::text(200, {}));
    }

    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.port()); }

    QString fakeConnection(Dict extra = {}, const QString& type = QStringLiteral("customs3")) {
        Dict fields{{QStringLiteral("s3_bucket"), QStringLiteral("sv-bucket")},
                    {QStringLiteral("customs3_server"), server()},
                    {QStringLiteral("s3_pathStyle"), true},
                    {QStringLiteral("s3_ssl"), false}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.insert(it.key(), it.value());
        return connection(type, fields, QStringLiteral("AK"), QStringLiteral("SK"));
    }

    QList<FakeHttpRequest> puts() const {
        QList<FakeHttpRequest> out;
        for (const FakeHttpRequest& r : m_server.requests())
            if (r.method == "PUT")
                out << r;
        return out;
    }

    FakeHttpServer m_server;
};

} // namespace

TEST_F(S3FamilyFake, EveryObjectCarriesTheObjectHeaders) {
    const struct {
        bool acl;
        bool reducedRedundancy;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acl);
        m_server.clearRequests();
        const QString key =
            fakeConnection({{QStringLiteral("s3_acl"), c.acl},
                            {QStringLiteral("s3_reducedRedundancy"), c.reducedRedundancy}});
        ConnectionDefaults::standard().setSecretBool(true, uploadkeys::landingPage, key);
        const size_t index = m_results.size();
        ASSERT_TRUE(finishOne(file(QStringLiteral("report.txt"), "report body\n"), key));
        ASSERT_TRUE(m_results[index].success);

        const auto sent = puts();
        ASSERT_EQ(sent.size(), 2);
        const FakeHttpRequest& page = sent[0];
        const FakeHttpRequest& body = sent[1];
        EXPECT_EQ(page.path, "/sv-bucket/report");
        EXPECT_EQ(body.path, "/sv-bucket/report/report.txt");
        EXPECT_EQ(page.header("Content-Type").value_or(""), "text/html; charset=utf-8");
        EXPECT_EQ(body.header("Content-Type").value_or(""), "text/plain; charset=utf-8");
        EXPECT_EQ(body.body, "report body\n");
        for (const FakeHttpRequest& r : sent) {
            EXPECT_EQ(r.header("Cache-Control").value_or(""), "max-age=31536000");
            EXPECT_EQ(r.header("x-amz-acl"),
                      c.acl ? std::nullopt : std::optional<QByteArray>("public-read"));
            EXPECT_EQ(r.header("x-amz-storage-class"),
                      c.reducedRedundancy ? std::optional<QByteArray>("REDUCED_REDUNDANCY")
                                          : std::nullopt);
            EXPECT_TRUE(r.header("Authorization").value_or("").startsWith("AWS4-HMAC-SHA256 "));
        }
    }
}

TEST_F(S3FamilyFake, AlertTextFollowsTheStoresAnswer) {
    const QByteArray redirect =
        "<?xml version=\"1.0\"?><Error><Code>PermanentRedirect</Code><Message>Use the endpoint"
        "</Message><Endpoint>sv-bucket.s3-eu-west-1.amazonaws.com</Endpoint></Error>";
    const QByteArray denied =
        "<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>";
    const QByteArray missing =
        "<Error><Code>NoSuchBucket</Code><Message>No bucket</Message></Error>";
    const QByteArray broken =
        "<Error><Code>InternalError</Code><Message>We broke 404</Message></Error>";
    const QString region = QStringLiteral(
        "You selected a region that is unavailable for your current location. %1 intelligently "
        "tries to redirect your request to optimize latency. %2 select a region that is nearest "
        "to your current location.");
    const QString auth = QStringLiteral(
        "Skyvessel was unable to authenticate with %1. Most probably, your Access or Secret key "
        "is invalid. Please double-check your credentials.");
    const QString plainBucket = QStringLiteral(
        "Skyvessel was unable to find the given %1 bucket. Please make sure you created a bucket "
        "with that exact name first.");
    const QString pageBucket = QStringLiteral(
        "Skyvessel was unable to find the given %1 bucket. Most probably, your bucket name is "
        "incorrect or misspelled. Please make sure you created a bucket with that exact name "
        "first.");
    const QString other = QStringLiteral("Skyvessel was not able to connect to %1. Last error "
                                         "message received: ");
    const QString label = server();
    const struct {
        bool landingPage;
        int failingPut; // 1: the first PUT fails, 2: the second
        int status;
        QByteArray body;
        QString text;
        bool prefixOnly;
    } cases[] = {
        {false, 1, 301, redirect, region.arg(label, QStringLiteral("Therefor please")), false},
        {false, 1, 403, denied, auth.arg(label), false},
        {false, 1, 404, missing, plainBucket.arg(label), false},
        {false, 1, 500, broken, other.arg(label), true},
        {true, 1, 404, missing, pageBucket.arg(label), false},
        {true, 1, 301, redirect, region.arg(label, QStringLiteral("Therefore please")), false},
        {true, 2, 301, redirect, region.arg(label, QStringLiteral("Therefore  please")), false},
        {true, 2, 403, denied, auth.arg(label), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 page=%2 put=%3")
                         .arg(c.status)
                         .arg(c.landingPage)
                         .arg(c.failingPut)
                         .toStdString());
        m_server.clearRequests();
        if (c.failingPut == 2)
            m_server.enqueue("PUT", "*", FakeHttpResponse::text(200, {}));
        m_server.enqueue("PUT", "*", FakeHttpResponse::xml(c.status, c.body));
        const QString key = fakeConnection();
        ConnectionDefaults::standard().setSecretBool(c.landingPage, uploadkeys::landingPage, key);
        const size_t index = m_results.size();
        const size_t alertsBefore = m_textAlerts->shown().size();
        ASSERT_TRUE(finishOne(file(QStringLiteral("f%1/doc.txt").arg(++n), "doc\n"), key));
        EXPECT_FALSE(m_results[index].success);
        EXPECT_EQ(m_reports[index], 1);
        EXPECT_EQ(puts().size(), c.failingPut);
        ASSERT_TRUE(waitUntil([&] { return m_textAlerts->shown().size() > alertsBefore; }));
        settle();
        const auto shown = m_textAlerts->shown();
        ASSERT_EQ(shown.size(), alertsBefore + 1);
        EXPECT_EQ(shown.back().title, QStringLiteral("Unable to upload file to %1.").arg(label));
        if (c.prefixOnly)
            EXPECT_TRUE(shown.back().text.startsWith(c.text)) << shown.back().text.toStdString();
        else
            EXPECT_EQ(shown.back().text, c.text);
    }
    EXPECT_TRUE(payloads().empty());
}

TEST_F(S3FamilyFake, TheRegionNoticeNamesTheConnectionWhoseUploadWasRedirected) {
    const QByteArray redirect =
        "<?xml version=\"1.0\"?><Error><Code>PermanentRedirect</Code><Message>Use the endpoint"
        "</Message><Endpoint>sv-bucket.s3-eu-west-1.amazonaws.com</Endpoint></Error>";
    std::mutex mutex;
    QList<Dict> notices;
    ScopedObserver observer(notes::updateS3RegionForCurrentConnection, [&](const Notification& n) {
        std::lock_guard lock(mutex);
        notices << n.userInfo;
    });
    // Two connections; only the first one's upload is redirected, whichever is active.
    const QString redirected = fakeConnection();
    const QString other = fakeConnection();
    ASSERT_NE(redirected, other);
    for (const QString& key : {redirected, other})
        ConnectionDefaults::standard().setSecretBool(false, uploadkeys::landingPage, key);
    m_server.enqueue("PUT", "*", FakeHttpResponse::xml(301, redirect));
    const size_t index = m_results.size();
    ASSERT_TRUE(finishOne(file(QStringLiteral("moved/doc.txt"), "doc\n"), redirected));
    EXPECT_FALSE(m_results[index].success);
    ASSERT_TRUE(finishOne(file(QStringLiteral("stays/doc.txt"), "doc\n"), other));
    EXPECT_TRUE(m_results[index + 1].success);
    settle();

    std::lock_guard lock(mutex);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(dict::getString(notices[0], QStringLiteral("connectionKey")), redirected);
    EXPECT_EQ(dict::getString(notices[0], QStringLiteral("region")),
              QStringLiteral("s3-eu-west-1.amazonaws.com"));
}

TEST_F(S3FamilyFake, NoAnswerAtAllNamesTheTransportFailure) {
    const QString key = fakeConnection();
    const QString label = server();
    m_server.stop();
    ASSERT_TRUE(finishOne(file(QStringLiteral("doc.txt")), key));
    EXPECT_FALSE(m_results[0].success);
    ASSERT_TRUE(waitUntil([&] { return !m_textAlerts->shown().empty(); }));
    EXPECT_EQ(m_textAlerts->shown()[0].title,
              QStringLiteral("Unable to upload file to %1.").arg(label));
    EXPECT_TRUE(m_textAlerts->shown()[0].text.startsWith(
        QStringLiteral("Skyvessel was not able to connect to %1. Last error message received: ")
            .arg(label)));
}

TEST_F(S3FamilyFake, StaleTemporaryCopyIsReplacedByTheFileToSend) {
    const QString key = fakeConnection();
    writeFile(stagedFile(QStringLiteral("shot.png")), "stale bytes of an earlier upload");
    ASSERT_TRUE(finishOne(file(QStringLiteral("shot.png"), "fresh bytes"), key));
    ASSERT_TRUE(m_results[0].success);
    ASSERT_EQ(puts().size(), 1);
    EXPECT_EQ(puts()[0].body, "fresh bytes");
    EXPECT_EQ(puts()[0].header("Content-Type").value_or(""), "image/png");
    EXPECT_FALSE(QFileInfo::exists(stagedFile(QStringLiteral("shot.png"))));
}

TEST_F(S3FamilyFake, StagingFailureEndsTheUploadBeforeAnyTransfer) {
    const QString key = fakeConnection();
    ConnectionDefaults::standard().setSecretBool(true, uploadkeys::landingPage, key);
    // A file where the staging folder belongs: the folder cannot be made.
    writeFile(stagedFile(QStringLiteral("report")), "in the way");
    ASSERT_TRUE(finishOne(file(QStringLiteral("report.txt")), key));
    EXPECT_FALSE(m_results[0].success);
    ASSERT_TRUE(waitUntil([&] { return !m_textAlerts->shown().empty(); }));
    settle();
    ASSERT_EQ(m_textAlerts->shown().size(), 1u);
    EXPECT_EQ(m_textAlerts->shown()[0].title, QStringLiteral("Unable to create temporary folder"));
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_TRUE(payloads().empty());
}

TEST_F(S3FamilyFake, ConnectionWithoutServerIsRefusedBeforeAnyTransfer) {
    const QString key =
        fakeConnection({{QStringLiteral("customs3_server"), QString()}}, QStringLiteral("minio"));
    ASSERT_TRUE(finishOne(file(QStringLiteral("doc.txt")), key));
    EXPECT_FALSE(m_results[0].success);
    ASSERT_TRUE(waitUntil([&] { return !m_textAlerts->shown().empty(); }));
    EXPECT_EQ(m_textAlerts->shown()[0].title, QStringLiteral("Required credentials are missing."));
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(S3FamilyFake, EarlyCopyHandsOutThePlainLinkAndTheEndThePresignedOne) {
    auto clipboard = std::make_shared<MemoryClipboard>();
    Clipboard::setShared(clipboard);
    ASSERT_TRUE(SecureDefaults::standard().setBool(uploadkeys::copyBeforeComplete, true).ok());
    FakeHttpResponse slow = FakeHttpResponse::text(200, {});
    slow.delayMs = 1500;
    m_server.enqueue("PUT", "*", slow);
    const QString key = fakeConnection({{QStringLiteral("s3_presigned"), true}});
    const QString plain = QStringLiteral("http://%1/sv-bucket/doc.txt").arg(server());

    start(file(QStringLiteral("doc.txt")), key);
    ASSERT_TRUE(waitUntil([&] { return clipboard->text() == plain; }));
    EXPECT_EQ(m_reports[0], 0); // copied while the transfer still runs
    ASSERT_TRUE(waitForReports(1));
    settle();
    ASSERT_TRUE(m_results[0].success);
    EXPECT_TRUE(m_results[0].link.startsWith(plain + QStringLiteral("?X-Amz-Algorithm=")));
    EXPECT_EQ(clipboard->text(), m_results[0].link);
}

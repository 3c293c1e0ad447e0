// Access-restricted links against a fake access-restriction service: the signed form it
// receives, the links stored in the history record and copied, and the two kinds of failure.
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "fakes/FakeHttpServer.h"
#include "links/AccessRestrictedLink.h"
#include "links/CreateSafeViewModel.h"
#include "platform/Crypto.h"
#include "platform/MemoryClipboard.h"
#include "platform/UserDefaults.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kConstant = QStringLiteral("A9D81AB4-4FAD-4760-937C-28E1F0C13AE6");
const QString kDirect = QStringLiteral("https://files.example/a b.png?x=1&y=2");

QMap<QString, QString> formFields(const QByteArray& body) {
    QMap<QString, QString> fields;
    for (const auto& [k, v] : QUrlQuery(QString::fromLatin1(body)).queryItems(QUrl::FullyDecoded))
        fields.insert(k, v);
    return fields;
}

class AccessRestrictedLinks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        UserDefaults::standard().setString(QStringLiteral("accessRestrictionEndpoint"),
                                           server.baseUrl());
        clipboard = std::make_shared<MemoryClipboard>();
        Clipboard::setShared(clipboard);
        alerts = std::make_shared<RecordingAlerts>();
        AlertService::setShared(alerts);
        record = VXCoreDataService::historyStore().newUpload();
        record->identifier = QStringLiteral("U1");
        record->directUrl = kDirect;
        record->trackingUrl = QStringLiteral("https://safe.example/old-tracking");
        ASSERT_TRUE(VXCoreDataService::historyStore().save().ok());
    }
    void TearDown() override {
        Clipboard::setShared(nullptr);
        AlertService::setShared(nullptr);
        UserDefaults::standard().remove(QStringLiteral("accessRestrictionEndpoint"));
    }

    // Runs the window's action to its end: closed, or idle again.
    bool create(CreateSafeViewModel& model) {
        bool closed = false;
        QObject::connect(&model, &CreateSafeViewModel::closeRequested, [&] { closed = true; });
        model.create();
        EXPECT_TRUE(model.busy());
        waitUntil([&] { return !model.busy(); });
        waitUntil([] { return false; }, 50);
        return closed;
    }

    FakeHttpServer server;
    std::shared_ptr<MemoryClipboard> clipboard;
    std::shared_ptr<RecordingAlerts> alerts;
    HistoryStore::UploadPtr record;
};

} // namespace

TEST_F(AccessRestrictedLinks, SendsTheSignedFormAndStoresTheLinks) {
    server.route(
        "POST", "/api/v1/request_url",
        FakeHttpResponse::json(200, R"({"url":"https://safe.example/s/1","tracking_url":null})"));
    CreateSafeViewModel model(record, kDirect);
    model.setUp(QStringLiteral("a b.png"), QStringLiteral("2 Hours Ago"));
    EXPECT_EQ(model.timestampLine(), QStringLiteral("Uploaded 2 hours ago"));
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    EXPECT_TRUE(create(model));

    ASSERT_EQ(server.requestCount(), 1);
    const FakeHttpRequest r = server.lastRequest();
    EXPECT_TRUE(
        r.header("Content-Type").value_or("").startsWith("application/x-www-form-urlencoded"));
    const auto fields = formFields(r.body);
    EXPECT_EQ(fields.keys(), (QStringList{"lifetime", "name", "password", "signature", "timestamp",
                                          "tracking", "url"}));
    EXPECT_EQ(fields.value("url"), kDirect);
    EXPECT_EQ(fields.value("name"), QStringLiteral("a b.png"));
    EXPECT_EQ(fields.value("password"), QString());
    EXPECT_EQ(fields.value("tracking"), QStringLiteral("0"));
    const QString ts = fields.value("timestamp");
    EXPECT_GE(ts.toLongLong(), before);
    EXPECT_EQ(fields.value("signature"),
              QString::fromLatin1(
                  crypto::digest(crypto::DigestAlgorithm::Md5, (kConstant + ts).toUtf8()).toHex()));
    // Seven days ahead, to the minute.
    EXPECT_NEAR(fields.value("lifetime").toLongLong(), 604800, 61);

    EXPECT_EQ(clipboard->text(), QStringLiteral("https://safe.example/s/1"));
    EXPECT_EQ(record->restrictedUrl, QStringLiteral("https://safe.example/s/1"));
    EXPECT_TRUE(record->trackingUrl.isNull());
    EXPECT_FALSE(VXCoreDataService::historyStore().hasChanges());
    EXPECT_TRUE(alerts->titles.isEmpty());
}

TEST_F(AccessRestrictedLinks, RefusalClosesAndFailureKeepsTheWindowOpen) {
    struct Case {
        const char* name;
        FakeHttpResponse answer;
        bool closes;
        const char* alertText; // contained in the alert's text
    };
    const Case cases[] = {
        {"refused", FakeHttpResponse::json(200, R"({"error":"Password too short"})"), true,
         "Password too short"},
        {"no link", FakeHttpResponse::json(200, R"({"tracking_url":null})"), true, "without"},
        {"a link that is none", FakeHttpResponse::json(200, R"x({"url":"javascript:alert(1)"})x"),
         true, "without"},
        {"a tracking link that is none",
         FakeHttpResponse::json(
             200, R"({"url":"https://safe.example/s/2","tracking_url":"file:///etc/passwd"})"),
         true, "without"},
        {"status 500", FakeHttpResponse::json(500, R"({"url":"https://safe.example/x"})"), false,
         "500"},
        {"not JSON", FakeHttpResponse::text(200, "https://safe.example/x"), false, "not JSON"},
    };
    for (const Case& c : cases) {
        server.enqueue("POST", "/api/v1/request_url", c.answer);
        alerts->titles.clear();
        alerts->texts.clear();
        CreateSafeViewModel model(record, kDirect);
        model.setPassword(QStringLiteral("pw"));
        model.setTracking(true);
        EXPECT_EQ(create(model), c.closes) << c.name;
        ASSERT_EQ(alerts->titles.size(), 1) << c.name;
        EXPECT_EQ(alerts->titles.first(),
                  QStringLiteral("An error occurred while creating the access-restricted URL"));
        EXPECT_TRUE(alerts->texts.first().contains(QLatin1String(c.alertText)))
            << c.name << alerts->texts.first().toStdString();
        EXPECT_TRUE(record->restrictedUrl.isEmpty()) << c.name;
        EXPECT_EQ(record->trackingUrl, QStringLiteral("https://safe.example/old-tracking"));
        EXPECT_TRUE(clipboard->text().isEmpty()) << c.name;
    }
    const auto fields = formFields(server.lastRequest().body);
    EXPECT_EQ(fields.value("password"), QStringLiteral("pw"));
    EXPECT_EQ(fields.value("tracking"), QStringLiteral("1"));
}

TEST(AccessRestrictedExpiry, PickersStartAWeekAheadAndThePastGivesANegativeLifetime) {
    const QDateTime noon(QDate(2026, 3, 2), QTime(12, 0, 30));
    CreateSafeViewModel model(nullptr, kDirect, noon);
    EXPECT_EQ(model.date(), QDate(2026, 3, 9));
    EXPECT_EQ(model.time(), QTime(12, 0));
    EXPECT_EQ(model.minimumDate(), QDate(2026, 3, 2));
    model.setDate(QDate(2026, 2, 1));
    EXPECT_EQ(model.date(), QDate(2026, 3, 2));

    model.setTime(QTime(9, 15, 40));
    EXPECT_EQ(model.expiry(), QDateTime(QDate(2026, 3, 2), QTime(9, 15)));
    const AccessRestrictedRequest request{kDirect, QStringLiteral("n"), {}, model.expiry(), false};
    const auto fields = formFields(accessRestriction::formBody(request, noon));
    EXPECT_EQ(fields.value("lifetime").toLongLong(), -(2 * 3600 + 45 * 60 + 30));
    EXPECT_EQ(fields.value("timestamp").toLongLong(), noon.toSecsSinceEpoch());

    for (const auto& [phrase, line] : {std::pair{"3 minutes AGO", "Uploaded 3 minutes ago"},
                                       std::pair{"12 March 2026", "Uploaded 12 March 2026"}})
        EXPECT_EQ(accessRestriction::uploadedLine(QString::fromUtf8(phrase)),
                  QString::fromUtf8(line));
}

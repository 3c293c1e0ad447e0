// The ImgBB, vgy and Lensdump client against the image-host fake: the request each host wants,
// its links, and the errors of 401, 500, an answer without links (or with links that are none)
// and a cancelled transfer.

#include "TestEnvironment.h"
#include "fakes/FakeImageHost.h"
#include "platform/UserDefaults.h"
#include "providers/hosts/ImageHostAddresses.h"
#include "providers/hosts/ImageHostTableClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Outcome {
    std::optional<Error> error;
    QString page, direct, deletion;
};

Outcome uploadWith(ImageHostTableClient& client, const QString& path,
                   const QString& name = QStringLiteral("shot")) {
    QSemaphore done;
    Outcome o;
    client.uploadFileWithPath(
        path, name,
        [&](const std::optional<Error>& e, const QString& p, const QString& d, const QString& x) {
            o = {e, p, d, x};
            done.release();
        });
    EXPECT_TRUE(done.tryAcquire(1, 20000));
    return o;
}

struct Host {
    const char* type;
    FakeImageHost::Kind kind;
    hostaddresses::Address address;
    const char* fileField;
};

class TableClient : public ::testing::TestWithParam<int> {};

const Host& host(int i) {
    static const Host hosts[] = {
        {"imgbb", FakeImageHost::Kind::ImgBB, hostaddresses::imgbbApi(), "image"},
        {"vgy", FakeImageHost::Kind::Vgy, hostaddresses::vgy(), "file"},
        {"lensdump", FakeImageHost::Kind::Lensdump, hostaddresses::lensdump(), "source"},
    };
    return hosts[i];
}

} // namespace

TEST_P(TableClient, UploadsAndMapsEveryAnswer) {
    const Host& h = host(GetParam());
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeImageHost fake(server, h.kind, QStringLiteral("K3y"));
    UserDefaults::standard().setString(h.address.key, server.baseUrl());
    const QString path = writeFile(QStringLiteral("shot 1.png"),
                                   QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4000, 'p'));
    auto client = std::make_shared<ImageHostTableClient>(
        *imageHostSpec(QString::fromLatin1(h.type)), QStringLiteral("K3y"));
    double last = 0;
    client->setProgressBlock([&](double f) { last = f; });

    Outcome ok = uploadWith(*client, path);
    ASSERT_FALSE(ok.error) << ok.error->message.toStdString();
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();
    EXPECT_TRUE(ok.page.startsWith("https://")) << ok.page.toStdString();
    EXPECT_TRUE(ok.direct.endsWith(".png"));
    EXPECT_EQ(ok.deletion.isEmpty(), h.kind == FakeImageHost::Kind::Lensdump);
    EXPECT_DOUBLE_EQ(last, 1.0);
    const auto form = fake.lastForm();
    ASSERT_FALSE(form.isEmpty());
    EXPECT_EQ(form.last().name, QByteArray(h.fileField));
    EXPECT_EQ(form.last().filename.value_or(""), QByteArray("shot 1.png"));
    EXPECT_EQ(form.last().contentType, QByteArray("image/png"));
    EXPECT_EQ(server.lastRequest().path, fake.uploadPath());

    struct Failure {
        FakeHttpResponse answer;
        QString domain;
        int code;
    } failures[] = {
        {FakeHttpResponse::json(401, R"({"data":{"url_viewer":"https://x"}})"),
         QStringLiteral("imgbb"), 401},
        {FakeHttpResponse::json(500, R"({"data":{"url_viewer":"https://x"},"url":"https://x"})"),
         kAppErrorDomain, 500},
        {FakeHttpResponse::json(200, "{}"), kAppErrorDomain, -1},
        {FakeHttpResponse::text(200, ""), kAppErrorDomain, -1},
    };
    for (const Failure& f : failures) {
        fake.answerNextUpload(f.answer);
        Outcome o = uploadWith(*client, path);
        ASSERT_TRUE(o.error);
        EXPECT_EQ(o.error->domain, f.domain);
        EXPECT_EQ(o.error->code, f.code);
        EXPECT_TRUE(o.page.isEmpty() && o.direct.isEmpty() && o.deletion.isEmpty());
        if (f.code == -1) {
            EXPECT_TRUE(o.error->message.contains("returned no link"))
                << o.error->message.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, TableClient, ::testing::Values(0, 1, 2));

TEST(TableClient, SendsEachHostsFieldsAndStopsWhenCancelled) {
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeImageHost fake(server, FakeImageHost::Kind::Vgy, QString());
    UserDefaults::standard().setString(hostaddresses::vgy().key, server.baseUrl());
    const QString path = writeFile(QStringLiteral("v.png"), QByteArray(100, 'v'));
    auto vgy =
        std::make_shared<ImageHostTableClient>(*imageHostSpec(QStringLiteral("vgy")), QString());
    ASSERT_FALSE(uploadWith(*vgy, path).error);
    // An empty user key sends the file part only.
    ASSERT_EQ(fake.lastForm().size(), 1);
    EXPECT_EQ(fake.lastForm().first().name, QByteArray("file"));

    server.route("POST", "/1/upload", [](const FakeHttpRequest&) {
        FakeHttpResponse r = FakeHttpResponse::json(
            200, R"({"data":{"url_viewer":"https://ibb.co/1","url":"https://i/1.png"}})");
        r.delayMs = 1500;
        return r;
    });
    UserDefaults::standard().setString(hostaddresses::imgbbApi().key, server.baseUrl());
    auto imgbb = std::make_shared<ImageHostTableClient>(*imageHostSpec(QStringLiteral("imgbb")),
                                                        QStringLiteral("k"));
    imgbb->cancelAllOperations(); // nothing started: nothing happens
    // Cancelled once the whole request reached the fake (all bytes sent is not yet all bytes
    // read there), while its answer is still held back.
    const qsizetype before = server.requestCount();
    imgbb->setProgressBlock([imgbb, &server, before](double f) {
        if (f < 1.0)
            return;
        // The whole body, not only the head: the fake lists a request as its head arrives.
        server.waitForRequests(before + 1, 30000, true);
        imgbb->cancelAllOperations();
    });
    const Outcome cancelled = uploadWith(*imgbb, path, QStringLiteral("n"));
    EXPECT_TRUE(cancelled.error);
    EXPECT_TRUE(cancelled.page.isEmpty());
    const auto parts = parseMultipart(server.lastRequest());
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 3);
    EXPECT_EQ((*parts)[0].name + "=" + (*parts)[0].body, QByteArray("key=k"));
    EXPECT_EQ((*parts)[1].name + "=" + (*parts)[1].body, QByteArray("name=n"));
    imgbb->setProgressBlock({});
}

// What the host hands back as a link must be one: anything else ends as the host's failure.
TEST(TableClient, AnAnswerWhoseLinksAreNoHttpLinksIsAFailure) {
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeImageHost fake(server, FakeImageHost::Kind::ImgBB, QStringLiteral("k"));
    UserDefaults::standard().setString(hostaddresses::imgbbApi().key, server.baseUrl());
    const QString path = writeFile(QStringLiteral("b.png"), QByteArray(100, 'b'));
    auto client = std::make_shared<ImageHostTableClient>(*imageHostSpec(QStringLiteral("imgbb")),
                                                         QStringLiteral("k"));
    const auto answer = [](const QByteArray& page, const QByteArray& direct,
                           const QByteArray& deletion) {
        QJsonObject data{{"url_viewer", QString::fromUtf8(page)},
                         {"url", QString::fromUtf8(direct)},
                         {"delete_url", QString::fromUtf8(deletion)}};
        return FakeHttpResponse::json(
            200, QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact));
    };
    const QByteArray ok = "https://ibb.co/1";
    const QByteArray tenMegabytes = "https://ibb.co/" + QByteArray(10 * 1024 * 1024, 'x');
    struct Case {
        const char* name;
        FakeHttpResponse response;
    };
    const Case cases[] = {
        {"a webcal page", answer("webcal://evil.example/cal", ok, ok)},
        {"a file direct link", answer(ok, "file:///etc/passwd", ok)},
        {"a script delete link", answer(ok, ok, "javascript:alert(1)")},
        {"a link of two lines", answer("https://ibb.co/1\nfile:///etc/passwd", ok, ok)},
        {"a link of 10 MB", answer(tenMegabytes, ok, ok)},
        {"a link without host", answer("http:///etc/passwd", "", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.answerNextUpload(c.response);
        const Outcome o = uploadWith(*client, path);
        ASSERT_TRUE(o.error);
        EXPECT_EQ(o.error->message, QStringLiteral("ImgBB returned no link for the upload."));
        EXPECT_TRUE(o.page.isEmpty() && o.direct.isEmpty() && o.deletion.isEmpty());
    }
    // A page link alone still makes an upload.
    fake.answerNextUpload(answer(ok, "", ""));
    const Outcome pageOnly = uploadWith(*client, path);
    EXPECT_FALSE(pageOnly.error);
    EXPECT_EQ(pageOnly.page, QString::fromUtf8(ok));
}

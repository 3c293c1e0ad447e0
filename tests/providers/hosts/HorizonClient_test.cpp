// The Horizon client against the image-host fake: one request up to 78,643,200 bytes, an
// upload session of 10,485,760-byte chunks above it (reassembled and hashed by the fake), the
// host's texts for every failing answer, and the endings that must not loop.

#include "TestEnvironment.h"
#include "fakes/FakeImageHost.h"
#include "platform/UserDefaults.h"
#include "providers/hosts/HorizonClient.h"
#include "providers/hosts/ImageHostAddresses.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSemaphore>
#include <gtest/gtest.h>
#include <mutex>

using namespace sv;
using namespace sv::test;

namespace {

struct Outcome {
    bool ok = false;
    QString message, link, deleteLink;
};

// A file of `size` bytes whose content depends on the position, and its SHA-256.
QByteArray makeFile(const QString& path, qint64 size) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0, n = 0; done < size; ++n) {
        for (qsizetype i = 0; i < block.size(); i += 4096)
            block[i] = char(n * 7 + i / 4096);
        const qint64 len = std::min<qint64>(block.size(), size - done);
        f.write(block.constData(), len);
        hash.addData(QByteArrayView(block.constData(), len));
        done += len;
    }
    return hash.result().toHex();
}

class Horizon : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        UserDefaults::standard().setString(hostaddresses::horizonApi().key, m_server.baseUrl());
    }

    Outcome upload(const QString& path, const QString& key = QStringLiteral("hz-key")) {
        auto client = std::make_shared<HorizonClient>(key, [this](double f) {
            std::lock_guard lock(m_mutex);
            m_fractions << f;
            return !m_stopAt || f < *m_stopAt;
        });
        QSemaphore done;
        Outcome o;
        client->uploadFileWithPath(
            path, [&](bool ok, const QString& m, const QString& l, const QString& d) {
                o = {ok, m, l, d};
                done.release();
            });
        EXPECT_TRUE(done.tryAcquire(1, 60000));
        return o;
    }

    QList<QByteArray> targets() const {
        QList<QByteArray> t;
        for (const FakeHttpRequest& r : m_server.requests())
            t << r.method + " " + r.target;
        return t;
    }

    FakeHttpServer m_server;
    FakeImageHost m_fake{m_server, FakeImageHost::Kind::Horizon, QStringLiteral("hz-key")};
    std::mutex m_mutex;
    QList<double> m_fractions;
    std::optional<double> m_stopAt;
};

} // namespace

TEST_F(Horizon, ALargeFileGoesAsAnUploadSessionAndTheLimitInOneRequest) {
    const QString big = home() + "/big.bin";
    const QByteArray digest = makeFile(big, 78643201);
    Outcome o = upload(big);
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
    const QList<QByteArray> t = targets();
    ASSERT_EQ(t.size(), 9);
    EXPECT_EQ(t.first(), QByteArray("POST /upload?chunked=true"));
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(t[i], QByteArray("POST /chunk"));
    EXPECT_TRUE(t.last().startsWith("POST /finish?session_id=session-"));
    EXPECT_EQ(m_fake.chunkNumbers(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(m_fake.chunkSizes().first(), 10485760);
    EXPECT_EQ(m_fake.chunkSizes().last(), 5242881);
    EXPECT_EQ(m_fake.reassembledSize(), 78643201);
    EXPECT_EQ(m_fake.reassembledSha256(), digest);
    // The links are the start answer's.
    EXPECT_EQ(o.link, QStringLiteral("https://horizon.example/f/h1"));
    EXPECT_EQ(o.deleteLink, m_fake.baseUrl() + QStringLiteral("/delete/h1"));
    {
        std::lock_guard lock(m_mutex);
        ASSERT_FALSE(m_fractions.isEmpty());
        EXPECT_DOUBLE_EQ(m_fractions.last(), 1.0);
        EXPECT_TRUE(std::is_sorted(m_fractions.begin(), m_fractions.end()));
    }

    m_server.clearRequests();
    QFile::resize(big, 78643200);
    o = upload(big);
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_EQ(targets(), (QList<QByteArray>{"POST /upload"}));
    EXPECT_GT(m_server.lastRequest().bodySize, 78643200); // the file and its part's framing
    EXPECT_EQ(m_server.lastRequest().header("Authorization").value_or(""),
              QByteArray("Bearer hz-key"));
}

TEST_F(Horizon, EveryFailingAnswerEndsOnceWithTheHostsText) {
    const QString small = writeFile("s.png", "PNG");
    struct Case {
        FakeHttpResponse answer;
        const char* message;
    } cases[] = {
        {FakeHttpResponse::json(200, R"({"success":false,"message":"Quota exceeded"})"),
         "Failed to upload to Horizon: Quota exceeded"},
        {FakeHttpResponse::json(200, R"({"success":false})"),
         "Failed to upload to Horizon: unknown error"},
        {FakeHttpResponse::text(413, "too big"), "Failed to upload to Horizon: unknown response"},
        {FakeHttpResponse::json(403, R"({"message":"Banned"})"),
         "Failed to upload to Horizon: Banned"},
        {FakeHttpResponse::text(200, "<html>"), "Failed to parse response from Horizon"},
        {FakeHttpResponse::json(
             200,
             R"({"success":true,"data":{"fileLink":"webcal://h/f","deleteLink":"https://d"}})"),
         "Failed to upload to Horizon: the answer holds no link"},
        {FakeHttpResponse::json(
             200, R"({"success":true,"data":{"fileLink":"https://f","deleteLink":"file:///etc"}})"),
         "Failed to upload to Horizon: the answer holds no link"},
    };
    for (const Case& c : cases) {
        m_fake.answerNextUpload(c.answer);
        const Outcome o = upload(small);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, QString::fromUtf8(c.message));
        EXPECT_TRUE(o.link.isEmpty());
    }
    // Success without data: no links (the branch turns that into its failure).
    m_fake.answerNextUpload(FakeHttpResponse::json(200, R"({"success":true})"));
    Outcome o = upload(small);
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(o.link.isEmpty() && o.deleteLink.isEmpty());

    EXPECT_EQ(upload(home() + "/missing.png").message,
              "File does not exist: " + home() + "/missing.png");
    o = upload(small, QStringLiteral("wrong"));
    EXPECT_EQ(o.message, QStringLiteral("Failed to upload to Horizon: Invalid upload key"));

    // A callback that answers false stops the transfer.
    const QString mid = home() + "/mid.bin";
    makeFile(mid, 8 << 20);
    m_stopAt = 0.2;
    EXPECT_EQ(upload(mid).message, QStringLiteral("Failed to upload to Horizon: No response"));
}

TEST_F(Horizon, ChunkFailuresEndTheSessionWithoutRepeatingARequest) {
    const QString big = home() + "/big2.bin";
    makeFile(big, 78643201);
    // A chunk answered 500 with text.
    m_server.enqueue("POST", "/chunk", FakeHttpResponse::text(500, "disk full"));
    Outcome o = upload(big);
    EXPECT_EQ(o.message, QStringLiteral("Failed to upload to Horizon: disk full"));
    EXPECT_EQ(targets().size(), 2);

    // A start answer without a session id: no chunk goes.
    m_server.clearRequests();
    m_fake.answerNextUpload(FakeHttpResponse::json(
        200, R"({"success":true,"data":{"fileLink":"https://f","deleteLink":"https://d"}})"));
    o = upload(big);
    EXPECT_EQ(
        o.message,
        QStringLiteral("Failed to upload to Horizon: fileLink, deleteLink or sessionId missing"));
    EXPECT_EQ(targets().size(), 1);
    // Nor with a link that is none.
    m_server.clearRequests();
    m_fake.answerNextUpload(FakeHttpResponse::json(
        200,
        R"({"success":true,"data":{"fileLink":"javascript:x","deleteLink":"https://d","sessionId":"s"}})"));
    EXPECT_EQ(upload(big).message,
              QStringLiteral("Failed to upload to Horizon: the answer holds no link"));
    EXPECT_EQ(targets().size(), 1);

    // The file shrinks once the session has started: the next chunk cannot be read.
    m_server.clearRequests();
    m_server.route("POST", "/upload", [&](const FakeHttpRequest&) {
        QFile::resize(big, 15 << 20);
        return FakeHttpResponse::json(
            200,
            R"({"success":true,"data":{"fileLink":"https://f","deleteLink":"https://d","sessionId":"s1"}})");
    });
    m_server.route("POST", "/chunk", FakeHttpResponse::json(200, R"({"success":true})"));
    o = upload(big);
    EXPECT_EQ(o.message, "Failed to read file data from file: " + big);
    EXPECT_LE(targets().size(), 2);

    // A session id that does not form an address is never sent.
    makeFile(big, 78643201);
    m_server.clearRequests();
    m_server.route(
        "POST", "/upload",
        FakeHttpResponse::json(
            200,
            R"({"success":true,"data":{"fileLink":"https://f","deleteLink":"https://d","sessionId":"a b\n"}})"));
    o = upload(big);
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.contains("does not form an address")) << o.message.toStdString();
    for (const QByteArray& t : targets())
        EXPECT_FALSE(t.contains("/finish"));
}

TEST_F(Horizon, TheKeyCheckReportsTheHostsAnswer) {
    const auto check = [](const QString& key) {
        QSemaphore done;
        std::pair<bool, QString> result;
        auto client = std::make_shared<HorizonClient>(key, ServiceProgressCallback());
        client->testConnectionWithCompletion([&](bool ok, const QString& m) {
            result = {ok, m};
            done.release();
        });
        EXPECT_TRUE(done.tryAcquire(1, 20000));
        return result;
    };
    EXPECT_EQ(check(QStringLiteral("hz-key")), std::make_pair(true, QString()));
    EXPECT_EQ(check(QStringLiteral("nope")),
              std::make_pair(false, QStringLiteral("Response was not successful: 401")));
}

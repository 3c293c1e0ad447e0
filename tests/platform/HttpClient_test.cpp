// The HTTP client against the fake HTTP server on loopback: what goes on the wire, bodies from
// files and forms, progress and cancelling, idle and trickle time-outs, TLS verification,
// redirects and answers.
#include "TestEnvironment.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeMultipart.h"
#include "fakes/TestCertificate.h"
#include "platform/Dispatch.h"
#include "platform/HttpClient.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace sv;
using namespace sv::test;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// A file of `size` pseudo-random bytes, written a block at a time.
QString makeFile(const QString& name, qint64 size, quint32 seed = 1) {
    const QString path = test::home() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    std::mt19937 random(seed);
    QByteArray block(kMiB, Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        for (qsizetype i = 0; i < block.size(); i += 4) {
            const quint32 v = random();
            std::memcpy(block.data() + i, &v, 4);
        }
        const qint64 n = std::min<qint64>(block.size(), size - done);
        file.write(block.constData(), n);
        done += n;
    }
    return path;
}

QByteArray sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray fileSha256Hex(const QString& path, qint64 offset = 0, qint64 length = -1) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 left = length < 0 ? file.size() - offset : length;
    while (left > 0) {
        const QByteArray chunk = file.read(std::min<qint64>(left, kMiB));
        if (chunk.isEmpty())
            break;
        hash.addData(chunk);
        left -= chunk.size();
    }
    return hash.result().toHex();
}

HttpClientSettings settingsWithIdle(int seconds) {
    HttpClientSettings settings;
    settings.idleTimeoutSeconds = seconds;
    return settings;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.errorString().toStdString(); }

    Result<HttpResponse> get(const QString& path, HttpHeaders headers = {}) {
        return client.perform(HttpRequest("GET", server.url(path), std::move(headers)));
    }

    FakeHttpServer server;
    HttpClient client{HttpClientSettings{}};
};

// --- What is sent ---------------------------------------------------------------------------

TEST_F(HttpClientTest, SendsExactlyTheCallersHeadersInOrderAndCase) {
    server.route("GET", "/h", FakeHttpResponse::text(200, "ok"));
    auto response = get("/h", {{"X-First", "1"},
                               {"authorization", "Bearer abc"},
                               {"x-Mixed-Case", "v"},
                               {"X-Empty", ""},
                               {"X-First", "2"}});
    ASSERT_TRUE(response.ok()) << response.error().message.toStdString();
    const FakeHttpRequest sent = server.lastRequest();
    EXPECT_EQ(sent.headerNames(), (QList<QByteArray>{"Host", "X-First", "authorization",
                                                     "x-Mixed-Case", "X-Empty", "X-First"}));
    EXPECT_EQ(sent.header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
    EXPECT_EQ(sent.headerValues("x-first"), (QList<QByteArray>{"1", "2"}));
    EXPECT_EQ(sent.header("X-Empty"), QByteArray(""));
    EXPECT_EQ(sent.version, "HTTP/1.1");
}

TEST_F(HttpClientTest, BodiesCarryOnlyFramingHeadersUnlessTheCallerAddsMore) {
    server.route("*", "/b", FakeHttpResponse::text(200, "ok"));
    const QByteArray big(2 * kMiB + 3, 'x'); // large enough that libcurl would ask to continue
    struct Case {
        QByteArray method;
        HttpHeaders headers;
        QList<QByteArray> expectedNames;
    } cases[] = {
        {"POST", {}, {"Host", "Content-Length"}},
        {"PUT", {}, {"Host", "Content-Length"}},
        {"PATCH", {}, {"Host", "Content-Length"}},
        {"POST",
         {{"Content-Type", "application/x-custom; v=1"}, {"Accept", "*/*"}},
         {"Host", "Content-Type", "Accept", "Content-Length"}},
        // A caller that asks for "100 Continue" gets it (the fake server answers it).
        {"PUT", {{"Expect", "100-continue"}}, {"Host", "Expect", "Content-Length"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        server.clearRequests();
        auto response = client.perform(
            HttpRequest(c.method, server.url("/b"), c.headers, HttpBody::fromData(big)));
        ASSERT_TRUE(response.ok()) << response.error().message.toStdString();
        const FakeHttpRequest sent = server.lastRequest();
        EXPECT_EQ(sent.method, c.method);
        QList<QByteArray> names = sent.headerNames();
        std::sort(names.begin(), names.end());
        QList<QByteArray> expected = c.expectedNames;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(big.size()));
        EXPECT_EQ(sent.bodySha256, sha256Hex(big));
        if (c.headers.contains("Content-Type")) {
            EXPECT_EQ(sent.header("Content-Type"), "application/x-custom; v=1");
        }
    }
}

TEST_F(HttpClientTest, CallersHostHeaderReplacesTheDerivedOne) {
    server.route("GET", "/host", FakeHttpResponse::text(200, "ok"));
    ASSERT_TRUE(get("/host", {{"Host", "files.example.test"}}).ok());
    const FakeHttpRequest sent = server.lastRequest();
    EXPECT_EQ(sent.headerValues("host"), (QList<QByteArray>{"files.example.test"}));
}

TEST_F(HttpClientTest, MethodsWithoutBodySendNoBodyAndPathsGoOutAsGiven) {
    server.route("*", "/*", FakeHttpResponse::text(204, ""));
    for (const QByteArray method : {"GET", "DELETE", "HEAD", "POST", "PUT", "OPTIONS"}) {
        SCOPED_TRACE(method.toStdString());
        server.clearRequests();
        // Dot segments and encoded slashes belong to object keys and must reach the server.
        auto response =
            client.perform(HttpRequest(method, server.url("/a/../b%2Fc/./d?x=1%202&y")));
        ASSERT_TRUE(response.ok()) << response.error().message.toStdString();
        const FakeHttpRequest sent = server.lastRequest();
        EXPECT_EQ(sent.method, method);
        EXPECT_EQ(sent.target, "/a/../b%2Fc/./d?x=1%202&y");
        EXPECT_EQ(sent.bodySize, 0);
        EXPECT_FALSE(sent.header("Content-Type").has_value());
        EXPECT_FALSE(sent.header("Transfer-Encoding").has_value());
        if (method == "POST" || method == "PUT") {
            EXPECT_EQ(sent.header("Content-Length"), "0");
        }
    }
}

TEST_F(HttpClientTest, HeadersThatWouldSplitTheRequestAreRefused) {
    server.route("*", "/*", FakeHttpResponse::text(200, "ok"));
    for (const HttpHeaders& headers :
         {HttpHeaders{{"X-A", "one\r\nX-Injected: two"}}, HttpHeaders{{"Bad Name", "v"}},
          HttpHeaders{{"X-A:", "v"}}, HttpHeaders{{"", "v"}}}) {
        auto response = get("/x", headers);
        ASSERT_FALSE(response.ok());
        EXPECT_EQ(response.error().code, HttpErrorInvalidRequest);
    }
    for (const QString& url : {QStringLiteral("ftp://127.0.0.1/file"), QStringLiteral("not a url"),
                               QStringLiteral("http:///nohost")}) {
        auto response = client.perform(HttpRequest("GET", url));
        ASSERT_FALSE(response.ok());
        EXPECT_EQ(response.error().code, HttpErrorInvalidRequest);
    }
    EXPECT_EQ(server.requestCount(), 0);
}

// --- Bodies from files, streams and forms ------------------------------------------------

TEST_F(HttpClientTest, PutStreamsALargeFileFromDisk) {
    const qint64 size = 64 * kMiB;
    const QString path = makeFile(QStringLiteral("big.bin"), size);
    server.setBodyMemoryLimit(kMiB);
    server.route("PUT", "/upload", FakeHttpResponse::text(201, "stored"));

    TransferProgress last;
    HttpRequest request("PUT", server.url("/upload"),
                        {{"Content-Type", "application/octet-stream"}}, HttpBody::fromFile(path));
    request.progress = [&](const TransferProgress& p) {
        EXPECT_GE(p.uploaded, last.uploaded);
        last = p;
        return true;
    };
    auto response = client.perform(request);
    ASSERT_TRUE(response.ok()) << response.error().message.toStdString();
    EXPECT_EQ(response->status, 201);
    EXPECT_EQ(response->body, "stored");

    const FakeHttpRequest sent = server.lastRequest();
    EXPECT_TRUE(sent.complete);
    EXPECT_FALSE(sent.chunked);
    EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(size));
    EXPECT_FALSE(sent.header("Expect").has_value());
    EXPECT_EQ(sent.bodySize, size);
    EXPECT_EQ(sent.bodySha256, fileSha256Hex(path));
    EXPECT_EQ(last.uploaded, size);
    EXPECT_EQ(last.uploadTotal, size);
}

TEST_F(HttpClientTest, SendsTheGivenByteRangeOfAFile) {
    const qint64 size = 3 * kMiB + 17;
    const QString path = makeFile(QStringLiteral("range.bin"), size, 7);
    server.route("*", "/part", FakeHttpResponse::text(200, "ok"));
    struct Range {
        qint64 offset, length, expected;
    } ranges[] = {{0, 10, 10},      {kMiB + 5, kMiB, kMiB}, {100, -1, size - 100},
                  {size - 1, 1, 1}, {size, -1, 0},          {size, 0, 0}};
    for (const QByteArray method : {"PUT", "POST"}) {
        for (const Range& r : ranges) {
            SCOPED_TRACE(QStringLiteral("%1 %2+%3")
                             .arg(QString::fromLatin1(method))
                             .arg(r.offset)
                             .arg(r.length)
                             .toStdString());
            auto response = client.perform(HttpRequest(
                method, server.url("/part"), {}, HttpBody::fromFile(path, r.offset, r.length)));
            ASSERT_TRUE(response.ok()) << response.error().message.toStdString();
            const FakeHttpRequest sent = server.lastRequest();
            EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(r.expected));
            EXPECT_EQ(sent.bodySha256, fileSha256Hex(path, r.offset, r.expected));
        }
    }
}

TEST_F(HttpClientTest, FileBodiesThatCannotBeSentFailBeforeAnythingIsSent) {
    const QString path = makeFile(QStringLiteral("small.bin"), 100);
    server.route("*", "/*", FakeHttpResponse::text(200, "ok"));
    struct Case {
        HttpBody body;
        int code;
    } cases[] = {
        {HttpBody::fromFile(path, 0, 101), HttpErrorInvalidRequest},
        {HttpBody::fromFile(path, 101, -1), HttpErrorInvalidRequest},
        {HttpBody::fromFile(path, -1, 10), HttpErrorInvalidRequest},
        {HttpBody::fromFile(test::home() + QStringLiteral("/missing.bin")), HttpErrorFileRead},
        {HttpBody::fromFile(test::home()), HttpErrorFileRead},
    };
    for (const Case& c : cases) {
        auto response = client.perform(HttpRequest("PUT", server.url("/f"), {}, c.body));
        ASSERT_FALSE(response.ok());
        EXPECT_EQ(response.error().code, c.code) << response.error().message.toStdString();
        EXPECT_FALSE(response.error().message.isEmpty());
    }
    MultipartForm form;
    form.addFile(QStringLiteral("file"), path, QStringLiteral("small.bin"), {}, 50, 51);
    auto response =
        client.perform(HttpRequest("POST", server.url("/f"), {}, HttpBody::fromForm(form)));
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().code, HttpErrorInvalidRequest);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HttpClientTest, AStreamOfUnknownSizeIsSentChunked) {
    server.route("POST", "/stream", FakeHttpResponse::text(200, "ok"));
    const QList<QByteArray> pieces{"first piece,", QByteArray(300 * 1024, 'm'), "last"};
    qsizetype next = 0, at = 0;
    // Each piece as far as the transfer's buffer takes it, the rest of it at the next call.
    HttpBody body = HttpBody::fromStream([&](char* buffer, qint64 max) -> Result<qint64> {
        if (next >= pieces.size())
            return qint64(0);
        const QByteArray& p = pieces[next];
        EXPECT_GT(max, 0);
        const qint64 n = std::min<qint64>(max, p.size() - at);
        std::memcpy(buffer, p.constData() + at, size_t(n));
        at += n;
        if (at == p.size()) {
            ++next;
            at = 0;
        }
        return n;
    });
    auto response = client.perform(HttpRequest("POST", server.url("/stream"), {}, body));
    ASSERT_TRUE(response.ok()) << response.error().message.toStdString();
    const FakeHttpRequest sent = server.lastRequest();
    EXPECT_TRUE(sent.chunked);
    EXPECT_EQ(sent.body, pieces.join());
    EXPECT_FALSE(sent.header("Content-Length").has_value());
}

TEST_F(HttpClientTest, AStreamThatFailsEndsTheTransferWithItsError) {
    server.route("POST", "/stream", FakeHttpResponse::text(200, "ok"));
    int calls = 0;
    HttpBody body = HttpBody::fromStream(
        [&](char* buffer, qint64) -> Result<qint64> {
            if (++calls == 1) {
                std::memset(buffer, 'a', 10);
                return qint64(10);
            }
            return makeError(QStringLiteral("test"), 42, QStringLiteral("The encryptor failed."));
        },
        1000);
    auto response = client.perform(HttpRequest("POST", server.url("/stream"), {}, body));
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().message, QStringLiteral("The encryptor failed."));
}

TEST_F(HttpClientTest, MultipartFormStreamsFieldsAndFileParts) {
    const QString path = makeFile(QStringLiteral("photo.png"), 2 * kMiB + 11, 3);
    server.route("POST", "/form", FakeHttpResponse::json(200, R"({"ok":true})"));

    MultipartForm form;
    form.addField(QStringLiteral("title"), QStringLiteral("Grüße, \"quoted\"").toUtf8());
    form.addField(QStringLiteral("meta"), R"({"a":1})", "application/json");
    form.addFile(QStringLiteral("file"), path, QStringLiteral("Photo 1.png"), "image/png");
    form.addFile(QStringLiteral("slice"), path, QStringLiteral("slice.bin"), {}, 1000, 5000);
    form.addData(QStringLiteral("note"), "in memory", QStringLiteral("note.txt"), "text/plain");
    auto response = client.perform(HttpRequest(
        "POST", server.url("/form"), {{"Authorization", "Bearer t"}}, HttpBody::fromForm(form)));
    ASSERT_TRUE(response.ok()) << response.error().message.toStdString();

    const FakeHttpRequest sent = server.lastRequest();
    EXPECT_TRUE(sent.header("Content-Type")->startsWith("multipart/form-data; boundary="));
    EXPECT_FALSE(sent.header("Expect").has_value());
    EXPECT_FALSE(sent.header("Accept").has_value());
    EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(sent.bodySize));
    const auto parts = parseMultipart(sent);
    ASSERT_TRUE(parts.has_value());
    ASSERT_EQ(parts->size(), 5);
    EXPECT_EQ((*parts)[0].name, "title");
    EXPECT_FALSE((*parts)[0].filename.has_value());
    EXPECT_EQ((*parts)[0].body, QStringLiteral("Grüße, \"quoted\"").toUtf8());
    EXPECT_EQ((*parts)[1].contentType, "application/json");
    EXPECT_EQ((*parts)[1].body, R"({"a":1})");
    EXPECT_EQ((*parts)[2].name, "file");
    EXPECT_EQ((*parts)[2].filename, "Photo 1.png");
    EXPECT_EQ((*parts)[2].contentType, "image/png");
    EXPECT_EQ(sha256Hex((*parts)[2].body), fileSha256Hex(path));
    EXPECT_EQ((*parts)[3].filename, "slice.bin");
    EXPECT_EQ(sha256Hex((*parts)[3].body), fileSha256Hex(path, 1000, 5000));
    EXPECT_EQ((*parts)[4].filename, "note.txt");
    EXPECT_EQ((*parts)[4].body, "in memory");
}

// --- Progress and cancelling -------------------------------------------------------------

TEST_F(HttpClientTest, ProgressReportsBothDirections) {
    const QString path = makeFile(QStringLiteral("up.bin"), 8 * kMiB);
    FakeHttpResponse answer = FakeHttpResponse::text(200, QByteArray(kMiB, 'd'));
    server.route("POST", "/echo", answer);
    std::vector<TransferProgress> seen;
    const Qt::HANDLE caller = QThread::currentThreadId();
    bool onCallerThread = true;
    HttpRequest request("POST", server.url("/echo"), {}, HttpBody::fromFile(path));
    request.progress = [&](const TransferProgress& p) {
        onCallerThread &= QThread::currentThreadId() == caller;
        seen.push_back(p);
        return true;
    };
    auto response = client.perform(request);
    ASSERT_TRUE(response.ok()) << response.error().message.toStdString();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_TRUE(onCallerThread);
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].uploaded, seen[i - 1].uploaded);
        EXPECT_GE(seen[i].downloaded, seen[i - 1].downloaded);
    }
    EXPECT_EQ(seen.back().uploaded, 8 * kMiB);
    EXPECT_EQ(seen.back().uploadTotal, 8 * kMiB);
    EXPECT_EQ(seen.back().downloaded, kMiB);
    EXPECT_EQ(seen.back().downloadTotal, kMiB);
}

TEST_F(HttpClientTest, ProgressReturningFalseCancelsWithACancelledError) {
    const QString path = makeFile(QStringLiteral("cancel.bin"), 64 * kMiB);
    server.setBodyMemoryLimit(0);
    server.route("PUT", "/slow", FakeHttpResponse::text(200, "ok"));
    HttpRequest request("PUT", server.url("/slow"), {}, HttpBody::fromFile(path));
    request.progress = [](const TransferProgress& p) { return p.uploaded < 2 * kMiB; };
    auto response = client.perform(request);
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().code, HttpErrorCancelled);
    EXPECT_EQ(response.error().message, QStringLiteral("The transfer was cancelled."));
}

TEST_F(HttpClientTest, ACancelTokenStopsAWaitingTransferAndRemovesThePartialDownload) {
    FakeHttpResponse stall = FakeHttpResponse::text(200, QByteArray(kMiB, 'z'));
    stall.stallAfterBodyBytes = 1000;
    server.route("GET", "/stall", stall);
    const QString target = test::home() + QStringLiteral("/partial.bin");
    CancelToken token;
    HttpRequest request("GET", server.url("/stall"));
    request.cancel = token;
    request.downloadPath = target;
    std::thread canceller([&] {
        server.waitForRequests(1, 10000);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        token.cancel();
    });
    auto response = client.perform(request);
    canceller.join();
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().code, HttpErrorCancelled);
    EXPECT_FALSE(QFileInfo::exists(target));

    // A token cancelled beforehand stops the request before it is sent.
    server.clearRequests();
    auto again = client.perform(request);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, HttpErrorCancelled);
    EXPECT_EQ(server.requestCount(), 0);
}

// --- Time-outs and failures ----------------------------------------------------------------

TEST_F(HttpClientTest, IdleTimeOutEndsATransferThatStopsMoving) {
    FakeHttpResponse silent = FakeHttpResponse::text(200, "late");
    silent.delayMs = 60000;
    server.route("GET", "/silent", silent);
    FakeHttpResponse halfway = FakeHttpResponse::text(200, QByteArray(4 * kMiB, 'h'));
    halfway.stallAfterBodyBytes = kMiB;
    server.route("GET", "/halfway", halfway);
    FakeHttpResponse deaf = FakeHttpResponse::text(200, "never");
    deaf.stopReadingAfterBodyBytes = kMiB;
    server.route("PUT", "/deaf", deaf);
    server.setBodyMemoryLimit(0);
    const QString path = makeFile(QStringLiteral("deaf.bin"), 64 * kMiB);

    const HttpClient impatient(settingsWithIdle(2));
    const HttpRequest requests[] = {
        HttpRequest("GET", server.url("/silent")),
        HttpRequest("GET", server.url("/halfway")),
        HttpRequest("PUT", server.url("/deaf"), {}, HttpBody::fromFile(path)),
    };
    for (const HttpRequest& request : requests) {
        SCOPED_TRACE(request.url.toStdString());
        auto response = impatient.perform(request);
        ASSERT_FALSE(response.ok());
        EXPECT_EQ(response.error().code, HttpErrorTimedOut);
        EXPECT_TRUE(response.error().message.contains(QLatin1String("stopped responding")))
            << response.error().message.toStdString();
    }
}

TEST_F(HttpClientTest, ASlowButSteadyTransferIsNeverCutOff) {
    // 24 pieces 250 ms apart: six seconds in all, three times the idle time-out.
    QByteArray body;
    for (int i = 0; i < 24; ++i)
        body += QByteArray::number(i).rightJustified(8, '0');
    FakeHttpResponse slow = FakeHttpResponse::text(200, body);
    slow.trickleBytes = 8;
    slow.trickleIntervalMs = 250;
    server.route("GET", "/slow", slow);
    FakeHttpResponse slowChunked = slow;
    slowChunked.chunked = true;
    server.route("GET", "/slow-chunked", slowChunked);

    const HttpClient impatient(settingsWithIdle(2));
    for (const char* path : {"/slow", "/slow-chunked"}) {
        auto response =
            impatient.perform(HttpRequest("GET", server.url(QString::fromLatin1(path))));
        ASSERT_TRUE(response.ok()) << response.error().message.toStdString();
        EXPECT_EQ(response->body, body);
    }
}

TEST_F(HttpClientTest, AServerThatOnlyTricklesIsEndedAndACancelReachesIt) {
    // A byte every 2 s: never quiet for the idle limit of 4 s, but fewer than 4 bytes in 4 s.
    FakeHttpResponse drip = FakeHttpResponse::text(200, QByteArray(1000, 'd'));
    drip.trickleBytes = 1;
    drip.trickleIntervalMs = 2000;
    server.route("GET", "/drip", drip);
    server.route("PUT", "/drip", drip);
    const QString path = makeFile(QStringLiteral("drip.bin"), kMiB);

    const HttpClient impatient(settingsWithIdle(4));
    const HttpRequest requests[] = {
        HttpRequest("GET", server.url("/drip")),
        // The whole body goes at full speed; the trickle comes after it.
        HttpRequest("PUT", server.url("/drip"), {}, HttpBody::fromFile(path)),
    };
    for (const HttpRequest& request : requests) {
        SCOPED_TRACE(request.method.toStdString());
        auto response = impatient.perform(request);
        ASSERT_FALSE(response.ok());
        EXPECT_EQ(response.error().code, HttpErrorTimedOut);
        EXPECT_EQ(response.error().message,
                  QStringLiteral("The server 127.0.0.1:%1 stopped responding: it sent less than 4 "
                                 "bytes in 4 seconds.")
                      .arg(server.port()));
    }
    EXPECT_EQ(server.lastRequest().bodySha256, fileSha256Hex(path));

    // With the default limits the rule is a minute away: a cancel from another thread, once
    // the trickle has begun, ends the transfer as a cancel.
    CancelToken token;
    std::atomic<bool> trickling{false}, ended{false};
    HttpRequest request("GET", server.url("/drip"));
    request.cancel = token;
    request.progress = [&trickling](const TransferProgress& p) {
        if (p.downloaded > 0)
            trickling = true;
        return true;
    };
    std::thread canceller([&] {
        while (!trickling && !ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        token.cancel();
    });
    auto cancelled = client.perform(request);
    ended = true;
    canceller.join();
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.error().code, HttpErrorCancelled)
        << cancelled.error().message.toStdString();
}

TEST_F(HttpClientTest, ARefusedConnectionSaysTheServerCouldNotBeReached) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    auto response =
        client.perform(HttpRequest("GET", QStringLiteral("http://127.0.0.1:%1/x").arg(port)));
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().code, HttpErrorCannotConnect);
    EXPECT_EQ(response.error().domain, kHttpErrorDomain);
    EXPECT_EQ(
        response.error().message,
        QStringLiteral("The server could not be reached: 127.0.0.1:%1 refused the connection.")
            .arg(port));
}

TEST_F(HttpClientTest, AConnectionClosedWithoutAnAnswerIsAnError) {
    FakeHttpResponse hangUp;
    hangUp.closeWithoutAnswer = true;
    server.route("GET", "/hangup", hangUp);
    auto response = get("/hangup");
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().code, HttpErrorConnectionLost);
    EXPECT_TRUE(
        response.error().message.contains(QLatin1String("closed before the server answered")))
        << response.error().message.toStdString();
}

TEST_F(HttpClientTest, AnAnswerThatIsNotHttpSaysTheAnswerCouldNotBeRead) {
    const QByteArray answers[] = {
        "SSH-2.0-OpenSSH_9.2\r\n",                      // no status line at all
        "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", // TLS where HTTP was expected
        "HTTP/1.1 2x0 OK\r\nContent-Length: 0\r\n\r\n", // a status that is no number
    };
    for (const QByteArray& answer : answers) {
        SCOPED_TRACE(answer.toStdString());
        FakeHttpResponse garbled;
        garbled.rawAnswer = answer;
        server.route("GET", "/garbled", garbled);
        auto response = get("/garbled");
        ASSERT_FALSE(response.ok());
        EXPECT_EQ(response.error().code, HttpErrorFailed);
        EXPECT_TRUE(response.error().message.startsWith(
            QStringLiteral("The answer of the server 127.0.0.1:%1 could not be read (")
                .arg(server.port())))
            << response.error().message.toStdString();
    }
    // An address that is not http or https is still named as such.
    auto ftp = client.perform(HttpRequest("GET", QStringLiteral("ftp://127.0.0.1/x")));
    ASSERT_FALSE(ftp.ok());
    EXPECT_EQ(ftp.error().code, HttpErrorInvalidRequest);
    EXPECT_EQ(ftp.error().message,
              QStringLiteral("The request's address is not a valid http or https address."));
}

// --- TLS -------------------------------------------------------------------------------------

class HttpClientTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        auto made = makeSelfSignedCertificate(test::makeFolder(QStringLiteral("tls")), &error);
        ASSERT_TRUE(made.has_value()) << error.toStdString();
        certificate = *made;
        ASSERT_TRUE(server.startTls(certificate.certificatePath, certificate.keyPath))
            << server.errorString().toStdString();
        server.route("GET", "/secure", FakeHttpResponse::text(200, "secret page"));
    }

    TestCertificate certificate;
    FakeHttpServer server;
};

TEST_F(HttpClientTlsTest, ASelfSignedServerFailsCertificateVerification) {
    const HttpClient client{HttpClientSettings{}};
    auto response = client.perform(HttpRequest("GET", server.url("/secure")));
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().code, HttpErrorTlsVerification);
    EXPECT_TRUE(response.error().message.contains(QLatin1String("certificate verification failed")))
        << response.error().message.toStdString();
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HttpClientTlsTest, AnExtraCaBundleTrustsTheServerBesideTheSystemCertificates) {
    HttpClientSettings settings;
    settings.extraCaBundlePath = certificate.certificatePath;
    const HttpClient client(settings);
    for (const char* host : {"127.0.0.1", "localhost"}) {
        auto response = client.perform(HttpRequest(
            "GET",
            QStringLiteral("https://%1:%2/secure").arg(QLatin1String(host)).arg(server.port())));
        ASSERT_TRUE(response.ok()) << response.error().message.toStdString();
        EXPECT_EQ(response->body, "secret page");
    }
    // A second client without the bundle still refuses, even with connections of the first around.
    auto refused =
        HttpClient(HttpClientSettings{}).perform(HttpRequest("GET", server.url("/secure")));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, HttpErrorTlsVerification);
}

TEST_F(HttpClientTlsTest, AnUnreadableExtraCaBundleIsAClearError) {
    HttpClientSettings settings;
    settings.extraCaBundlePath = test::home() + QStringLiteral("/no-such-ca.pem");
    auto response = HttpClient(settings).perform(HttpRequest("GET", server.url("/secure")));
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().code, HttpErrorTls);
    EXPECT_TRUE(response.error().message.contains(QLatin1String("no-such-ca.pem")));
}

// --- Redirects -------------------------------------------------------------------------------

TEST_F(HttpClientTest, GetFollowsRedirectsAndOtherMethodsDoNotByDefault) {
    server.route("*", "/old", FakeHttpResponse::redirect(302, "/new?q=1"));
    server.route("*", "/new", FakeHttpResponse::text(200, "moved here"));

    auto followed = get("/old");
    ASSERT_TRUE(followed.ok());
    EXPECT_EQ(followed->status, 200);
    EXPECT_EQ(followed->body, "moved here");
    EXPECT_EQ(followed->redirectCount, 1);
    EXPECT_EQ(followed->effectiveUrl, server.url("/new?q=1"));

    auto kept =
        client.perform(HttpRequest("POST", server.url("/old"), {}, HttpBody::fromData("x")));
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept->status, 302);
    EXPECT_EQ(kept->headers.value("location"), "/new?q=1");
    EXPECT_EQ(server.lastRequest().path, "/old");

    HttpRequest never("GET", server.url("/old"));
    never.redirects = RedirectPolicy::Never;
    auto notFollowed = client.perform(never);
    ASSERT_TRUE(notFollowed.ok());
    EXPECT_EQ(notFollowed->status, 302);
}

TEST_F(HttpClientTest, FollowedRedirectsKeepOrDropTheBodyByStatus) {
    const QString path = makeFile(QStringLiteral("again.bin"), 300 * 1024);
    server.route("*", "/303", FakeHttpResponse::redirect(303, "/landing"));
    server.route("*", "/307", FakeHttpResponse::redirect(307, "/landing"));
    server.route("*", "/landing", FakeHttpResponse::text(200, "done"));
    struct Case {
        QByteArray method;
        const char* path;
        QByteArray expectedMethod;
        qint64 expectedBody;
    } cases[] = {{"POST", "/303", "GET", 0},
                 {"PUT", "/303", "GET", 0},
                 {"PUT", "/307", "PUT", 300 * 1024},
                 {"POST", "/307", "POST", 300 * 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.method + c.path).toStdString());
        server.clearRequests();
        HttpRequest request(c.method, server.url(QString::fromLatin1(c.path)),
                            {{"Content-Type", "application/octet-stream"}},
                            HttpBody::fromFile(path));
        request.redirects = RedirectPolicy::Always;
        auto response = client.perform(request);
        ASSERT_TRUE(response.ok()) << response.error().message.toStdString();
        ASSERT_EQ(server.requestCount(), 2);
        const FakeHttpRequest second = server.lastRequest();
        EXPECT_EQ(second.path, "/landing");
        EXPECT_EQ(second.method, c.expectedMethod);
        EXPECT_EQ(second.bodySize, c.expectedBody);
        if (c.expectedBody > 0) {
            EXPECT_EQ(second.bodySha256, fileSha256Hex(path));
        } else {
            EXPECT_FALSE(second.header("Content-Type").has_value());
        }
    }
}

TEST_F(HttpClientTest, CredentialsDoNotFollowARedirectToAnotherOrigin) {
    // 127.0.0.1 and localhost reach the same fake server but are different origins.
    server.route("GET", "/same", FakeHttpResponse::redirect(302, "/there"));
    server.route("GET", "/other",
                 FakeHttpResponse::redirect(
                     302, QStringLiteral("http://localhost:%1/there").arg(server.port()).toUtf8()));
    server.route("GET", "/there", FakeHttpResponse::text(200, "ok"));
    const HttpHeaders headers{{"Authorization", "Bearer secret"},
                              {"X-Api-Key", "k"},
                              {"AccessKey", "bunny"},
                              {"Cookie", "s=1"},
                              {"X-Amz-Security-Token", "t"},
                              {"X-Trace", "keep me"}};

    ASSERT_TRUE(get("/same", headers).ok());
    EXPECT_EQ(server.lastRequest().headerNames().size(), headers.size() + 1);

    ASSERT_TRUE(get("/other", headers).ok());
    const FakeHttpRequest sent = server.lastRequest();
    EXPECT_EQ(sent.path, "/there");
    EXPECT_EQ(sent.headerNames(), (QList<QByteArray>{"Host", "X-Trace"}));
    EXPECT_EQ(sent.header("Host"), "localhost:" + QByteArray::number(server.port()));
}

TEST_F(HttpClientTest, ARedirectLoopEndsWithAnError) {
    server.route("GET", "/loop", FakeHttpResponse::redirect(302, "/loop"));
    auto response = get("/loop");
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().code, HttpErrorTooManyRedirects);
    EXPECT_EQ(server.requestCount(), 11);
}

// --- Answers ---------------------------------------------------------------------------------

TEST_F(HttpClientTest, ResponseHeadersKeepRepeatsAndAreLookedUpWithoutCase) {
    FakeHttpResponse answer = FakeHttpResponse::text(201, "chunked body text");
    answer.chunked = true;
    answer.reason = "Made It";
    answer.headers += {{"Set-Cookie", "a=1"}, {"x-amz-request-id", "R1"}, {"Set-Cookie", "b=2"}};
    server.route("GET", "/h", answer);
    auto response = get("/h");
    ASSERT_TRUE(response.ok());
    EXPECT_EQ(response->status, 201);
    EXPECT_EQ(response->reason, "Made It");
    EXPECT_EQ(response->httpVersion, "1.1");
    EXPECT_TRUE(response->isSuccess());
    EXPECT_EQ(response->body, "chunked body text");
    EXPECT_EQ(response->headers.values("set-cookie"), (QList<QByteArray>{"a=1", "b=2"}));
    EXPECT_EQ(response->headers.value("X-AMZ-REQUEST-ID"), "R1");
    EXPECT_EQ(response->headers.value("transfer-encoding"), "chunked");
    EXPECT_FALSE(response->headers.value("ETag").has_value());
}

TEST_F(HttpClientTest, AnHttpErrorStatusIsAnAnswerNotAFailure) {
    server.route("PUT", "/bucket/key",
                 FakeHttpResponse::xml(403, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<Error><Code>SignatureDoesNotMatch</Code><Message>The "
                                            "request signature we calculated does not match"
                                            "</Message><RequestId>4442587FB7D0A2F9</RequestId>"
                                            "</Error>"));
    auto response =
        client.perform(HttpRequest("PUT", server.url("/bucket/key"), {}, HttpBody::fromData("x")));
    ASSERT_TRUE(response.ok());
    EXPECT_EQ(response->status, 403);
    EXPECT_FALSE(response->isSuccess());
    const auto error = response->xmlError();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, QStringLiteral("SignatureDoesNotMatch"));
    EXPECT_EQ(error->message, QStringLiteral("The request signature we calculated does not match"));
}

TEST_F(HttpClientTest, DownloadsGoToTheFileOnlyForSuccessfulAnswers) {
    const QByteArray content = QByteArray(3 * kMiB, 'c') + "end";
    server.route("GET", "/file", FakeHttpResponse::text(200, content));
    server.route("GET", "/missing", FakeHttpResponse::json(404, R"({"error":"no such file"})"));
    const QString target = test::home() + QStringLiteral("/download.bin");

    HttpRequest request("GET", server.url("/file"));
    request.downloadPath = target;
    auto response = client.perform(request);
    ASSERT_TRUE(response.ok());
    EXPECT_TRUE(response->body.isEmpty());
    EXPECT_EQ(response->bodyPath, target);
    EXPECT_EQ(response->bodySize, content.size());
    EXPECT_EQ(test::readFile(target), content);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    QFile::remove(target);
    request.url = server.url("/missing");
    auto missing = client.perform(request);
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing->status, 404);
    EXPECT_TRUE(missing->bodyPath.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(missing->jsonObject()->value(QStringLiteral("error")).toString(),
              QStringLiteral("no such file"));
}

TEST_F(HttpClientTest, AnAnswerLargerThanTheMemoryLimitFails) {
    server.route("GET", "/huge", FakeHttpResponse::text(200, QByteArray(2 * kMiB, 'h')));
    HttpRequest request("GET", server.url("/huge"));
    request.maxMemoryBody = kMiB;
    auto response = client.perform(request);
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().code, HttpErrorResponseTooLarge);
}

// --- Connections and threads ---------------------------------------------------------------

TEST_F(HttpClientTest, RequestsFromOneThreadReuseTheirConnection) {
    server.route("*", "/r", FakeHttpResponse::text(200, "ok"));
    ASSERT_TRUE(get("/r").ok());
    ASSERT_TRUE(
        client.perform(HttpRequest("PUT", server.url("/r"), {}, HttpBody::fromData("abc"))).ok());
    ASSERT_TRUE(
        HttpClient(HttpClientSettings{}).perform(HttpRequest("GET", server.url("/r"))).ok());
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].connection, sent[1].connection);
    EXPECT_EQ(sent[1].connection, sent[2].connection);
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(HttpClientTest, PerformAsyncAnswersOnceOnABackgroundThread) {
    server.route("GET", "/async", FakeHttpResponse::text(200, "later"));
    std::promise<std::pair<Result<HttpResponse>, bool>> done;
    std::atomic<int> calls{0};
    client.performAsync(HttpRequest("GET", server.url("/async")), [&](Result<HttpResponse> r) {
        ++calls;
        const bool onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        done.set_value({std::move(r), onMain});
    });
    auto [response, onMain] = done.get_future().get();
    ASSERT_TRUE(response.ok());
    EXPECT_EQ(response->body, "later");
    EXPECT_FALSE(onMain);
    dispatch::waitForGlobalQueues();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(HttpClientTest, ManyThreadsCanSendAtTheSameTime) {
    server.route("POST", "/n", [](const FakeHttpRequest& r) {
        return FakeHttpResponse::text(200, r.body + "!");
    });
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                const QByteArray body = QByteArray::number(t * 100 + i);
                auto r = client.perform(
                    HttpRequest("POST", server.url("/n"), {}, HttpBody::fromData(body)));
                if (r.ok() && r->body == body + "!")
                    ++good;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(good.load(), 80);
}

// --- Sizes of 4 GiB and more ---------------------------------------------------------------

class HttpClientLargeFileTest : public HttpClientTest {
protected:
    void SetUp() override {
        HttpClientTest::SetUp();
        path = test::home() + QStringLiteral("/sparse.bin");
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_CREAT | O_RDWR | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // A sparse 5 GiB file with a marked megabyte past the 4 GiB line.
        if (::ftruncate(fd, kSize) != 0) {
            ::close(fd);
            GTEST_SKIP() << "the temporary file system has no room for a sparse 5 GiB file";
        }
        marked = QByteArray(kMiB, Qt::Uninitialized);
        for (qsizetype i = 0; i < marked.size(); ++i)
            marked[i] = char((i * 131) % 251);
        ASSERT_EQ(::pwrite(fd, marked.constData(), size_t(marked.size()), off_t(kMarkOffset)),
                  marked.size());
        ::close(fd);
    }
    void TearDown() override { QFile::remove(path); }

    static constexpr qint64 kSize = 5LL * 1024 * 1024 * 1024;
    static constexpr qint64 kMarkOffset = 4LL * 1024 * 1024 * 1024 + 12345;
    QString path;
    QByteArray marked;
};

TEST_F(HttpClientLargeFileTest, SizesAndOffsetsPastFourGibibytesAreKept) {
    EXPECT_EQ(*HttpBody::fromFile(path).contentLength(), kSize);
    EXPECT_EQ(*HttpBody::fromFile(path, kMarkOffset).contentLength(), kSize - kMarkOffset);
    EXPECT_FALSE(HttpBody::fromFile(path, kMarkOffset, kSize).contentLength().ok());

    server.route("PUT", "/part", FakeHttpResponse::text(200, "ok"));
    auto slice = client.perform(
        HttpRequest("PUT", server.url("/part"), {}, HttpBody::fromFile(path, kMarkOffset, kMiB)));
    ASSERT_TRUE(slice.ok()) << slice.error().message.toStdString();
    EXPECT_EQ(server.lastRequest().body, marked);
}

TEST_F(HttpClientLargeFileTest, TheAnnouncedLengthOfAHugeBodyIsExact) {
    // The whole file is not sent: each transfer is cancelled once the server has the head.
    server.setBodyMemoryLimit(0);
    server.route("*", "/huge", FakeHttpResponse::text(200, "ok"));
    MultipartForm form;
    form.addFile(QStringLiteral("file"), path, QStringLiteral("huge.bin"),
                 "application/octet-stream");
    const HttpBody bodies[] = {HttpBody::fromFile(path), HttpBody::fromForm(form)};
    for (const HttpBody& body : bodies) {
        server.clearRequests();
        HttpRequest request(body.kind() == HttpBody::Kind::Form ? "POST" : "PUT",
                            server.url("/huge"), {}, body);
        TransferProgress last;
        request.progress = [&](const TransferProgress& p) {
            last = p;
            return server.requestCount() == 0;
        };
        auto response = client.perform(request);
        ASSERT_FALSE(response.ok());
        EXPECT_EQ(response.error().code, HttpErrorCancelled);
        ASSERT_EQ(server.requestCount(), 1);
        const qint64 announced = server.lastRequest().header("Content-Length")->toLongLong();
        if (body.kind() == HttpBody::Kind::Form) {
            EXPECT_GT(announced, kSize); // the file plus the part's delimiters and headers
        } else {
            EXPECT_EQ(announced, kSize);
        }
        EXPECT_GE(last.uploadTotal, kSize);
    }
}

} // namespace

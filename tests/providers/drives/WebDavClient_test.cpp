// The WebDAV and Fastmail Files clients against the fake HTTP server: what each request carries
// (verb, encoded target, Basic credentials, content type), the status rules and failure texts
// of plain uploads, landing-page uploads and deletions, names that are refused before anything
// is sent, the absolute-form MKCOL of Fastmail, and a stop from the progress block.

#include "WebDavTestSupport.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/TestCertificate.h"
#include "platform/UserDefaults.h"
#include "providers/drives/WebDavAddresses.h"
#include "providers/drives/WebDavClient.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

Dict record(const QString& type, const QString& server, const QString& url) {
    return {{QStringLiteral("key"), QStringLiteral("K1")},
            {QStringLiteral("uploadMethod"), type},
            {QStringLiteral("webdav_server"), server},
            {QStringLiteral("webdav_username"), QStringLiteral("ann")},
            {QStringLiteral("webdav_url"), url}};
}

class WebDavClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString(); }

    WebDavClient client(const QString& server,
                        const QString& url = QStringLiteral("https://pub.example/f/"),
                        const QString& password = QStringLiteral("pw")) {
        return WebDavClient(WebDavClient::Kind::WebDav,
                            record(QStringLiteral("webdav"), server, url), password);
    }
    ClientOutcome plain(WebDavClient c, const QString& path, PageProgressCallback progress = {}) {
        auto o = std::make_shared<ClientOutcome>();
        c.uploadFileAtPath(path, recordInto(o), progress);
        EXPECT_TRUE(o->done);
        return *o;
    }
    ClientOutcome landing(WebDavClient c, const QString& path, const QString& id) {
        auto o = std::make_shared<ClientOutcome>();
        c.uploadFileAtPath(path, m_page, id, recordInto(o), {});
        EXPECT_TRUE(o->done);
        return *o;
    }
    std::optional<QString> remove(WebDavClient c, const QString& id) {
        std::optional<QString> failure;
        bool called = false;
        c.deleteFileWithIdentifier(id, [&](const std::optional<Error>& e, const QString& m) {
            called = true;
            if (e)
                failure = m;
        });
        EXPECT_TRUE(called);
        return failure;
    }
    QStringList sent() const {
        QStringList lines;
        for (const FakeHttpRequest& r : m_server.requests())
            lines << QString::fromLatin1(r.method + ' ' + r.target);
        return lines;
    }

    FakeHttpServer m_server;
    QString m_page = writeFile(QStringLiteral("page/index.html"), "<html>page</html>");
};

TEST_F(WebDavClientTest, PlainUploadSendsTheFileWithCredentialsAndItsType) {
    const QString file = writeFile(QStringLiteral("up/shot.png"), "png bytes");
    m_server.route("PUT", "/dav/*", FakeHttpResponse::text(201, {}));

    const ClientOutcome o = plain(client(m_server.url(QStringLiteral("/dav/"))), file);
    ASSERT_FALSE(o.error) << o.message.toStdString();
    EXPECT_EQ(o.link, QStringLiteral("https://pub.example/f/shot.png"));
    EXPECT_EQ(o.directLink, o.link);
    EXPECT_TRUE(o.identifier.isEmpty());
    const FakeHttpRequest r = m_server.lastRequest();
    EXPECT_EQ(r.target, QByteArray("/dav/shot.png")); // one trailing slash gone, no "//"
    EXPECT_EQ(r.body, QByteArray("png bytes"));
    EXPECT_EQ(r.header("Content-Type").value_or(""), QByteArray("image/png"));
    EXPECT_EQ(r.header("Authorization").value_or(""), "Basic " + QByteArray("ann:pw").toBase64());
}

TEST_F(WebDavClientTest, PlainUploadStatusRules) {
    const QString file = writeFile(QStringLiteral("up/a.bin"), "x");
    const struct {
        int status;
        bool ok;
    } cases[] = {{201, true}, {204, true}, {200, true}, {301, false}, {401, false}, {409, false}};
    for (const auto& c : cases) {
        m_server.enqueue("PUT", "/dav/a.bin", FakeHttpResponse::text(c.status, "answer"));
        const ClientOutcome o = plain(client(m_server.url(QStringLiteral("/dav"))), file);
        EXPECT_EQ(!o.error, c.ok) << c.status;
        if (!c.ok) {
            // A refused login says so; other refusals keep the plain text.
            EXPECT_EQ(o.message, c.status == 401
                                     ? QStringLiteral("The server refused the user name or "
                                                      "password. Check both and try again.")
                                     : QStringLiteral("Failed to upload file to WebDAV Server"))
                << c.status;
            EXPECT_EQ(o.error->domain, QStringLiteral("Failed to upload file"));
            EXPECT_TRUE(o.link.isEmpty());
        }
    }
    m_server.enqueue("PUT", "/dav/a.bin", [] {
        FakeHttpResponse r;
        r.rawAnswer = "NOT HTTP\r\n\r\n";
        return r;
    }());
    EXPECT_EQ(plain(client(m_server.url(QStringLiteral("/dav"))), file).message,
              QStringLiteral("Failed to upload file to WebDAV Server"));
}

TEST_F(WebDavClientTest, NamesAreEncodedPerSegmentAndUnsafeNamesNeverSent) {
    m_server.route("PUT", "/dav/*", FakeHttpResponse::text(201, {}));
    const QString odd = writeFile(QStringLiteral("up/a#b c%d?.png"), "x");
    const ClientOutcome o = plain(client(m_server.url(QStringLiteral("/dav"))), odd);
    ASSERT_FALSE(o.error);
    EXPECT_EQ(m_server.lastRequest().target, QByteArray("/dav/a%23b%20c%25d%3F.png"));
    EXPECT_EQ(o.link, QStringLiteral("https://pub.example/f/a%23b%20c%25d%3F.png"));
    const QString plus = writeFile(QStringLiteral("up/a+b.txt"), "x");
    EXPECT_FALSE(plain(client(m_server.url(QStringLiteral("/dav"))), plus).error);
    EXPECT_EQ(m_server.lastRequest().target, QByteArray("/dav/a+b.txt"));
    EXPECT_EQ(m_server.lastRequest().header("Content-Type").value_or(""), QByteArray("text/plain"));

    m_server.clearRequests();
    const QString control = writeFile(QStringLiteral("up/line\nbreak.png"), "x");
    EXPECT_TRUE(plain(client(m_server.url(QStringLiteral("/dav"))), control).error);
    for (const QString& id : {QStringLiteral(".."), QStringLiteral("."), QStringLiteral("a/b")})
        EXPECT_TRUE(landing(client(m_server.url(QStringLiteral("/dav"))), odd, id).error)
            << id.toStdString();
    for (const QString& id : {QStringLiteral("../x"), QStringLiteral("a/./b"), QStringLiteral("")})
        EXPECT_TRUE(remove(client(m_server.url(QStringLiteral("/dav"))), id)) << id.toStdString();
    EXPECT_EQ(m_server.requestCount(), 0) << sent().join(QLatin1Char('\n')).toStdString();
}

TEST_F(WebDavClientTest, UnknownExtensionsGoAsBinaryOctetStream) {
    EXPECT_EQ(WebDavClient::MIMETypeFileName(QStringLiteral("x.zzqq"),
                                             QStringLiteral("binary/octet-stream")),
              QStringLiteral("binary/octet-stream"));
    EXPECT_EQ(WebDavClient::MIMETypeFileName(QStringLiteral("noext"), QStringLiteral("d/d")),
              QStringLiteral("d/d"));
    EXPECT_EQ(WebDavClient::MIMETypeFileName(QStringLiteral("a.PDF"), QStringLiteral("d/d")),
              QStringLiteral("application/pdf"));
}

TEST_F(WebDavClientTest, SchemeInAnyCaseAndThePortRule) {
    const struct {
        QString url;
        bool tls;
        int port;
    } cases[] = {{QStringLiteral("http://h.example:8080/dav"), false, 8080},
                 {QStringLiteral("https://h.example/dav"), true, 443},
                 {QStringLiteral("HTTPS://h.example/dav"), true, 443},
                 {QStringLiteral("http://h.example/dav"), false, 80},
                 {QStringLiteral("http://h.example/https://x"), false, 80}};
    for (const auto& c : cases) {
        EXPECT_EQ(webdav::usesTls(c.url), c.tls) << c.url.toStdString();
        EXPECT_EQ(webdav::portOf(c.url), c.port) << c.url.toStdString();
    }
    EXPECT_EQ(webdav::normalisedUrl(QStringLiteral("HTTP://H.example:81")),
              QStringLiteral("http://H.example:81/"));

    // An upper-case scheme reaches the server as well.
    const QString file = writeFile(QStringLiteral("up/a.bin"), "x");
    m_server.route("PUT", "/dav/a.bin", FakeHttpResponse::text(201, {}));
    QString upper = m_server.url(QStringLiteral("/dav"));
    upper.replace(0, 4, QStringLiteral("HTTP"));
    EXPECT_FALSE(plain(client(upper), file).error);
}

TEST_F(WebDavClientTest, EmptyPasswordSendsOnlyTheUser) {
    const QString file = writeFile(QStringLiteral("up/a.bin"), "x");
    m_server.route("PUT", "/dav/a.bin", FakeHttpResponse::text(201, {}));
    EXPECT_FALSE(
        plain(client(m_server.url(QStringLiteral("/dav")), QStringLiteral("u"), QString()), file)
            .error);
    EXPECT_EQ(m_server.lastRequest().header("Authorization").value_or(""),
              "Basic " + QByteArray("ann:").toBase64());
}

TEST_F(WebDavClientTest, LandingPageUploadsFolderPageAndFileInOrder) {
    const QString file = writeFile(QStringLiteral("up/shot.png"), "png bytes");
    m_server.route("MKCOL", "/dav/*", FakeHttpResponse::text(201, {}));
    m_server.route("PUT", "/dav/*", FakeHttpResponse::text(201, {}));
    const ClientOutcome o = landing(
        client(m_server.url(QStringLiteral("/dav/")), QStringLiteral("https://pub.example/f")),
        file, QStringLiteral("Ab3 x"));
    ASSERT_FALSE(o.error) << o.message.toStdString();
    EXPECT_EQ(o.link, QStringLiteral("https://pub.example/f/Ab3%20x"));
    EXPECT_EQ(sent(), QStringList({"MKCOL /dav/Ab3%20x", "PUT /dav/Ab3%20x/index.html",
                                   "PUT /dav/Ab3%20x/shot.png"}));
    const QList<FakeHttpRequest> all = m_server.requests();
    EXPECT_EQ(all[1].body, QByteArray("<html>page</html>"));
    EXPECT_EQ(all[1].header("Content-Type").value_or(""), QByteArray("text/html"));
    EXPECT_EQ(all[2].body, QByteArray("png bytes"));
}

TEST_F(WebDavClientTest, LandingPageFailuresStopAtTheirStep) {
    const QString file = writeFile(QStringLiteral("up/shot.png"), "png bytes");
    FakeHttpResponse dropped;
    dropped.rawAnswer = "NOT HTTP\r\n\r\n"; // no answer that could be read
    const QString mkcol = QStringLiteral(
        "Failed to upload file to WebDAV Server (Server does not understand MKCOL verb)");
    const struct {
        int mkcol, page, file;
        bool dropMkcol;
        QString domain, message;
        int requests;
    } cases[] = {
        {405, 201, 201, false, QStringLiteral("Failed to upload file"), mkcol, 1},
        {0, 201, 201, true, QStringLiteral("Failed to create Landing Page Folder"), mkcol, 1},
        {201, 500, 201, false, QStringLiteral("Failed to upload file"),
         QStringLiteral("Failed to upload file to WebDAV Server (Landing Page)"), 2},
        {201, 201, 507, false, QStringLiteral("Failed to upload file"),
         QStringLiteral("Failed to upload file to WebDAV Server (File)"), 3},
    };
    for (const auto& c : cases) {
        m_server.clearRequests();
        m_server.route("MKCOL", "/dav/F",
                       c.dropMkcol ? dropped : FakeHttpResponse::text(c.mkcol, {}));
        m_server.route("PUT", "/dav/F/index.html", FakeHttpResponse::text(c.page, {}));
        m_server.route("PUT", "/dav/F/shot.png", FakeHttpResponse::text(c.file, {}));
        const ClientOutcome o =
            landing(client(m_server.url(QStringLiteral("/dav"))), file, QStringLiteral("F"));
        ASSERT_TRUE(o.error);
        EXPECT_EQ(o.error->domain, c.domain);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(m_server.requestCount(), c.requests)
            << sent().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(WebDavClientTest, DeleteTakesAny2xxButAMultiStatus) {
    // A 207 lists the members of a folder that could not be removed: the folder stays.
    const struct {
        int status;
        bool ok;
    } cases[] = {{204, true}, {200, true}, {207, false}, {404, false}, {423, false}, {301, false}};
    for (const auto& c : cases) {
        m_server.enqueue("DELETE", "/dav/F/a%20b.png", FakeHttpResponse::text(c.status, {}));
        const auto failure =
            remove(client(m_server.url(QStringLiteral("/dav/"))), QStringLiteral("F/a b.png"));
        EXPECT_EQ(!failure, c.ok) << c.status;
        if (failure) {
            EXPECT_EQ(*failure, QStringLiteral("Failed to delete file from WebDAV Server"));
        }
    }
}

TEST_F(WebDavClientTest, ANoFromTheProgressBlockStopsTheRequest) {
    const QString file = home() + QStringLiteral("/big.bin");
    makeFile(file, 8 << 20);
    FakeHttpResponse stall;
    stall.stopReadingAfterBodyBytes = 1 << 20;
    m_server.route("PUT", "/dav/big.bin", stall);
    int reports = 0;
    const ClientOutcome o =
        plain(client(m_server.url(QStringLiteral("/dav"))), file, [&](double f) {
            EXPECT_GE(f, 0.0);
            EXPECT_LE(f, 1.0);
            return ++reports < 2;
        });
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.message, QStringLiteral("Failed to upload file to WebDAV Server"));
    EXPECT_EQ(reports, 2);
}

class FastmailClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto cert = makeSelfSignedCertificate(home() + QStringLiteral("/cert"));
        ASSERT_TRUE(cert);
        ASSERT_TRUE(m_server.startTls(cert->certificatePath, cert->keyPath));
        qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
        UserDefaults::standard().setString(webdavaddresses::fastmailFilesHost().key,
                                           QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    }
    void TearDown() override {
        qunsetenv("SV_EXTRA_CA_BUNDLE");
        UserDefaults::standard().remove(webdavaddresses::fastmailFilesHost().key);
    }
    WebDavClient client(const QString& folder = QStringLiteral("shots/")) {
        return WebDavClient(
            WebDavClient::Kind::Fastmail,
            record(QStringLiteral("fastmail"), folder, QStringLiteral("https://pub.example/s/")),
            QStringLiteral("pw"));
    }
    ClientOutcome plain(const QString& path) {
        auto o = std::make_shared<ClientOutcome>();
        client().uploadFileAtPath(path, recordInto(o), {});
        EXPECT_TRUE(o->done);
        return *o;
    }
    FakeHttpServer m_server;
};

TEST_F(FastmailClientTest, TheFolderIsMadeInAbsoluteFormThenTheFileSent) {
    const QString file = writeFile(QStringLiteral("up/a b.png"), "png");
    const struct {
        int mkcol, put;
        QString message; // empty: success
    } cases[] = {
        {201, 201, {}},
        {409, 204, {}}, // the folder exists already
        {405, 201,
         QStringLiteral(
             "Failed to upload file to Fastmail Files (Server does not understand MKCOL verb)")},
        {201, 409, QStringLiteral("Failed to upload file to WebDAV Server")}, // nothing was stored
        {201, 403,
         QStringLiteral("The server refused the user name or password. Check both and try again.")},
        {401, 201,
         QStringLiteral("The server refused the user name or password. Check both and try again.")},
    };
    for (const auto& c : cases) {
        m_server.clearRequests();
        m_server.route("MKCOL", "*", FakeHttpResponse::text(c.mkcol, {}));
        m_server.route("PUT", "/shots/a%20b.png", FakeHttpResponse::text(c.put, {}));
        const ClientOutcome o = plain(file);
        EXPECT_EQ(o.error ? o.message : QString(), c.message) << c.mkcol << " " << c.put;
        const QList<FakeHttpRequest> all = m_server.requests();
        ASSERT_GE(all.size(), 1);
        EXPECT_EQ(all[0].method, QByteArray("MKCOL"));
        EXPECT_EQ(all[0].target,
                  QStringLiteral("https://127.0.0.1:%1/shots/").arg(m_server.port()).toUtf8());
        if (c.mkcol == 405 || c.mkcol == 401) {
            EXPECT_EQ(o.error->domain, QStringLiteral("Failed to create Skyvessel Folder"));
            EXPECT_EQ(all.size(), 1);
        } else {
            ASSERT_EQ(all.size(), 2);
            EXPECT_EQ(all[1].target, QByteArray("/shots/a%20b.png"));
        }
        if (!o.error) {
            EXPECT_EQ(o.link, QStringLiteral("https://pub.example/s/a%20b.png"));
        }
    }
}

TEST_F(FastmailClientTest, LandingPagesAndDeletionUseTheFolderOnTheHost) {
    const QString file = writeFile(QStringLiteral("up/x.png"), "png");
    const QString page = writeFile(QStringLiteral("page/index.html"), "<p>");
    m_server.route("MKCOL", "/shots/F", FakeHttpResponse::text(201, {}));
    m_server.route("PUT", "/shots/F/*", FakeHttpResponse::text(201, {}));
    auto o = std::make_shared<ClientOutcome>();
    client().uploadFileAtPath(file, page, QStringLiteral("F"), recordInto(o), {});
    ASSERT_FALSE(o->error) << o->message.toStdString();
    EXPECT_EQ(o->link, QStringLiteral("https://pub.example/s/F"));
    QStringList targets;
    for (const FakeHttpRequest& r : m_server.requests())
        targets << QString::fromLatin1(r.method + ' ' + r.target);
    EXPECT_EQ(targets,
              QStringList({"MKCOL /shots/F", "PUT /shots/F/index.html", "PUT /shots/F/x.png"}));

    m_server.enqueue("PUT", "/shots/F/x.png", FakeHttpResponse::text(409, {}));
    auto conflict = std::make_shared<ClientOutcome>();
    client().uploadFileAtPath(file, page, QStringLiteral("F"), recordInto(conflict), {});
    EXPECT_EQ(conflict->message, QStringLiteral("Failed to upload file to Fastmail Files (File)"));

    for (const QString& id :
         {QStringLiteral("F/x.png"), QStringLiteral("F/index.html"), QStringLiteral("F")}) {
        m_server.enqueue("DELETE", "*", FakeHttpResponse::text(204, {}));
        bool ok = false;
        client().deleteFileWithIdentifier(
            id, [&](const std::optional<Error>& e, const QString&) { ok = !e; });
        EXPECT_TRUE(ok) << id.toStdString();
        EXPECT_EQ(m_server.lastRequest().target, ("/shots/" + id).toUtf8());
    }
    m_server.enqueue("DELETE", "*", FakeHttpResponse::text(404, {}));
    QString message;
    client().deleteFileWithIdentifier(
        QStringLiteral("F"), [&](const std::optional<Error>&, const QString& m) { message = m; });
    EXPECT_EQ(message, QStringLiteral("Failed to delete file from Fastmail Files"));
}

} // namespace

// svtool upload to the WebDAV family as a user drives it from a shell: Apache mod_dav (plain
// and over TLS as the Fastmail Files host) and the Nextcloud fake. What arrives on the server,
// the links the history keeps, the landing-page folder and its escaped page, names with "#",
// "+" and spaces, the Fastmail folder's MKCOL in absolute form, the family's failure alert, and
// svtool webdav delete.

#include "Svtool.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeNextcloud.h"
#include "peers/PeerSupport.h"
#include "peers/WebDavPeer.h"
#include "peers/WebDavServerPeer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QJsonArray history() {
    return QJsonDocument::fromJson(svtool({"history", "list", "--json"}).out).array();
}

class WebDavUpload : public ::testing::Test {
protected:
    void start(bool tls = false) {
        WebDavPeer::Options options;
        options.tls = tls;
        m_peer = std::make_unique<WebDavPeer>(options);
        const Status s = m_peer->start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
        if (tls)
            qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(m_peer->certificatePath()));
        m_alerts = home() + QStringLiteral("/alerts.jsonl");
        qputenv("SV_ALERT_LOG", QFile::encodeName(m_alerts));
    }
    void TearDown() override {
        qunsetenv("SV_EXTRA_CA_BUNDLE");
        qunsetenv("SV_ALERT_LOG");
    }

    QString add(const QString& type, const QStringList& fields, const QString& password) {
        QStringList args{"connections", "add", type, "--name", type};
        for (const QString& f : fields)
            args << "--field" << f;
        args << "--secret" << password;
        ToolRun run = svtool(args);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.text();
    }
    QString addWebDav() {
        const QString base = m_peer->url();
        return add(
            "webdav",
            {"webdav_server=" + base, "webdav_username=" + m_peer->user(), "webdav_url=" + base},
            m_peer->password());
    }
    ToolRun upload(const QString& key, const QString& file) {
        return svtool({"upload", "--connection", key, file});
    }
    // The body of a GET of `url` with the peer's credentials.
    QByteArray fetch(const QString& url) {
        QStringList args{"--silent", "--fail", "--user", m_peer->user() + ':' + m_peer->password(),
                         url};
        if (m_peer->tls())
            args << "--cacert" << m_peer->certificatePath();
        const ToolRun r = runProgram("curl", args);
        EXPECT_EQ(r.exitCode, 0) << url.toStdString();
        return r.out;
    }
    QStringList accessLog() const {
        QStringList lines;
        for (const QString& l : QString::fromUtf8(readFile(m_peer->logPath())).split('\n'))
            if (l.startsWith(QStringLiteral("127.0.0.1 \"")))
                lines << l.section('"', 1, 1).section(' ', 0, 1);
        return lines;
    }
    QList<QJsonObject> alerts() const { return jsonLines(m_alerts); }

    std::unique_ptr<WebDavPeer> m_peer;
    QString m_alerts;
};

TEST_F(WebDavUpload, APlainUploadArrivesIsLinkedAndIsDeleted) {
    start();
    const QString key = addWebDav();
    const QByteArray bytes = QByteArray(300000, 'z') + "end";
    const QString file = writeFile("files/f.bin", bytes);
    ToolRun run = upload(key, file);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << m_peer->logTail().toStdString();
    const QJsonArray rows = history();
    ASSERT_EQ(rows.size(), 1);
    const QString link = rows.first().toObject().value("url").toString();
    EXPECT_EQ(link, m_peer->url("f.bin"));
    EXPECT_EQ(fetch(link), bytes);

    ToolRun removed = svtool({"webdav", "delete", "--connection", key, "f.bin"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_peer->dataFolder() + "/f.bin"));
    ToolRun again = svtool({"webdav", "delete", "--connection", key, "f.bin"});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains("Failed to delete file from WebDAV Server"))
        << again.err.toStdString();
}

// The file-name template turns "#" into the space replacement as well; the client's own
// encoding of such names is covered by the client tests.
TEST_F(WebDavUpload, SpacesAreReplacedAndTheStoredFileIsWhatTheLinkFetches) {
    start();
    const QString key = addWebDav();
    ASSERT_EQ(
        svtool({"defaults", "write", "filenameSpaceReplacement", "2", "--type", "int"}).exitCode,
        0);
    const QByteArray bytes = "\x89PNG\r\n\x1a\nnot really a picture";
    ToolRun run = upload(key, writeFile("files/a#b c.png", bytes));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << m_peer->logTail().toStdString();
    EXPECT_EQ(QDir(m_peer->dataFolder()).entryList(QDir::Files), QStringList{"a+b+c.png"});
    const QString link = history().first().toObject().value("url").toString();
    EXPECT_EQ(fetch(link), bytes) << link.toStdString();
}

TEST_F(WebDavUpload, ALandingPageGoesIntoItsOwnFolderWithTheFileBesideIt) {
    start();
    const QString key = addWebDav();
    ASSERT_EQ(
        svtool({"secure", "write", "landingPage[" + key + "]", "true", "--type", "bool"}).exitCode,
        0);
    const QByteArray bytes = "\x89PNG\r\n\x1a\nnot really a picture";
    ToolRun run = upload(key, writeFile("files/x\"><b>.png", bytes));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << m_peer->logTail().toStdString();
    const QJsonObject row = history().first().toObject();
    const QStringList folders =
        QDir(m_peer->dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    const QString id = folders.first();
    EXPECT_TRUE(row.value("url").toString().endsWith("/" + id))
        << row.value("url").toString().toStdString();
    const QStringList log = accessLog();
    const qsizetype mkcol = log.indexOf("MKCOL /" + id);
    ASSERT_GE(mkcol, 0) << log.join('\n').toStdString();
    ASSERT_LT(mkcol + 2, log.size());
    EXPECT_EQ(log[mkcol + 1], "PUT /" + id + "/index.html");
    const QStringList stored = QDir(m_peer->dataFolder() + "/" + id).entryList(QDir::Files);
    ASSERT_EQ(stored.size(), 2) << stored.join(',').toStdString();
    const QString name = stored.at(0) == "index.html" ? stored.at(1) : stored.at(0);
    EXPECT_EQ(log[mkcol + 2], "PUT /" + id + "/" + name);
    const QByteArray page = readFile(m_peer->dataFolder() + "/" + id + "/index.html");
    EXPECT_FALSE(page.isEmpty());
    EXPECT_FALSE(page.contains("<b>")) << page.toStdString();
    EXPECT_TRUE(page.contains(name.toUtf8())) << page.toStdString();
    EXPECT_EQ(readFile(m_peer->dataFolder() + "/" + id + "/" + name), bytes);
    EXPECT_FALSE(QFileInfo::exists(home() + "/.cache/Skyvessel 5/staging/" + id))
        << "staging removed";

    // Encrypted: the link carries the key, the direct link does not.
    ASSERT_EQ(svtool({"defaults", "write", "encryptUploads", "true", "--type", "bool"}).exitCode,
              0);
    ToolRun secret = upload(key, writeFile("files/s.txt", "secret text"));
    ASSERT_EQ(secret.exitCode, 0) << secret.err.toStdString();
    const QJsonArray rows = history();
    QJsonObject newest;
    for (const QJsonValue& v : rows)
        if (v.toObject().value("url").toString().contains("#dec="))
            newest = v.toObject();
    ASSERT_FALSE(newest.isEmpty());
    EXPECT_FALSE(newest.value("directUrl").toString().contains("#dec="));
}

TEST_F(WebDavUpload, FastmailMakesItsFolderInAbsoluteFormAndFailsWithoutItsParent) {
    start(true);
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_peer->port());
    ASSERT_EQ(svtool({"defaults", "write", "fastmailFilesHost", host}).exitCode, 0);
    const QString key = add("fastmail",
                            {"webdav_server=shots/", "webdav_username=" + m_peer->user(),
                             "webdav_url=" + m_peer->url("shots")},
                            m_peer->password());
    ToolRun run = upload(key, writeFile("files/f.bin", "fastmail bytes"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << m_peer->logTail().toStdString();
    EXPECT_TRUE(accessLog().contains("MKCOL https://" + host + "/shots/"))
        << accessLog().join('\n').toStdString();
    EXPECT_EQ(readFile(m_peer->dataFolder() + "/shots/f.bin"), QByteArray("fastmail bytes"));
    EXPECT_EQ(history().first().toObject().value("url").toString(), m_peer->url("shots/f.bin"));

    const QString orphan = add("fastmail",
                               {"webdav_server=missing/sub", "webdav_username=" + m_peer->user(),
                                "webdav_url=" + m_peer->url("missing/sub")},
                               m_peer->password());
    ToolRun failed = upload(orphan, writeFile("files/g.bin", "x"));
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_EQ(history().size(), 1);
    const QList<QJsonObject> shown = alerts();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().value("title").toString(), "Unable to upload file to WebDAV Server");
    EXPECT_TRUE(
        shown.last().value("text").toString().startsWith("Failed to upload file to WebDAV Server"))
        << shown.last().value("text").toString().toStdString();
}

TEST_F(WebDavUpload, NextcloudSharesTheFileAndReportsAFailedShare) {
    m_alerts = home() + QStringLiteral("/alerts.jsonl");
    qputenv("SV_ALERT_LOG", QFile::encodeName(m_alerts));
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeNextcloud cloud(server, QStringLiteral("ann"), QStringLiteral("nc pw"));
    const QString key =
        add("nextcloud",
            {"webdav_server=" + server.url("/"), "webdav_username=ann", "webdav_folder=Shots"},
            QStringLiteral("nc pw"));
    ToolRun run = upload(key, writeFile("files/x&permissions=31.png", "\x89PNG\r\n\x1a\nfake"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(cloud.files().size(), 1);
    const QString stored = cloud.files().first(); // as the file-name template made it
    ASSERT_EQ(cloud.shareForms().size(), 1);
    QStringList permissions, paths;
    const auto forms = cloud.shareForms();
    for (const auto& [k, v] : forms.first()) {
        if (k == "permissions")
            permissions << v;
        if (k == "path")
            paths << v;
    }
    EXPECT_EQ(permissions, QStringList{"1"});
    EXPECT_EQ(paths, QStringList{stored});
    EXPECT_TRUE(stored.startsWith("Shots/x")) << stored.toStdString();
    EXPECT_EQ(history().first().toObject().value("url").toString(), cloud.shareLink(stored));

    cloud.answerNext("POST", "/ocs/", 401);
    ToolRun denied = upload(key, writeFile("files/y.png", "\x89PNG\r\n\x1a\nfake"));
    EXPECT_NE(denied.exitCode, 0);
    EXPECT_EQ(history().size(), 1);
    const QList<QJsonObject> shown = alerts();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().value("title").toString(), "Unable to upload file to WebDAV Server");
    EXPECT_TRUE(shown.last().value("text").toString().startsWith(
        "Failed to get share link for Nextcloud: Access Denied"))
        << shown.last().value("text").toString().toStdString();
    EXPECT_TRUE(cloud.problems().isEmpty()) << cloud.problems().join('\n').toStdString();
}

TEST_F(WebDavUpload, TheSecondServerAnswersDeleteWith200AndThatIsASuccess) {
    WebDavServerPeer node;
    const Status s = node.start();
    ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
    const QString key = add("webdav",
                            {"webdav_server=" + node.url(), "webdav_username=" + node.user(),
                             "webdav_url=" + node.url()},
                            node.password());
    const QByteArray bytes = QByteArray(200000, 'n') + "end";
    ToolRun run = upload(key, writeFile("files/f.bin", bytes));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << node.logTail().toStdString();
    EXPECT_EQ(readFile(node.dataFolder() + "/f.bin"), bytes);
    EXPECT_EQ(history().first().toObject().value("url").toString(), node.url("f.bin"));

    ToolRun removed = svtool({"webdav", "delete", "--connection", key, "f.bin"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString() << node.logTail().toStdString();
    // The server writes its log line once the answer has gone out.
    EXPECT_TRUE(waitUntil([&] { return node.logTail().contains("DELETE /f.bin 200"); }))
        << node.logTail().toStdString();
    EXPECT_FALSE(QFileInfo::exists(node.dataFolder() + "/f.bin"));
}

TEST_F(WebDavUpload, APageSavesTheConnectionThatTheUploadThenUses) {
    start();
    const QString form =
        writeFile("form.json", QJsonDocument(QJsonObject{{"server", m_peer->url()},
                                                         {"username", m_peer->user()},
                                                         {"password", m_peer->password()},
                                                         {"url", m_peer->url()}})
                                   .toJson());
    ToolRun page = svtool({"page", "run", "WizardWebdav", "--form", form});
    ASSERT_EQ(page.exitCode, 0) << page.err.toStdString();
    const QString key = page.text();
    ToolRun secret = runProgram("secret-tool", {"lookup", "service", "Skyvessel", "account",
                                                "connection-" + key + "-webdav"});
    EXPECT_EQ(secret.text(), m_peer->password());
    ToolRun run = upload(key, writeFile("files/p.bin", "from the page"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(readFile(m_peer->dataFolder() + "/p.bin"), QByteArray("from the page"));

    const QString partial =
        writeFile("partial.json", R"({"server": "https://nc.example", "username": "ann"})");
    ToolRun refused = svtool({"page", "run", "WizardNextcloud", "--form", partial});
    EXPECT_NE(refused.exitCode, 0);
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_EQ(alerts().last().value("title").toString(), "Required credentials are missing.");
}

} // namespace

// svtool delete for the provider types against their fakes and peers on loopback: what each
// service receives, which records leave the history, the alerts of those that stay, and that
// delete capabilities (Imgur's hash, the HTTP API's link) reach neither the log files nor the
// activity log.

#include "Svtool.h"
#include "fakes/FakeCustomApi.h"
#include "fakes/FakeImageHost.h"
#include "fakes/FakeMultipart.h"
#include "fakes/FakeZoho.h"
#include "fakes/TestCertificate.h"
#include "peers/WebDavPeer.h"
#include "peers/WebDavServerPeer.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QString historyFile() {
    return home() + QStringLiteral("/.local/share/Skyvessel 5/History.sqlite");
}

QString sql(const QString& query) {
    return runProgram(QStringLiteral("sqlite3"), {historyFile(), query}).text();
}

class ProviderDelete : public ::testing::Test {
protected:
    void SetUp() override {
        m_alertLog = home() + "/delete-alerts.jsonl";
        QFile::remove(m_alertLog);
    }

    ToolRun tool(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SV_ALERT_LOG", m_alertLog);
        return runProcess(programPath("svtool"), args, {}, false, env);
    }
    QString add(const QStringList& args) {
        ToolRun run = svtool(QStringList{"connections", "add"} + args);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.text();
    }
    void setDefault(const QString& key, const QString& value) {
        ASSERT_EQ(svtool({"defaults", "write", key, value}).exitCode, 0);
    }
    // Uploads one file and answers its history identifier.
    QString upload(const QString& key, const QString& path) {
        ToolRun run = tool({"upload", "--connection", key, path});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return sql(QStringLiteral("select identifier from Upload order by date desc limit 1"));
    }
    ToolRun remove(const QString& id) { return tool({"delete", id}); }
    bool kept(const QString& id) {
        return sql(QStringLiteral("select count(*) from Upload where identifier = '%1'").arg(id)) ==
               QLatin1String("1");
    }
    QList<QJsonObject> alerts() const { return jsonLines(m_alertLog); }
    QString png(const QString& name) {
        return writeFile("files/" + name, readFile(sourceDir() + "/tests/data/t.png"));
    }
    // How often `text` occurs in the log files and the activity log, as grep -c counts it.
    QString occurrences(const QString& text) {
        return runProgram(QStringLiteral("sh"),
                          {QStringLiteral("-c"),
                           QStringLiteral("cat \"$1\"/* \"$2\" | grep -c -F -- \"$3\""),
                           QStringLiteral("sh"), paths::logFolder(),
                           home() + QStringLiteral("/.local/share/Skyvessel 5/activitylog.data"),
                           text})
            .text();
    }

    QString m_alertLog;
};

} // namespace

TEST_F(ProviderDelete, AnImgurImageGoesByItsHashAndTheHashIsNamedNowhere) {
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeImageHost fake(server, FakeImageHost::Kind::Imgur, "client-1");
    setDefault("hostImgurApi", server.baseUrl());
    setDefault("imgurClientId", "client-1");
    setDefault("imgurClientSecret", "secret-1");
    const QString key = add({"imgur", "--name", "Imgur", "--secret", fake.imgurAccessToken(),
                             "--refresh-secret", "imgur-refresh-1"});
    const QString first = upload(key, png("one.png"));
    const QString second = upload(key, png("two.png"));
    const QString firstHash = QStringLiteral("dh-im1"), secondHash = QStringLiteral("dh-im2");
    ASSERT_TRUE(svtool({"history", "payload", "--last"}).out.contains(secondHash.toUtf8()));

    ToolRun run = remove(first);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(fake.deletions(), QStringList{firstHash});
    EXPECT_FALSE(kept(first));

    fake.answerNextDelete(FakeHttpResponse::json(500, R"({"success":false,"status":500})"));
    run = remove(second);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(kept(second));
    EXPECT_EQ(fake.deletions(), (QStringList{firstHash, secondHash}));
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_TRUE(alerts().last().value("text").toString().startsWith(
        "The shared file could not be deleted from Imgur: "));
    const ToolRun activity = svtool({"activity", "list", "--json"});
    EXPECT_TRUE(activity.out.contains("Failed to delete two.png from Imgur"))
        << activity.out.toStdString();
    for (const QString& hash : {firstHash, secondHash})
        EXPECT_EQ(occurrences(hash), QStringLiteral("0")) << hash.toStdString();
    // The logs and the activity log were searched: they name the file.
    EXPECT_NE(occurrences(QStringLiteral("two.png")), QStringLiteral("0"));
}

TEST_F(ProviderDelete, TheApiSendsTheFormWithTheRawPathAndKeepsWhatItRefuses) {
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeCustomApi fake(server);
    fake.answer(FakeCustomApi::Answer::Text, "https://api.test/abc/def.png");
    const auto api = [&](const QString& name, const QString& deleteBody) {
        return add({"api",
                    "--name",
                    name,
                    "--field",
                    "requestUrl=" + server.url("/up"),
                    "--field",
                    "requestMethod=POST",
                    "--field",
                    "requestContentType=multipart/form-data",
                    "--field",
                    "requestFormField=file",
                    "--field",
                    "responseUrl=%raw%",
                    "--field",
                    "deleteUrl=" + server.url("/files/del-77"),
                    "--field",
                    "deleteMethod=DELETE",
                    "--field",
                    "deleteBody=" + deleteBody,
                    "--field",
                    "fileTypes=All"});
    };
    const QString key = api("API", R"({"file":"%raw.url.path%","mode":"x"})");
    const QString first = upload(key, png("a.png"));
    ToolRun run = remove(first);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(kept(first));
    ASSERT_EQ(fake.deletions().size(), 1);
    const FakeHttpRequest sent = fake.deletions().first();
    EXPECT_EQ(sent.method + " " + sent.path, QByteArray("DELETE /files/del-77"));
    const QByteArray type = sent.header("Content-Type").value_or(QByteArray());
    const QByteArray boundary = type.mid(type.indexOf("boundary=") + 9);
    EXPECT_TRUE(boundary.startsWith("Boundary-")) << type.toStdString();
    EXPECT_EQ(boundary.mid(9), boundary.mid(9).toUpper());
    const auto form = FakeCustomApi::formOf(sent);
    ASSERT_TRUE(form);
    QStringList fields;
    for (const FakeMultipartPart& p : *form)
        fields << QString::fromUtf8(p.name + "=" + p.body);
    EXPECT_EQ(fields, (QStringList{"file=abc/def.png", "mode=x"}));

    // A 404: the record stays and the alert ends with the body.
    fake.answerMethod("DELETE", 404, "no such upload");
    const QString second = upload(key, png("b.png"));
    run = remove(second);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(kept(second));
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_TRUE(alerts().last().value("text").toString().endsWith(", no such upload"))
        << alerts().last().value("text").toString().toStdString();
    EXPECT_EQ(occurrences(QStringLiteral("del-77")), QStringLiteral("0"));
    EXPECT_NE(occurrences(QStringLiteral("Deleting b.png from custom API")), QStringLiteral("0"));

    // A delete body that is no JSON: its alert, and nothing sent.
    const QString broken = api("API 2", "file=x");
    const QString third = upload(broken, png("c.png"));
    const qsizetype before = fake.deletions().size();
    run = remove(third);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(kept(third));
    EXPECT_EQ(fake.deletions().size(), before);
    EXPECT_TRUE(alerts().last().value("text").toString().startsWith(
        "The delete body JSON could not be parsed: "))
        << alerts().last().value("text").toString().toStdString();
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();
}

TEST_F(ProviderDelete, AnExpiredZohoTokenIsRenewedOnceAndStoredForTheNextDeletion) {
    FakeHttpServer server;
    const auto cert = makeSelfSignedCertificate(home() + "/zoho-tls");
    ASSERT_TRUE(cert);
    ASSERT_TRUE(server.startTls(cert->certificatePath, cert->keyPath));
    qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
    FakeZoho fake(server, "1000.CLIENT", "zoho-secret");
    setDefault("zohoAllowedOrigins", server.baseUrl());
    setDefault("zohoClientId", "1000.CLIENT");
    setDefault("zohoClientSecret", "zoho-secret");
    const auto zoho = [&](const QString& name, const QString& expiry) {
        return add({"zoho", "--name", name, "--field", "zoho_domain=" + server.baseUrl(), "--field",
                    "zoho_apiDomain=" + server.baseUrl(), "--field", "zoho_expiry=" + expiry,
                    "--secret", fake.accessToken(), "--refresh-secret", fake.refreshToken()});
    };
    // Two uploads through a connection whose token is current, then both records moved to one
    // whose token has expired.
    const QString current = zoho("Current", "2100-01-01T00:00:00Z");
    const QString expired = zoho("Expired", "2000-01-01T00:00:00Z");
    const QString first = upload(current, png("z1.png"));
    const QString second = upload(current, png("z2.png"));
    ASSERT_EQ(sql(QStringLiteral("update Upload set connectionKey = '%1'; select changes()")
                      .arg(expired)),
              QStringLiteral("2"));
    server.clearRequests();

    ToolRun run = remove(first);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList lines;
    for (const FakeHttpRequest& r : server.requests())
        lines << QString::fromLatin1(r.method + " " + r.path);
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.first(), "POST /oauth/v2/token");
    EXPECT_TRUE(lines.last().startsWith("PATCH /workdrive/api/v1/files/"));

    server.clearRequests();
    run = remove(second);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, QByteArray("PATCH"));
    EXPECT_EQ(runProcess("secret-tool", {"lookup", "service", "Skyvessel", "account",
                                         "connection-" + expired + "-zoho"})
                  .text(),
              fake.accessToken());
    EXPECT_NE(fake.accessToken(), QStringLiteral("zoho-access-0"));
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join('\n').toStdString();
    qunsetenv("SV_EXTRA_CA_BUNDLE");
}

TEST_F(ProviderDelete, WebDavUploadsToApacheAndWebdavServerAreDeletedAndLeaveTheHistory) {
    WebDavPeer apache;
    ASSERT_TRUE(apache.start().ok());
    WebDavServerPeer node;
    ASSERT_TRUE(node.start().ok());
    struct Server {
        QString base, user, password;
    };
    for (const Server& s : {Server{apache.url(), apache.user(), apache.password()},
                            Server{node.url(), node.user(), node.password()}}) {
        const QString key = add({"webdav", "--name", "Dav", "--field", "webdav_server=" + s.base,
                                 "--field", "webdav_username=" + s.user, "--field",
                                 "webdav_url=" + s.base, "--secret", s.password});
        const QString id = upload(key, png("dav.png"));
        const QString url =
            sql(QStringLiteral("select url from Upload where identifier = '%1'").arg(id));
        const QStringList fetch{"--silent",
                                "--output",
                                "/dev/null",
                                "--write-out",
                                "%{http_code}",
                                "--user",
                                s.user + ':' + s.password,
                                url};
        EXPECT_EQ(runProgram("curl", fetch).text(), "200") << url.toStdString();
        ToolRun run = remove(id);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(runProgram("curl", fetch).text(), "404") << url.toStdString();
        EXPECT_FALSE(kept(id));
    }
}

TEST_F(ProviderDelete, AnOlderDriveRecordAndAnIcloudRecordOutsideDocumentsStay) {
    ASSERT_EQ(svtool({"history", "generate", "--rows", "3", "--seed", "7"}).exitCode, 0);
    const QStringList ids =
        sql(QStringLiteral("select identifier from Upload order by id")).split('\n');
    ASSERT_EQ(ids.size(), 3);
    const QString drive = add({"drive", "--name", "Old Drive"});
    ASSERT_EQ(sql(QStringLiteral("update Upload set uploadType = 'drive', connectionKey = '%1' "
                                 "where identifier = '%2'; select changes()")
                      .arg(drive, ids[0])),
              "1");
    // The older record names no file of the drive: nothing is asked of the service, and the
    // alert says why (its first answer, which the headless run gives, deletes the record only).
    const QString name = sql(
        QStringLiteral("select originalFilename from Upload where identifier = '%1'").arg(ids[0]));
    ToolRun run = remove(ids[0]);
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_EQ(alerts().last().value("title").toString(), name + " cannot be deleted");
    EXPECT_TRUE(
        alerts().last().value("text").toString().contains("names no file of its connection"))
        << alerts().last().value("text").toString().toStdString();

    const QString folder = home() + "/icloud";
    ASSERT_TRUE(QDir().mkpath(folder + "/Documents"));
    const QString victim = writeFile("victim.txt", "keep");
    setDefault("icloudDriveFolder", folder);
    const QString icloud = add({"icloud", "--name", "iCloud"});
    const auto point = [&](const QString& id, const QString& path) {
        ASSERT_EQ(sql(QStringLiteral("update Upload set uploadType = 'icloud', connectionKey = "
                                     "'%1', uploadedTo = '%2', landingPageFolder = '' where "
                                     "identifier = '%3'; select changes()")
                          .arg(icloud, path, id)),
                  "1");
    };
    point(ids[1], folder + "/Documents/../../victim.txt");
    run = remove(ids[1]);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(kept(ids[1]));
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_EQ(alerts().last().value("title").toString(),
              "The file to be deleted is not in your iCloud Drive.");

    point(ids[2], folder + "/Documents/gone.png");
    run = remove(ids[2]);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(kept(ids[2]));
}

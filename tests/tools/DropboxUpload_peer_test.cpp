// svtool dropbox accounts and svtool upload to Dropbox connections against the fake, each svtool
// run a new process (the accounts come back from the session keyring every time): the pieces of
// the session, the recorded link and remote path, the existing link after a 409 made direct, a
// signed-out account, an expired token renewed and stored, and a name outside ASCII.

#include "Svtool.h"
#include "fakes/FakeDropbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class DropboxUpload : public ::testing::Test {
protected:
    void SetUp() override {
        m_alertLog = home() + "/dropbox-alerts.jsonl";
        QFile::remove(m_alertLog);
        ASSERT_TRUE(m_server.start());
        for (const char* key : {"hostDropboxApi", "hostDropboxContent"})
            setDefault(key, m_server.baseUrl());
        setDefault("dropboxAppKey", "dbx-app-key");
    }
    void TearDown() override { svtool({"dropbox", "accounts", "remove", m_uid}); }

    void setDefault(const QString& key, const QString& value) {
        ASSERT_EQ(svtool({"defaults", "write", key, value}).exitCode, 0);
    }
    void addAccount() {
        const ToolRun run =
            svtool({"dropbox", "accounts", "add", m_uid, "--token", "-", "--refresh", "-",
                    "--expires-in", "14400"},
                   (m_fake.accessToken() + "\n" + m_fake.refreshToken() + "\n").toUtf8());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    QString connection(bool directLink = false) {
        const ToolRun run =
            svtool({"connections", "add", "dropbox", "--name", "Dropbox", "--field",
                    "dropbox_uid=" + m_uid, "--bool",
                    QStringLiteral("dropbox_directlink=%1").arg(directLink ? "true" : "false")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.text();
    }
    ToolRun upload(const QString& key, const QString& file) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SV_ALERT_LOG", m_alertLog);
        return runProcess(programPath("svtool"), {"upload", "--connection", key, file}, {}, false,
                          env);
    }
    QJsonArray history() {
        return QJsonDocument::fromJson(svtool({"history", "list", "--json"}).out).array();
    }
    static QString lookup(const QString& account) {
        return runProcess("secret-tool", {"lookup", "service", "Skyvessel", "account", account})
            .text();
    }
    static QString sizedFile(const QString& name, qint64 size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char((i * 31 + i / 4096) & 0xff);
        return writeFile("dropbox/" + name, bytes);
    }

    // The session keyring is shared by test programs running at the same time: an id of its own.
    QString m_uid = "dbid:svtool-" + QUuid::createUuid().toString(QUuid::Id128);
    FakeHttpServer m_server;
    FakeDropbox m_fake{m_server, "dbx-app-key", m_uid};
    QString m_alertLog;
};

} // namespace

TEST_F(DropboxUpload, AnAddedAccountUploadsInPiecesAndTheRowKeepsThePathAndTheLink) {
    addAccount();
    const ToolRun listed = svtool({"dropbox", "accounts", "list"});
    EXPECT_TRUE(listed.text().split('\n').contains(m_uid)) << listed.text().toStdString();
    EXPECT_FALSE(listed.out.contains(m_fake.accessToken().toUtf8()));
    EXPECT_EQ(lookup("dropbox-" + m_uid + "-refresh"), m_fake.refreshToken());
    const QString key = connection();

    ToolRun run = upload(key, sizedFile("big.bin", 12000000));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString()
                               << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(m_fake.pieces(),
              (QStringList{"start 5000000", "append 5000000", "append 2000000", "finish 0"}));
    const QJsonObject row = history().first().toObject();
    EXPECT_EQ(row.value("url").toString(), m_fake.linkFor("/big.bin"));
    EXPECT_EQ(row.value("uploadedTo").toString(), "/big.bin");
    const QByteArray payload = svtool({"history", "payload", "--last"}).out;
    EXPECT_TRUE(payload.contains(m_uid.toUtf8())) << "no account id in the payload";
    EXPECT_EQ(
        m_fake.files().value("/big.bin").sha256,
        QCryptographicHash::hash(readFile(home() + "/dropbox/big.bin"), QCryptographicHash::Sha256)
            .toHex());

    const qsizetype before = m_fake.pieces().size();
    run = upload(key, sizedFile("one-more.bin", 5000001));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(m_fake.pieces().mid(before), (QStringList{"start 5000000", "append 1", "finish 0"}));
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
}

TEST_F(DropboxUpload, AnExistingLinkIsTakenAndMadeDirect) {
    addAccount();
    m_fake.addExistingLink("/shared.txt", "https://www.dropbox.com/s/old/shared.txt?dl=0");
    const ToolRun run = upload(connection(true), writeFile("dropbox/shared.txt", "shared"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(m_fake.steps().mid(m_fake.steps().size() - 2), (QStringList{"link", "list"}));
    EXPECT_EQ(history().first().toObject().value("url").toString(),
              "https://www.dropbox.com/s/old/shared.txt?raw=1");
}

TEST_F(DropboxUpload, ARemovedAccountEndsTheUploadBeforeAnythingIsSent) {
    addAccount();
    const QString key = connection();
    const int before = int(history().size());
    const ToolRun removed = svtool({"dropbox", "accounts", "remove", m_uid});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_TRUE(lookup("dropbox-" + m_uid).isEmpty());
    EXPECT_TRUE(lookup("dropbox-" + m_uid + "-refresh").isEmpty());
    EXPECT_FALSE(svtool({"dropbox", "accounts", "list"}).text().contains(m_uid));

    const ToolRun run = upload(key, writeFile("dropbox/after.txt", "after"));
    EXPECT_NE(run.exitCode, 0);
    const QList<QJsonObject> alerts = jsonLines(m_alertLog);
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_EQ(alerts.last().value("title").toString(),
              "The internal Dropbox session does no longer exist");
    EXPECT_EQ(alerts.last().value("text").toString(),
              "Please make sure you are still logged in to Dropbox in the Skyvessel connection "
              "preferences.");
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_EQ(history().size(), before);
}

TEST_F(DropboxUpload, AnExpiredTokenIsRenewedAndANameOutsideAsciiIsKept) {
    addAccount();
    m_fake.expireAccessToken();
    const ToolRun run = upload(
        connection(), writeFile("dropbox/café ü.png", readFile(sourceDir() + "/tests/data/t.png")));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString()
                               << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(m_fake.refreshes(), 1);
    EXPECT_TRUE(lookup("dropbox-" + m_uid).contains(m_fake.accessToken()))
        << "the renewed token is stored";
    // The name as the upload prepared it (a space becomes "-"), its letters outside ASCII kept.
    EXPECT_TRUE(m_fake.files().contains("/café-ü.png"))
        << m_fake.files().keys().join(", ").toStdString();
    for (const QByteArray& arg : m_fake.apiArgs())
        EXPECT_TRUE(std::all_of(arg.begin(), arg.end(), [](char c) { return uchar(c) < 0x80; }))
            << arg.toStdString();
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(history().first().toObject().value("uploadedTo").toString(), "/café-ü.png");
}

// svtool page run and page state against real servers as a user drives them from a shell: the
// S3 page against s3rver (which checks signatures) and the WebDAV page against Apache mod_dav.
// A record and its keyring item are stored only after a successful test; a wrong secret, a
// cancelled test or a wrong password on an edit leave store and keyring as they were.

#include "Svtool.h"
#include "peers/S3Peer.h"
#include "peers/WebDavPeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QString form(const QString& name, const QJsonObject& fields) {
    return writeFile(name, QJsonDocument(fields).toJson());
}

// What the store and the keyring hold now.
struct Snapshot {
    QByteArray connections;
    QByteArray secrets;
    bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot() {
    return {svtool({"connections", "list", "--json"}).out,
            runProgram("secret-tool", {"search", "--all", "service", "Skyvessel"}).out};
}

QString lookup(const QString& account) {
    return runProgram("secret-tool", {"lookup", "service", "Skyvessel", "account", account}).text();
}

class PageRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_alerts = home() + QStringLiteral("/alerts.jsonl");
        qputenv("SV_ALERT_LOG", QFile::encodeName(m_alerts));
    }
    void TearDown() override { qunsetenv("SV_ALERT_LOG"); }
    QString m_alerts;
};

TEST_F(PageRun, TheS3PageStoresOnlyWhatATestProvedAndLeavesAllElseAlone) {
    S3Peer peer;
    const Status started = peer.start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    const QString host = QStringLiteral("127.0.0.1:%1").arg(peer.port());
    ASSERT_EQ(svtool({"defaults", "write", "hostS3Global", host}).exitCode, 0);
    QJsonObject fields{{"bucket", peer.bucket()},
                       {"accessKey", peer.accessKey()},
                       {"secretKey", peer.secretKey()},
                       {"pathStyle", true},
                       {"ssl", false}};
    const QString good = form("s3.json", fields);
    fields.insert("secretKey", "not the secret");
    const QString wrong = form("wrong.json", fields);

    ToolRun run = svtool({"page", "run", "WizardS3", "--form", good});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString key = run.text();
    ASSERT_EQ(key.size(), 36) << key.toStdString();
    EXPECT_EQ(svtool({"connections", "get", key, "s3_region"}).text(), host);
    EXPECT_EQ(lookup("connection-" + key + "-s3"), peer.secretKey());

    const Snapshot before = snapshot();
    ToolRun refused = svtool({"page", "run", "WizardS3", "--form", wrong});
    EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("Failed to connect")) << refused.err.toStdString();
    EXPECT_EQ(snapshot(), before);

    ToolRun edit = svtool({"page", "run", "WizardS3", "--form", wrong, "--edit", key});
    EXPECT_EQ(edit.exitCode, 1) << edit.err.toStdString();
    EXPECT_EQ(lookup("connection-" + key + "-s3"), peer.secretKey());
    EXPECT_EQ(snapshot(), before);

    ToolRun cancelled =
        svtool({"page", "run", "WizardS3", "--form", good, "--cancel-after-progress"});
    EXPECT_NE(cancelled.exitCode, 0);
    EXPECT_EQ(snapshot(), before);

    // The state of an edit: the stored values, the secret masked; --save shows the record and the
    // staged account without storing either.
    ToolRun state =
        svtool({"page", "state", "WizardS3", "--edit", key, "--form", wrong, "--save", "--json"});
    ASSERT_EQ(state.exitCode, 0) << state.err.toStdString();
    const QJsonObject shown = QJsonDocument::fromJson(state.out).object();
    EXPECT_EQ(shown["controls"]["secretKey"].toString(), "********");
    EXPECT_EQ(shown["controls"]["region"].toInt(), 0);
    EXPECT_EQ(shown["controls"]["regionNames"].toArray().size(), 28);
    EXPECT_EQ(shown["record"]["key"].toString(), key);
    EXPECT_EQ(shown["staged"].toArray().first()["account"].toString(), "connection-" + key + "-s3");
    EXPECT_FALSE(state.out.contains("not the secret"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PageRun, TheWebDavPageStoresRecordAndPasswordOnlyWithTheRightPassword) {
    WebDavPeer peer;
    const Status started = peer.start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
    QJsonObject fields{{"server", peer.url()},
                       {"username", peer.user()},
                       {"password", "wrong"},
                       {"url", peer.url()}};
    const QString wrong = form("wrong.json", fields);
    fields.insert("password", peer.password());
    const QString good = form("dav.json", fields);

    const Snapshot empty = snapshot();
    ToolRun refused = svtool({"page", "run", "WizardWebdav", "--form", wrong});
    EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
    EXPECT_EQ(snapshot(), empty);

    ToolRun run = svtool({"page", "run", "WizardWebdav", "--form", good});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString key = run.text();
    EXPECT_EQ(lookup("connection-" + key + "-webdav"), peer.password());
    EXPECT_EQ(svtool({"connections", "get", key, "webdav_server"}).text(), peer.url());

    const Snapshot before = snapshot();
    ToolRun edit = svtool({"page", "run", "WizardWebdav", "--form", wrong, "--edit", key});
    EXPECT_EQ(edit.exitCode, 1) << edit.err.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(lookup("connection-" + key + "-webdav"), peer.password());

    // A form the page cannot take: exit 3.
    EXPECT_EQ(
        svtool({"page", "run", "WizardWebdav", "--form", form("odd.json", {{"colour", "red"}})})
            .exitCode,
        3);
    const QString partial = form("partial.json", {{"server", peer.url()}, {"username", "ann"}});
    EXPECT_EQ(svtool({"page", "run", "WizardNextcloud", "--form", partial}).exitCode, 3);
    EXPECT_EQ(jsonLines(m_alerts).last().value("title").toString(),
              "Required credentials are missing.");
}

} // namespace

// Uploads to OneDrive, Dropbox and Google Drive deleted again against their fakes, each svtool run
// a new process: the history window's "Delete from Server" and an automatic-deletion pass send the
// service's delete for the uploaded item with the current access token and the record leaves the
// history; a refused token is renewed once and the delete sent again; a file the service no
// longer has counts as deleted; a server failure keeps the record and shows the service's words.

#include "Svtool.h"
#include "fakes/FakeDropbox.h"
#include "fakes/FakeGoogleDrive.h"
#include "fakes/FakeMicrosoft.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace sv::test;

namespace {

void setDefault(const QString& key, const QString& value) {
    ASSERT_EQ(svtool({"defaults", "write", key, value}).exitCode, 0);
}

QString added(const QStringList& args) {
    ToolRun run = svtool(QStringList{"connections", "add"} + args);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return run.text();
}

// One service: its fake, how a connection is made, and how its delete request looks.
struct Drive {
    virtual ~Drive() = default;
    virtual FakeService& fake() = 0;
    virtual QString connect(FakeHttpServer& server) = 0;
    // The items the service holds, as its delete request names them.
    virtual QStringList items() const = 0;
    virtual QString deletedTarget(const FakeHttpRequest& delete_) const = 0;
    virtual bool isDelete(const FakeHttpRequest& r) const = 0;
    virtual QString accessToken() const = 0;
    // Makes the next delete meet a refused token; the steps the deletion then takes.
    virtual QStringList refuseTheToken() = 0;
    // The steps of a deletion the service answers at once.
    virtual QStringList plainSteps() const = 0;
    // The service's answer for an item it does not have.
    virtual FakeHttpResponse notFound() const = 0;
    // A server failure in the service's own form, with the words the user is shown.
    virtual FakeHttpResponse failure() const = 0;
    virtual QString failureWords() const = 0;
    virtual QString word() const = 0;
};

struct OneDrive final : Drive {
    std::unique_ptr<FakeMicrosoft> ms;
    FakeService& fake() override { return *ms; }
    QString connect(FakeHttpServer& server) override {
        ms = std::make_unique<FakeMicrosoft>(server, "ms-client");
        for (const char* key : {"hostMicrosoftLogin", "hostMicrosoftGraph"})
            setDefault(key, server.baseUrl());
        setDefault("onedriveClientId", "ms-client");
        return added({"onedrive", "--name", "OneDrive", "--secret", ms->accessToken(),
                      "--refresh-secret", ms->refreshToken()});
    }
    QStringList items() const override { return ms->files().keys(); }
    bool isDelete(const FakeHttpRequest& r) const override { return r.method == "DELETE"; }
    QString deletedTarget(const FakeHttpRequest& r) const override {
        return QString::fromUtf8(r.path).section('/', -1);
    }
    QString accessToken() const override { return ms->accessToken(); }
    // OneDrive refreshes before every deletion; a 401 after that refreshes once more.
    QStringList refuseTheToken() override {
        ms->inject("delete", FakeHttpResponse::json(
                                 401, R"({"error":{"code":"InvalidAuthenticationToken"}})"));
        return {"token", "delete", "token", "delete"};
    }
    QStringList plainSteps() const override { return {"token", "delete"}; }
    FakeHttpResponse notFound() const override {
        return FakeHttpResponse::json(
            404, R"({"error":{"code":"itemNotFound","message":"Item not found"}})");
    }
    FakeHttpResponse failure() const override {
        return FakeHttpResponse::json(
            500, R"({"error":{"code":"generalException","message":"The drive is being moved."}})");
    }
    QString failureWords() const override { return "The drive is being moved."; }
    QString word() const override { return "OneDrive"; }
};

struct Dropbox final : Drive {
    QString uid = "dbid:delete-" + QUuid::createUuid().toString(QUuid::Id128);
    std::unique_ptr<FakeDropbox> dbx;
    ~Dropbox() override { svtool({"dropbox", "accounts", "remove", uid}); }
    FakeService& fake() override { return *dbx; }
    QString connect(FakeHttpServer& server) override {
        dbx = std::make_unique<FakeDropbox>(server, "dbx-app-key", uid);
        for (const char* key : {"hostDropboxApi", "hostDropboxContent"})
            setDefault(key, server.baseUrl());
        setDefault("dropboxAppKey", "dbx-app-key");
        const ToolRun run =
            svtool({"dropbox", "accounts", "add", uid, "--token", "-", "--refresh", "-",
                    "--expires-in", "14400"},
                   (dbx->accessToken() + "\n" + dbx->refreshToken() + "\n").toUtf8());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return added({"dropbox", "--name", "Dropbox", "--field", "dropbox_uid=" + uid});
    }
    QStringList items() const override { return dbx->files().keys(); }
    bool isDelete(const FakeHttpRequest& r) const override {
        return r.path == "/2/files/delete_v2";
    }
    QString deletedTarget(const FakeHttpRequest& r) const override {
        return QJsonDocument::fromJson(r.body).object().value("path").toString();
    }
    QString accessToken() const override { return dbx->accessToken(); }
    QStringList refuseTheToken() override {
        dbx->expireAccessToken();
        return {"delete", "token", "delete"};
    }
    QStringList plainSteps() const override { return {"delete"}; }
    FakeHttpResponse notFound() const override {
        return FakeHttpResponse::json(
            409,
            R"({"error_summary":"path_lookup/not_found/..","error":{".tag":"path_lookup","path_lookup":{".tag":"not_found"}}})");
    }
    FakeHttpResponse failure() const override {
        return FakeHttpResponse::json(
            500,
            R"({"error_summary":"internal_error/..","user_message":{"text":"Dropbox is resting.","locale":"en"}})");
    }
    QString failureWords() const override { return "Dropbox is resting."; }
    QString word() const override { return "Dropbox"; }
};

struct GoogleDrive final : Drive {
    std::unique_ptr<FakeGoogleDrive> g;
    FakeService& fake() override { return *g; }
    QString connect(FakeHttpServer& server) override {
        g = std::make_unique<FakeGoogleDrive>(server);
        for (const char* key : {"hostGoogleOAuth", "hostGoogleDriveApi", "hostGoogleDriveUpload",
                                "hostGoogleAccounts"})
            setDefault(key, server.baseUrl());
        setDefault("googleDriveClientId", "g-client");
        return added({"drive2", "--name", "Google Drive", "--secret", g->accessToken(),
                      "--refresh-secret", g->refreshToken()});
    }
    QStringList items() const override { return g->files().keys(); }
    bool isDelete(const FakeHttpRequest& r) const override { return r.method == "DELETE"; }
    QString deletedTarget(const FakeHttpRequest& r) const override {
        return QString::fromUtf8(r.path).section('/', -1);
    }
    QString accessToken() const override { return g->accessToken(); }
    QStringList refuseTheToken() override {
        g->expireAccessToken();
        return {"delete", "token", "delete"};
    }
    QStringList plainSteps() const override { return {"delete"}; }
    FakeHttpResponse notFound() const override {
        return FakeHttpResponse::json(
            404, R"({"error":{"code":404,"message":"File not found: x.","errors":[]}})");
    }
    FakeHttpResponse failure() const override {
        return FakeHttpResponse::json(
            500, R"({"error":{"code":500,"message":"Backend Error","errors":[]}})");
    }
    QString failureWords() const override { return "Backend Error"; }
    QString word() const override { return "Google Drive"; }
};

struct Case {
    const char* name;
    std::function<std::unique_ptr<Drive>()> make;
};

class AccountDriveDeletion : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        m_alertLog = home() + "/account-drive-alerts.jsonl";
        QFile::remove(m_alertLog);
        ASSERT_TRUE(m_server.start());
        m_drive = GetParam().make();
        m_key = m_drive->connect(m_server);
        ASSERT_FALSE(m_key.isEmpty());
    }
    void TearDown() override { m_drive.reset(); }

    ToolRun run(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SV_ALERT_LOG", m_alertLog);
        return runProcess(programPath("svtool"), args, {}, false, env);
    }
    // Uploads a file; the record's identifier and the item its deletion must name.
    std::pair<QString, QString> upload(const QString& name) {
        const QString path = writeFile("account-drives/" + name, "\x89PNG not really");
        const QStringList before = m_drive->items();
        const ToolRun up = run({"upload", "--connection", m_key, path});
        EXPECT_EQ(up.exitCode, 0) << up.err.toStdString()
                                  << m_drive->fake().problems().join("; ").toStdString();
        QStringList added = m_drive->items();
        for (const QString& item : before)
            added.removeAll(item);
        EXPECT_EQ(added.size(), 1) << added.join(", ").toStdString();
        const QJsonArray rows = history();
        const QString id =
            rows.isEmpty() ? QString() : rows.at(0).toObject().value("identifier").toString();
        return {id, added.value(0)};
    }
    QJsonArray history() {
        return QJsonDocument::fromJson(svtool({"history", "list", "--json"}).out).array();
    }
    bool inHistory(const QString& id) {
        for (const QJsonValue& v : history())
            if (v.toObject().value("identifier").toString() == id)
                return true;
        return false;
    }
    QList<FakeHttpRequest> deletes() const {
        QList<FakeHttpRequest> out;
        for (const FakeHttpRequest& r : m_server.requests())
            if (m_drive->isDelete(r))
                out << r;
        return out;
    }
    QString bearerOf(const FakeHttpRequest& r) const {
        return QString::fromUtf8(r.header("Authorization").value_or(QByteArray())).mid(7);
    }
    QList<QJsonObject> alerts() const { return jsonLines(m_alertLog); }

    FakeHttpServer m_server;
    std::unique_ptr<Drive> m_drive;
    QString m_key;
    QString m_alertLog;
};

} // namespace

TEST_P(AccountDriveDeletion, TheHistorysDeleteAndAnAutomaticPassSendTheDeleteAndDropTheRecord) {
    const auto [first, firstTarget] = upload("first.png");
    m_drive->fake().clearSteps();
    m_server.clearRequests();
    ToolRun removed = run({"history", "delete-server", first});
    EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString() << removed.out.toStdString();
    EXPECT_EQ(m_drive->fake().steps(), m_drive->plainSteps());
    ASSERT_EQ(deletes().size(), 1);
    EXPECT_EQ(m_drive->deletedTarget(deletes().first()), firstTarget);
    EXPECT_EQ(bearerOf(deletes().first()), m_drive->accessToken());
    EXPECT_FALSE(inHistory(first));
    EXPECT_TRUE(alerts().isEmpty());

    const auto [second, secondTarget] = upload("second.png");
    ASSERT_EQ(svtool({"autodelete", "schedule", second, "--type", "2", "--days", "1"}).exitCode, 0);
    m_server.clearRequests();
    const QString later = QDateTime::currentDateTimeUtc().addDays(2).toString(Qt::ISODate);
    ToolRun pass = run({"autodelete", "run", "--at", later, "--json"});
    EXPECT_EQ(pass.exitCode, 0) << pass.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(pass.out).object().value("deletedFromServer").toInt(), 1);
    ASSERT_EQ(deletes().size(), 1);
    EXPECT_EQ(m_drive->deletedTarget(deletes().first()), secondTarget);
    EXPECT_EQ(bearerOf(deletes().first()), m_drive->accessToken());
    EXPECT_FALSE(inHistory(second));
    EXPECT_TRUE(m_drive->fake().problems().isEmpty())
        << m_drive->fake().problems().join("; ").toStdString();
}

TEST_P(AccountDriveDeletion, ARefusedTokenIsRenewedOnceAGoneFileCountsAndAFailureKeepsTheRecord) {
    // A refused token: one renewal, the delete sent again with the new token.
    const auto [id, target] = upload("renewed.png");
    m_drive->fake().clearSteps();
    m_server.clearRequests();
    const QStringList expected = m_drive->refuseTheToken();
    ToolRun removed = run({"history", "delete-server", id});
    EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(m_drive->fake().steps(), expected);
    ASSERT_EQ(deletes().size(), 2);
    EXPECT_EQ(m_drive->deletedTarget(deletes().last()), target);
    EXPECT_EQ(bearerOf(deletes().last()), m_drive->accessToken());
    EXPECT_FALSE(inHistory(id));

    // The service no longer has the item (removed in its web interface): the record goes, and
    // the user is not told of a failure.
    const auto [gone, goneTarget] = upload("gone.png");
    m_drive->fake().inject("delete", m_drive->notFound());
    m_server.clearRequests();
    ToolRun answered = run({"history", "delete-server", gone});
    EXPECT_EQ(answered.exitCode, 0) << answered.err.toStdString();
    ASSERT_EQ(deletes().size(), 1);
    EXPECT_EQ(m_drive->deletedTarget(deletes().first()), goneTarget);
    EXPECT_FALSE(inHistory(gone));
    EXPECT_TRUE(alerts().isEmpty());

    // A server failure: the record stays, and the deletion of the one record (the history's
    // selection tells no one; svtool delete, like the popover's, does) gives the service's words.
    const auto [failing, failingTarget] = upload("failing.png");
    m_drive->fake().inject("delete", m_drive->failure());
    m_server.clearRequests();
    ToolRun failed = run({"delete", failing});
    EXPECT_NE(failed.exitCode, 0) << failed.err.toStdString();
    ASSERT_EQ(deletes().size(), 1);
    EXPECT_EQ(m_drive->deletedTarget(deletes().first()), failingTarget);
    EXPECT_TRUE(inHistory(failing));
    const QString told = QStringLiteral("The shared file could not be deleted from %1: %2")
                             .arg(m_drive->word(), m_drive->failureWords());
    EXPECT_TRUE(failed.err.contains(told.toUtf8())) << failed.err.toStdString();
    const QList<QJsonObject> shown = alerts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.last().value("title").toString(), "An error occurred!");
    EXPECT_EQ(shown.last().value("text").toString(), told);
}

INSTANTIATE_TEST_SUITE_P(
    Services, AccountDriveDeletion,
    ::testing::Values(Case{"OneDrive", [] { return std::unique_ptr<Drive>(new OneDrive); }},
                      Case{"Dropbox", [] { return std::unique_ptr<Drive>(new Dropbox); }},
                      Case{"GoogleDrive", [] { return std::unique_ptr<Drive>(new GoogleDrive); }}),
    [](const auto& info) { return std::string(info.param.name); });

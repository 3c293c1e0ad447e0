// svtool upload --test-clients: the provider branches as a user drives them from a shell, with
// the recording provider clients standing in for the providers: the bytes a client receives,
// refusals and their alerts, a copy that cannot be made, the Zoho token update in the keyring
// and the connection store, the ended connection kinds, and what the history keeps.

#include "Svtool.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QString sha256(const QString& path) {
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Sha256);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? QString::fromLatin1(h.result().toHex()) : QString();
}

class ProviderUpload : public ::testing::Test {
protected:
    void SetUp() override {
        m_calls = home() + "/calls.jsonl";
        m_alertLog = home() + "/alerts.jsonl";
        m_folder = home() + "/.cache/Skyvessel 5/staging/"; // where uploads stage their copies
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SV_ALERT_LOG", m_alertLog);
        if (!m_script.isEmpty()) {
            const QString script = writeFile("script.json", QJsonDocument(m_script).toJson());
            env.insert("SV_TEST_CLIENTS_SCRIPT", script);
        }
        return env;
    }

    // `prefix`: a program the upload runs under (prlimit).
    ToolRun upload(const QString& key, const QString& file, const QStringList& options = {},
                   const QStringList& prefix = {}) {
        QStringList args = prefix;
        args << programPath("svtool") << "upload" << "--test-clients" << m_calls << options
             << "--connection" << key << file;
        const QString program = args.takeFirst();
        return runProcess(program, args, {}, false, environment());
    }

    QString add(const QString& type, const QStringList& extra = {}) {
        ToolRun run = svtool(QStringList{"connections", "add", type, "--name", type} + extra);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.text();
    }

    void storeSecret(const QString& account, const QString& value) {
        ToolRun run = runProcess("secret-tool", {"store", "--label", account, "service", "Skyvessel",
                                                 "account", account},
                                 value.toUtf8());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }

    QString png(const QString& name, qint64 padding = 0) {
        // A PNG signature is enough for the file's kind; the preview step copes with the rest.
        return writeFile("files/" + name, QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(int(padding) + 64, 'p'));
    }

    QList<QJsonObject> alerts() const { return jsonLines(m_alertLog); }
    QList<QJsonObject> uploads() const {
        QList<QJsonObject> sent;
        for (const QJsonObject& c : jsonLines(m_calls))
            if (c.contains("path"))
                sent << c;
        return sent;
    }
    void forget() {
        QFile::remove(m_calls);
        QFile::remove(m_alertLog);
    }

    QString m_calls, m_alertLog, m_folder;
    QJsonObject m_script;
};

} // namespace

TEST_F(ProviderUpload, TheClientGetsTheChosenFileWhateverLiesAtItsStagingName) {
    const QString key = add("imgbb", {"--secret", "bb-key"});
    const QString shot = png("t.png");
    const QString digest = sha256(shot);
    QDir().mkpath(m_folder);
    const QString older = writeFile(m_folder + "t.png", "an older capture");

    ToolRun run = upload(key, shot, {"--screenshot"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(uploads().first().value("sha256").toString(), digest);
    EXPECT_EQ(uploads().first().value("apiKey").toString(), "bb-key");
    EXPECT_EQ(readFile(older), QByteArray("an older capture"));

    // An ordinary upload: the stale file is replaced by the copy that is sent.
    forget();
    const QString plain = png("t.png");
    ASSERT_EQ(upload(key, plain).exitCode, 0);
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(uploads().first().value("path").toString(), m_folder + "t.png");
    EXPECT_EQ(uploads().first().value("sha256").toString(), sha256(plain));

    // A copy that cannot be written (a file-size limit): the type's failure, nothing sent.
    forget();
    const QString big = png("big.png", 2 * 1024 * 1024);
    ToolRun limited = upload(key, big, {}, {"prlimit", "--fsize=1048576"});
    EXPECT_NE(limited.exitCode, 0);
    EXPECT_TRUE(uploads().isEmpty());
    ASSERT_FALSE(alerts().isEmpty()) << limited.err.toStdString();
    EXPECT_EQ(alerts().first().value("title").toString(), "Unable to upload to ImgBB.");
}

TEST_F(ProviderUpload, APdfIsRefusedByTheImageHostsAndNotKeptForRetry) {
    const QString pdf = writeFile("files/report.pdf", "%PDF-1.4\n%%EOF\n");
    const QString imgur = add("imgur", {"--secret", "t"});
    storeSecret("connection-" + imgur + "-imgur-refresh", "r");
    const QString flickr = add("flickr", {"--secret", "t"});
    storeSecret("connection-" + flickr + "-flickr-secret", "s");
    const QList<std::pair<QString, QString>> cases = {
        {add("imgbb", {"--secret", "k"}), "Unable to upload file to ImgBB"},
        {add("lensdump", {"--secret", "k"}), "Unable to upload file to Lensdump"},
        {imgur, "Unable to upload file to Imgur"},
        {flickr, "Unable to upload file to Flickr"},
        {add("api", {"--field", "fileTypes=Images"}), "Unable to upload file to custom API"},
    };
    const QByteArray abortedBefore = svtool({"defaults", "read", "aborted", "--json"}).out;
    for (const auto& [key, title] : cases) {
        SCOPED_TRACE(title.toStdString());
        forget();
        upload(key, pdf);
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first().value("title").toString(), title);
        EXPECT_EQ(alerts().first().value("buttons").toArray(), (QJsonArray{"Show in File Manager", "Dismiss"}));
        EXPECT_TRUE(uploads().isEmpty());
    }
    EXPECT_EQ(svtool({"defaults", "read", "aborted", "--json"}).out, abortedBefore);

    forget();
    ASSERT_EQ(upload(add("api", {"--field", "fileTypes=All"}), pdf).exitCode, 0);
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(uploads().first().value("name").toString(), "report.pdf");
    // The API's raw answer and its deletion value are kept with the upload.
    const QByteArray payload = svtool({"history", "payload", "--last"}).out;
    EXPECT_TRUE(payload.contains("api_rawbody"));
    EXPECT_TRUE(payload.contains("deleteHash"));
    EXPECT_TRUE(payload.contains("del-report.pdf"));
}

TEST_F(ProviderUpload, ImgurSizeLimitAndMissingRefreshToken) {
    const QString key = add("imgur", {"--secret", "t"});
    ToolRun missing = upload(key, png("shot.png"));
    EXPECT_NE(missing.exitCode, 0);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().value("title").toString(), "Required Imgur credentials missing");

    storeSecret("connection-" + key + "-imgur-refresh", "r");
    for (const qint64 size : {qint64(10485760), qint64(10485759)}) {
        SCOPED_TRACE(size);
        forget();
        const QString path = home() + QStringLiteral("/files/size-%1.png").arg(size);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG\r\n\x1a\n");
        ASSERT_TRUE(f.resize(size));
        f.close();
        upload(key, path);
        if (size == 10485760) {
            ASSERT_EQ(alerts().size(), 1);
            EXPECT_EQ(alerts().first().value("text").toString(),
                      "Only image files with a maximum filesize of 10 MB are supported by Imgur.");
            EXPECT_TRUE(uploads().isEmpty());
        } else {
            EXPECT_EQ(uploads().size(), 1);
        }
    }
}

TEST_F(ProviderUpload, AWebDavNameWithSpacesGoesToAStagedCopy) {
    ASSERT_EQ(svtool({"defaults", "write", "filenameSpaceReplacement", "1", "--type", "int"}).exitCode, 0);
    const QString original = png("My File.png");
    const QByteArray bytes = readFile(original);
    ASSERT_EQ(upload(add("webdav"), original).exitCode, 0);
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(uploads().first().value("path").toString(), m_folder + "My_File.png");
    EXPECT_EQ(uploads().first().value("sha256").toString(), sha256(original));
    EXPECT_EQ(readFile(original), bytes);
}

TEST_F(ProviderUpload, ZohoKeepsTheTokenItWasGivenAndAFailedRefreshSendsNothing) {
    const QString key = add("zoho", {"--secret", "old-token", "--int", "zoho_expiry=100"});
    storeSecret("connection-" + key + "-zoho-refresh", "refresh");
    m_script = {{"zoho", QJsonObject{{"update", QJsonObject{{"token", "new-token"}, {"expiry", 4102444800.0}}}}}};
    ASSERT_EQ(upload(key, png("shot.png")).exitCode, 0);
    EXPECT_EQ(runProcess("secret-tool", {"lookup", "service", "Skyvessel", "account", "connection-" + key + "-zoho"})
                  .text(),
              "new-token");
    EXPECT_EQ(svtool({"connections", "get", key, "zoho_expiry"}).text().toDouble(), 4102444800.0);

    forget();
    m_script = {{"zoho", QJsonObject{{"refresh", false}}}};
    EXPECT_NE(upload(key, png("shot.png")).exitCode, 0);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().value("title").toString(),
              "Unable to upload to Zoho WorkDrive: Access token could not be refreshed. Please try to "
              "sign in again.");
    EXPECT_TRUE(uploads().isEmpty());
}

TEST_F(ProviderUpload, EndedConnectionKindsAreKeptForRetryAndLeaveNoHistory) {
    const QString shot = png("shot.png");
    for (const char* type : {"svcloud", "drive"}) {
        SCOPED_TRACE(type);
        forget();
        EXPECT_NE(upload(add(type), shot).exitCode, 0);
        ASSERT_EQ(alerts().size(), 1);
    }
    const QJsonArray aborted =
        QJsonDocument::fromJson(svtool({"defaults", "read", "aborted", "--json"}).out).array();
    EXPECT_EQ(aborted.size(), 2) << "the same file, once per connection";
    EXPECT_NE(svtool({"defaults", "read", "isUploading"}).text(), "1");
    EXPECT_EQ(QJsonDocument::fromJson(svtool({"history", "list", "--json"}).out).array().size(), 0);
}

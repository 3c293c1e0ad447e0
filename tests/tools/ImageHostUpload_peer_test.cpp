// svtool upload to the image hosts and the user-defined API with their real clients, against
// the fakes on loopback: what the host receives, what the history keeps, and the endings of an
// answer without a link (or with links that are none) and of a refused file.

#include "Svtool.h"
#include "fakes/FakeCustomApi.h"
#include "fakes/FakeImageHost.h"
#include "fakes/FakeMultipart.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class ImageHostUpload : public ::testing::Test {
protected:
    void SetUp() override {
        m_alertLog = home() + "/alerts.jsonl";
        QFile::remove(m_alertLog);
        ASSERT_TRUE(m_server.start());
    }

    ToolRun upload(const QString& key, const QString& file,
                   const QProcessEnvironment& extra = QProcessEnvironment()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SV_ALERT_LOG", m_alertLog);
        env.insert(extra);
        return runProcess(programPath("svtool"), {"upload", "--connection", key, file}, {}, false,
                          env);
    }
    QString add(const QStringList& args) {
        ToolRun run = svtool(QStringList{"connections", "add"} + args);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.text();
    }
    QJsonArray history() {
        return QJsonDocument::fromJson(svtool({"history", "list", "--json"}).out).array();
    }
    QList<QJsonObject> alerts() const {
        QList<QJsonObject> lines;
        QFile f(m_alertLog);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    lines << QJsonDocument::fromJson(line).object();
        return lines;
    }
    QString png(const QString& name) {
        return writeFile("files/" + name, readFile(sourceDir() + "/tests/data/t.png"));
    }

    FakeHttpServer m_server;
    QString m_alertLog;
};

} // namespace

TEST_F(ImageHostUpload, ImgbbRecordsTheHostsLinksAndRefusesWhatItCannotRecord) {
    FakeImageHost fake(m_server, FakeImageHost::Kind::ImgBB, "bb-key");
    ASSERT_EQ(svtool({"defaults", "write", "hostImgbbApi", m_server.baseUrl()}).exitCode, 0);
    const QString key = add({"imgbb", "--name", "IMGBB", "--secret", "bb-key"});
    const int before = int(history().size());

    ToolRun run = upload(key, png("t.png"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();
    const FakeHttpRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.method + " " + sent.path, QByteArray("POST /1/upload"));
    const auto parts = parseMultipart(sent);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 3);
    EXPECT_EQ((*parts)[0].name + "=" + (*parts)[0].body, QByteArray("key=bb-key"));
    EXPECT_EQ((*parts)[1].name, QByteArray("name"));
    EXPECT_EQ((*parts)[2].name, QByteArray("image"));
    EXPECT_EQ((*parts)[2].body, readFile(sourceDir() + "/tests/data/t.png"));
    const QJsonArray rows = history();
    ASSERT_EQ(rows.size(), before + 1);
    const QJsonObject row = rows.first().toObject();
    EXPECT_EQ(row.value("url").toString(), "https://ibb.co/img1");
    EXPECT_TRUE(row.value("directUrl").toString().startsWith("https://i.ibb.co/img1/"));
    EXPECT_FALSE(run.err.contains("bb-key")) << "the key reached the output";

    // A success without links is a failure with the host's alert, and no row.
    fake.answerNextUpload(FakeHttpResponse::json(200, "{}"));
    run = upload(key, png("t.png"));
    EXPECT_NE(run.exitCode, 0);
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_EQ(alerts().last().value("title").toString(), "Unable to upload to ImgBB.");
    EXPECT_TRUE(alerts().last().value("text").toString().contains("returned no link"));
    EXPECT_EQ(history().size(), before + 1);

    // A PDF goes nowhere.
    const qsizetype requests = m_server.requestCount();
    QFile::remove(m_alertLog);
    upload(key, writeFile("files/report.pdf", "%PDF-1.4\n%%EOF\n"));
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().value("title").toString(), "Unable to upload file to ImgBB");
    EXPECT_EQ(alerts().first().value("text").toString(),
              "Only image files are supported by ImgBB.");
    EXPECT_EQ(alerts().first().value("buttons").toArray(),
              (QJsonArray{"Show in File Manager", "Dismiss"}));
    EXPECT_EQ(m_server.requestCount(), requests);
}

TEST_F(ImageHostUpload, ImgbbLinksThatAreNoHttpLinksEndInTheHostsAlert) {
    FakeImageHost fake(m_server, FakeImageHost::Kind::ImgBB, "bb-key");
    ASSERT_EQ(svtool({"defaults", "write", "hostImgbbApi", m_server.baseUrl()}).exitCode, 0);
    const QString key = add({"imgbb", "--name", "IMGBB", "--secret", "bb-key"});
    const int before = int(history().size());
    const auto answer = [](const QString& page, const QString& direct) {
        return FakeHttpResponse::json(
            200,
            QJsonDocument(QJsonObject{{"data", QJsonObject{{"url_viewer", page}, {"url", direct}}}})
                .toJson());
    };
    const QString ok = "https://ibb.co/ok";
    for (const FakeHttpResponse& bad :
         {answer("webcal://evil.example/cal", ok), answer(ok, "file:///etc/passwd"),
          answer("https://ibb.co/a\nfile:///etc/passwd", ok),
          answer("https://ibb.co/" + QString(10 * 1024 * 1024, 'x'), ok)}) {
        QFile::remove(m_alertLog);
        fake.answerNextUpload(bad);
        const ToolRun run = upload(key, png("t.png"));
        EXPECT_NE(run.exitCode, 0);
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first().value("title").toString(), "Unable to upload to ImgBB.");
        EXPECT_TRUE(alerts().first().value("text").toString().contains("returned no link"));
        EXPECT_FALSE(run.out.contains("file:") || run.out.contains("webcal:"));
    }
    // No record, so nothing that opening after the upload could open.
    EXPECT_EQ(history().size(), before);
}

TEST_F(ImageHostUpload, TheCustomApiGetsTheEncodedNameAndItsLinkIsRecorded) {
    FakeCustomApi fake(m_server);
    fake.requireBasic("me", "pw");
    const QString key = add({"api",
                             "--name",
                             "API",
                             "--field",
                             "requestUrl=" + m_server.url("/u/%filename%"),
                             "--field",
                             "requestMethod=POST",
                             "--field",
                             "requestContentType=multipart/form-data",
                             "--field",
                             "requestFormField=file",
                             "--field",
                             "responseContentType=JSON",
                             "--field",
                             "responseUrl=%files[0].url%",
                             "--field",
                             "basicUsername=me",
                             "--field",
                             "fileTypes=All",
                             "--secret",
                             "pw"});
    // The upload's naming has made "?" and "#" into "-" before any branch runs; what is left
    // outside ASCII goes percent-encoded.
    ToolRun run = upload(key, png("gr\u00FC\u00DFe a?b#c.png"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(m_server.lastRequest().path, QByteArray("/u/gr%C3%BC%C3%9Fe-a-b-c.png"));
    EXPECT_EQ(history().first().toObject().value("url").toString(), "https://x/1");

    // Any other request type ends the upload with an error instead of hanging.
    const QString other =
        add({"api", "--name", "API2", "--field", "requestUrl=" + m_server.url("/u/x"), "--field",
             "requestContentType=application/json", "--field", "responseUrl=%raw%"});
    const qsizetype requests = m_server.requestCount();
    run = upload(other, png("b.png"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(m_server.requestCount(), requests);
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_TRUE(
        alerts().last().value("title").toString().startsWith("Unable to upload to custom API: "));
}

TEST_F(ImageHostUpload, ACustomApiThatTricklesItsAnswerEndsTheUploadWithAnAlertAndNoRecord) {
    // The head of a success, then a byte of the body every 2 s: never quiet for the 60 s idle
    // limit. The trickle rule's window is cut to 3 s here, so 3 bytes in 3 s are needed.
    FakeHttpResponse drip = FakeHttpResponse::json(200, QByteArray(4000, ' ') + "{}");
    drip.trickleBytes = 1;
    drip.trickleIntervalMs = 2000;
    m_server.route("POST", "/drip", drip);
    const QString key = add(
        {"api", "--name", "DRIP", "--field", "requestUrl=" + m_server.url("/drip"), "--field",
         "requestContentType=multipart/form-data", "--field", "requestFormField=file", "--field",
         "responseContentType=JSON", "--field", "responseUrl=%url%", "--field", "fileTypes=All"});
    const int before = int(history().size());

    QProcessEnvironment window;
    window.insert("SV_LOW_SPEED_SECONDS", "3");
    const ToolRun run = upload(key, png("drip.png"), window);
    ASSERT_NE(run.exitCode, -1) << "the upload was still waiting";
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(m_server.lastRequest().path, QByteArray("/drip"));
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_TRUE(
        alerts().last().value("title").toString().startsWith("Unable to upload to custom API: "));
    EXPECT_TRUE(alerts().last().value("text").toString().contains(
        QStringLiteral("The server 127.0.0.1:%1 stopped responding: it sent less than 3 bytes in "
                       "3 seconds.")
            .arg(m_server.port())))
        << alerts().last().value("text").toString().toStdString();
    EXPECT_EQ(history().size(), before);
}

TEST_F(ImageHostUpload, HorizonRecordsItsDeleteLinkAndASuccessWithoutDataIsAFailure) {
    FakeImageHost fake(m_server, FakeImageHost::Kind::Horizon, "hz");
    ASSERT_EQ(svtool({"defaults", "write", "hostHorizonApi", m_server.baseUrl()}).exitCode, 0);
    const QString key = add({"horizon", "--name", "Horizon", "--secret", "hz"});
    ToolRun run = upload(key, png("h.png"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(history().first().toObject().value("url").toString(), "https://horizon.example/f/h1");
    EXPECT_TRUE(
        svtool({"history", "payload", "--last"}).out.contains(m_server.url("/delete/h1").toUtf8()));

    fake.answerNextUpload(FakeHttpResponse::json(200, R"({"success":true})"));
    run = upload(key, png("h.png"));
    EXPECT_NE(run.exitCode, 0);
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_EQ(alerts().last().value("title").toString(), "Unable to upload to Horizon.");
}

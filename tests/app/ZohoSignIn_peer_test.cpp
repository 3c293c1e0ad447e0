// The Zoho WorkDrive sign-in with the application running, against the Zoho fake over TLS:
// svtool signin opens the authorization page (the browser log holds it), the fake answers it
// with the redirect, and the redirect handed to a second start stores the fake's tokens and the
// record's domains and expiry. A redirect with nothing waiting sends nothing anywhere. Then
// uploads: an expired token is renewed once, and the next upload needs no renewal.
#include "TestEnvironment.h"
#include "fakes/FakeZoho.h"
#include "fakes/TestCertificate.h"
#include "support/ProcessRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QString lookup(const QString& account) {
    return runProcess("secret-tool", {"lookup", "service", "Skyvessel", "account", account}).text();
}

class ZohoSignIn : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"curl", "secret-tool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        const auto cert = makeSelfSignedCertificate(home() + "/zoho-tls");
        ASSERT_TRUE(cert);
        m_ca = cert->certificatePath;
        ASSERT_TRUE(m_server.startTls(cert->certificatePath, cert->keyPath));
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_env.insert("SV_BROWSER_LOG", home() + "/browser.log");
        m_env.insert("SV_LOCAL_ENDPOINT_PORT", "off");
        m_env.insert("SV_EXTRA_CA_BUNDLE", m_ca);
        m_env.insert("SV_ALERT_LOG", home() + "/zoho-alerts.jsonl");
        for (const QStringList& setting : {QStringList{"hostZohoAccounts", m_server.baseUrl()},
                                           QStringList{"zohoClientId", "1000.ZOHOCLIENT"},
                                           QStringList{"zohoClientSecret", "zoho-secret"}})
            ASSERT_EQ(svtool(QStringList{"defaults", "write"} + setting).exitCode, 0);
        ASSERT_EQ(svtool({"defaults", "write", "zohoAllowedOrigins", m_server.baseUrl()}).exitCode,
                  0);
    }
    void TearDown() override {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.terminate();
            if (!m_app.waitForFinished(10000))
                m_app.kill();
        }
    }
    ProcessRun svtool(const QStringList& args) {
        return runProcess(programPath("svtool"), args, {}, false, m_env);
    }
    void startApp() {
        m_app.setProcessEnvironment(m_env);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(programPath("skyvessel"), {});
        QByteArray log;
        ASSERT_TRUE(waitUntil(
            [&] {
                m_app.waitForReadyRead(50);
                log += m_app.readAll();
                return log.contains("Press Ctrl+C") || m_app.state() == QProcess::NotRunning;
            },
            30000));
        ASSERT_TRUE(log.contains("Press Ctrl+C")) << log.toStdString();
    }
    QString field(const QString& key, const QString& name) {
        return svtool({"connections", "get", key, name}).text();
    }

    FakeHttpServer m_server;
    FakeZoho m_fake{m_server, "1000.ZOHOCLIENT", "zoho-secret"};
    QString m_ca;
    QProcessEnvironment m_env;
    QProcess m_app;
};

} // namespace

TEST_F(ZohoSignIn, TheRedirectOfTheWaitingSignInStoresTokensDomainsAndExpiry) {
    startApp();
    // Nothing waits: a redirect naming another server sends nothing anywhere.
    const QString stray = "skyvessel5:///zoho?accounts-server=" + m_server.baseUrl() + "&code=x";
    ASSERT_EQ(runProcess(programPath("skyvessel"), {stray}, {}, false, m_env).exitCode, 0);
    ASSERT_EQ(runProcess(programPath("skyvessel"),
                         {"skyvessel5:///zoho?accounts-server=http://127.0.0.1:9&code=x"}, {},
                         false, m_env)
                  .exitCode,
              0);
    QThread::msleep(500);
    EXPECT_EQ(m_server.requestCount(), 0);

    const ProcessRun signin = svtool({"signin", "zoho"});
    ASSERT_EQ(signin.exitCode, 0) << signin.err.toStdString();
    const QString browserLog = m_env.value("SV_BROWSER_LOG");
    ASSERT_TRUE(waitUntil(
        [&] { return QFile::exists(browserLog) && !readFile(browserLog).trimmed().isEmpty(); }));
    const QString authorize = QString::fromUtf8(readFile(browserLog).trimmed());
    EXPECT_TRUE(authorize.startsWith(m_server.baseUrl() + "/oauth/v2/auth?"))
        << authorize.toStdString();
    EXPECT_TRUE(authorize.contains("&state="));
    // The Location header as the browser gets it (curl would rewrite the address).
    QString redirect;
    const QString head =
        runProcess("curl", {"-s", "--cacert", m_ca, "-o", "/dev/null", "-D", "-", authorize})
            .text();
    for (const QString& line : head.split('\n'))
        if (line.startsWith("location:", Qt::CaseInsensitive))
            redirect = line.mid(9).trimmed();
    ASSERT_TRUE(redirect.startsWith("skyvessel5:///zoho?")) << redirect.toStdString();

    ASSERT_EQ(runProcess(programPath("skyvessel"), {redirect}, {}, false, m_env).exitCode, 0);
    QString key;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QJsonArray list =
                QJsonDocument::fromJson(svtool({"connections", "list", "--json"}).out).array();
            for (const QJsonValue& v : list)
                if (v.toObject().value("uploadMethod").toString() == "zoho")
                    key = v.toObject().value("key").toString();
            return !key.isEmpty() && !lookup("connection-" + key + "-zoho-refresh").isEmpty();
        },
        15000));
    EXPECT_EQ(lookup("connection-" + key + "-zoho-refresh"), m_fake.refreshToken());
    EXPECT_EQ(lookup("connection-" + key + "-zoho"), m_fake.accessToken());
    EXPECT_EQ(field(key, "zoho_domain"), m_server.baseUrl());
    EXPECT_EQ(field(key, "zoho_apiDomain"), m_server.baseUrl());
    EXPECT_FALSE(field(key, "zoho_expiry").isEmpty());
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
    // The same redirect again: its sign-in was taken, nothing more is sent.
    const qsizetype requests = m_server.requestCount();
    ASSERT_EQ(runProcess(programPath("skyvessel"), {redirect}, {}, false, m_env).exitCode, 0);
    QThread::msleep(500);
    EXPECT_EQ(m_server.requestCount(), requests);
}

TEST_F(ZohoSignIn, AnExpiredTokenIsRenewedOnceAndTheExpiryMovesForward) {
    m_fake.setFolderExists(true);
    const ProcessRun added = svtool({"connections", "add", "zoho", "--name", "Zoho", "--field",
                                     "zoho_domain=" + m_server.baseUrl(), "--field",
                                     "zoho_apiDomain=" + m_server.baseUrl(), "--field",
                                     "zoho_expiry=2001-01-01T00:00:00Z", "--secret",
                                     "zoho-access-0", "--refresh-secret", m_fake.refreshToken()});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QString key = added.text();
    const QString file = writeFile("files/z.txt", "zoho file");

    ProcessRun run = svtool({"upload", "--connection", key, file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString()
                               << m_fake.problems().join("; ").toStdString();
    EXPECT_EQ(m_fake.steps(),
              (QStringList{"token", "me", "team", "privatespace", "list", "upload", "share"}));
    const FakeHttpRequest token = m_server.requests().first();
    EXPECT_EQ(token.path, QByteArray("/oauth/v2/token"));
    EXPECT_TRUE(token.query.isEmpty());
    EXPECT_FALSE(token.target.contains("zoho-secret") || token.target.contains("refresh"));
    EXPECT_EQ(lookup("connection-" + key + "-zoho"), m_fake.accessToken());
    const QString expiry = field(key, "zoho_expiry");
    EXPECT_FALSE(expiry.startsWith("2001")) << expiry.toStdString();
    EXPECT_FALSE(run.err.contains("zoho-secret") ||
                 run.err.contains(m_fake.refreshToken().toUtf8()));

    m_fake.clearSteps();
    run = svtool({"upload", "--connection", key, file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(m_fake.steps(),
              (QStringList{"me", "team", "privatespace", "list", "upload", "share"}));
    const QJsonObject row = QJsonDocument::fromJson(svtool({"history", "list", "--json"}).out)
                                .array()
                                .first()
                                .toObject();
    EXPECT_EQ(row.value("url").toString(), m_fake.permalinkFor("res-2"));
    EXPECT_EQ(row.value("uploadedTo").toString(), "res-2");
}

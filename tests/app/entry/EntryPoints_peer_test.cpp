// The entry points of the installed application as the desktop reaches them: a URL of its
// scheme handed to a second start, sv over D-Bus and the local endpoint, a second start with an
// import, and the endpoint on the loopback interface only.
#include "TestEnvironment.h"
#include "app/entry/ExportFile.h"
#include "support/ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sv;

namespace {

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class InstalledApp : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"xdg-mime", "ss", "curl", "secret-tool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        m_home = test::home();
        m_port = freePort();
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_env.insert("SV_ENABLE_LOCAL_BRANCH", "1");
        m_env.insert("SV_LOCAL_ENDPOINT_PORT", QString::number(m_port));
        m_env.insert("SV_DBUS_NAME", QStringLiteral("net.lumeno.Skyvessel.Peer%1").arg(::getpid()));
        m_env.insert("SV_ALERT_LOG", m_home + "/alerts.jsonl");
        m_env.insert("SV_ALERT_ANSWERS",
                     test::writeFile("answers.json", R"({"urlScheme.confirm": "Allow Once",
                                                          "urlScheme.callbackScheme": "Allow"})"));
        m_env.insert("PATH", m_home + "/.local/bin:" + m_env.value("PATH"));

        // The program and its desktop entry, as scripts/install puts them for a user.
        QProcessEnvironment install = m_env;
        install.insert("SV_BUILD_DIR", qEnvironmentVariable("SV_BINARY_DIR"));
        install.insert("PREFIX", m_home + "/.local");
        const auto installed =
            test::runProcess(QString::fromLocal8Bit(qgetenv("SV_SOURCE_DIR")) + "/scripts/install",
                             {"--no-build"}, {}, true, install);
        ASSERT_EQ(installed.exitCode, 0) << installed.text().toStdString();
        // Another application that takes callbacks on its own scheme: it writes what it got.
        const QString got = m_home + "/callback.txt";
        const QString script = test::writeFile("bin/myapp", "#!/bin/sh\nprintf '%s' \"$1\" > '" +
                                                                got.toUtf8() + "'\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        test::writeFile(".local/share/applications/myapp.desktop",
                        "[Desktop Entry]\nType=Application\nName=My App\nExec=" + script.toUtf8() +
                            " %u\nMimeType=x-scheme-handler/myapp;\n");
        for (const char* mime : {"x-scheme-handler/skyvessel5", "x-scheme-handler/myapp"}) {
            const QString desktop =
                QString::fromLatin1(mime).endsWith("myapp") ? "myapp.desktop" : "skyvessel.desktop";
            ASSERT_EQ(
                test::runProcess("xdg-mime", {"default", desktop, mime}, {}, true, m_env).exitCode,
                0);
        }

        const auto svtool = test::programPath("svtool");
        m_out = m_home + "/published";
        QDir().mkpath(m_out);
        const auto added = test::runProcess(
            svtool,
            {"connections", "add", "local", "--name", "Here", "--field", "savePath=" + m_out}, {},
            true, m_env);
        ASSERT_EQ(added.exitCode, 0) << added.text().toStdString();

        m_app.setProcessEnvironment(m_env);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(m_home + "/.local/bin/skyvessel", {});
        ASSERT_TRUE(test::waitUntil(
            [&] {
                m_app.waitForReadyRead(50);
                m_log += m_app.readAll();
                return m_log.contains("Press Ctrl+C") || m_app.state() == QProcess::NotRunning;
            },
            30000));
        ASSERT_TRUE(m_log.contains("Press Ctrl+C")) << m_log.toStdString();
    }
    void TearDown() override {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.terminate();
            if (!m_app.waitForFinished(10000))
                m_app.kill();
        }
    }
    test::ProcessRun run(const QString& program, const QStringList& args,
                         const QByteArray& input = {}) {
        return test::runProcess(program, args, input, false, m_env, 60000);
    }

    QString m_home, m_out;
    int m_port = 0;
    QProcessEnvironment m_env;
    QProcess m_app;
    QByteArray m_log;
};

TEST_F(InstalledApp, AUrlHandedToTheRunningAppUploadsAfterConfirmationAndCallsBack) {
    const QString file = test::writeFile("files/report one&two.txt", "hello\n");
    const QString url =
        "skyvessel5:///action/upload?file=" + QString::fromLatin1(QUrl::toPercentEncoding(file)) +
        "&callback=" + QString::fromLatin1(QUrl::toPercentEncoding("myapp://done?id=7"));
    // What the desktop runs for the scheme: the installed program with the URL, a second start.
    ASSERT_EQ(run(m_home + "/.local/bin/skyvessel", {url}).exitCode, 0);
    const QString got = m_home + "/callback.txt";
    ASSERT_TRUE(
        test::waitUntil([&] { return QFile::exists(got) && QFileInfo(got).size() > 0; }, 30000))
        << test::readFile(m_home + "/alerts.jsonl").toStdString();
    const QString callback = QString::fromUtf8(test::readFile(got));
    const QString prefix =
        "myapp://done?id=7&file=" + QString::fromLatin1(QUrl::toPercentEncoding(file)) + "&url=";
    ASSERT_TRUE(callback.startsWith(prefix)) << callback.toStdString();
    const QString encodedLink = callback.mid(prefix.size());
    EXPECT_EQ(encodedLink, QString::fromLatin1(QUrl::toPercentEncoding(
                               QUrl::fromPercentEncoding(encodedLink.toUtf8()))))
        << "every reserved character of the link is encoded";
    // The link names the published copy (under the name the upload gave it).
    const QString published = QUrl(QUrl::fromPercentEncoding(encodedLink.toUtf8())).toLocalFile();
    EXPECT_EQ(QFileInfo(published).absolutePath(), m_out);
    EXPECT_EQ(test::readFile(published), "hello\n");
    EXPECT_TRUE(test::readFile(m_home + "/alerts.jsonl").contains("urlScheme.confirm"));
}

TEST_F(InstalledApp, LinksToAFifoADeviceOrTheSystemAreRefusedAndTheAppAnswersOn) {
    const QString fifo = m_home + "/files/fifo";
    QDir().mkpath(m_home + "/files");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QStringList refused = {fifo, "/dev/zero", "/proc/self/environ"};
    for (const QString& file : refused) {
        const QString url = "skyvessel5:///action/upload?file=" +
                            QString::fromLatin1(QUrl::toPercentEncoding(file));
        ASSERT_EQ(run(m_home + "/.local/bin/skyvessel", {url}).exitCode, 0);
    }
    const auto refusals = [&] {
        QStringList texts;
        for (const QByteArray& line : test::readFile(m_home + "/alerts.jsonl").split('\n')) {
            const QJsonObject alert = QJsonDocument::fromJson(line).object();
            if (alert.value("id").toString() == "upload.refusedFile")
                texts << alert.value("text").toString();
        }
        return texts;
    };
    ASSERT_TRUE(test::waitUntil([&] { return refusals().size() == refused.size(); }, 30000))
        << test::readFile(m_home + "/alerts.jsonl").toStdString();
    EXPECT_EQ(refusals(), refused);

    // The application goes on answering: its endpoint, and its main thread through sv.
    const auto status = run(m_home + "/.local/bin/sv", {"--status", "--json"});
    ASSERT_EQ(status.exitCode, 0) << status.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(status.out).object().value("version").toString(),
              "5.0.0 (1)");
    const QString after = test::writeFile("files/after-refusals.txt", "after");
    const auto uploaded = run(m_home + "/.local/bin/sv", {after});
    ASSERT_EQ(uploaded.exitCode, 0) << uploaded.err.toStdString();
    EXPECT_EQ(uploaded.text(), QUrl::fromLocalFile(m_out + "/after-refusals.txt").toString());
    // sv and D-Bus refuse them the same way.
    for (const QString& file : refused) {
        const auto direct = run(m_home + "/.local/bin/sv", {file});
        EXPECT_NE(direct.exitCode, 0) << file.toStdString();
        EXPECT_TRUE(direct.err.contains(file.toUtf8())) << direct.err.toStdString();
    }
}

TEST_F(InstalledApp, ThePromptNamesTheFileAndAWebcalCallbackIsNeverCalled) {
    // A calendar that takes webcal: links and is their default, as desktops install one.
    const QString got = m_home + "/webcal.txt";
    const QString script =
        test::writeFile("bin/calendar", "#!/bin/sh\nprintf '%s' \"$1\" > '" + got.toUtf8() + "'\n");
    QFile::setPermissions(script,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    test::writeFile(".local/share/applications/calendar.desktop",
                    "[Desktop Entry]\nType=Application\nName=Calendar\nExec=" + script.toUtf8() +
                        " %u\nMimeType=x-scheme-handler/webcal;\n");
    ASSERT_EQ(test::runProcess("xdg-mime",
                               {"default", "calendar.desktop", "x-scheme-handler/webcal"}, {}, true,
                               m_env)
                  .exitCode,
              0);
    const QString file = test::writeFile("files/calendar-shot.txt", "hello\n");
    const QString url =
        "skyvessel5:///action/upload?file=" + QString::fromLatin1(QUrl::toPercentEncoding(file)) +
        "&callback=" + QString::fromLatin1(QUrl::toPercentEncoding("webcal://evil.test/cal"));
    ASSERT_EQ(run(m_home + "/.local/bin/skyvessel", {url}).exitCode, 0);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            m_app.waitForReadyRead(50);
            m_log += m_app.readAll();
            return m_log.contains("Callback invalid: webcal://evil.test/cal");
        },
        30000))
        << m_log.toStdString();
    EXPECT_TRUE(QFile::exists(m_out + "/calendar-shot.txt"));
    EXPECT_FALSE(QFile::exists(got)) << test::readFile(got).toStdString();
    bool named = false;
    for (const QByteArray& line : test::readFile(m_home + "/alerts.jsonl").split('\n')) {
        const QJsonObject alert = QJsonDocument::fromJson(line).object();
        if (alert.value("id").toString() == "urlScheme.confirm" &&
            alert.value("text").toString().contains(file))
            named = alert.value("text").toString().startsWith(
                "Requested Action: Upload File\nFile: " + file +
                " (6 bytes)\nCallback: webcal://evil.test/cal\n");
    }
    EXPECT_TRUE(named) << test::readFile(m_home + "/alerts.jsonl").toStdString();
}

TEST_F(InstalledApp, AConfirmationNobodyAnswersUploadsNothing) {
    const QString answers = m_env.value("SV_ALERT_ANSWERS");
    test::writeFile(answers, "{}");
    const QString unasked = test::writeFile("files/unasked.txt", "no\n");
    const auto link = [](const QString& file) {
        return "skyvessel5:///action/upload?file=" +
               QString::fromLatin1(QUrl::toPercentEncoding(file));
    };
    ASSERT_EQ(run(m_home + "/.local/bin/skyvessel", {link(unasked)}).exitCode, 0);
    QJsonObject confirm;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const QByteArray& line : test::readFile(m_home + "/alerts.jsonl").split('\n')) {
                const QJsonObject alert = QJsonDocument::fromJson(line).object();
                if (alert.value("id").toString() == "urlScheme.confirm" &&
                    alert.value("text").toString().contains(unasked))
                    confirm = alert;
            }
            return !confirm.isEmpty();
        },
        30000));
    EXPECT_EQ(confirm.value("answer").toString(), "Cancel");

    // Answered, the next one goes; the first never did.
    test::writeFile(answers,
                    R"({"urlScheme.confirm": "Allow Once", "urlScheme.callbackScheme": "Allow"})");
    const QString asked = test::writeFile("files/asked.txt", "yes\n");
    ASSERT_EQ(run(m_home + "/.local/bin/skyvessel", {link(asked)}).exitCode, 0);
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(m_out + "/asked.txt"); }, 30000));
    EXPECT_FALSE(QFile::exists(m_out + "/unasked.txt"));
}

TEST_F(InstalledApp, SvPrintsLinksAndTheEndpointListensOnLoopbackOnly) {
    const QString sv = m_home + "/.local/bin/sv";
    const QString a = test::writeFile("files/a.txt", "a"), b = test::writeFile("files/b.txt", "b");
    const auto uploaded = run(sv, {a, b});
    ASSERT_EQ(uploaded.exitCode, 0) << uploaded.err.toStdString();
    EXPECT_EQ(uploaded.text(), QUrl::fromLocalFile(m_out + "/a.txt").toString() + "\n" +
                                   QUrl::fromLocalFile(m_out + "/b.txt").toString());
    const auto missing = run(sv, {m_home + "/files/none.txt"});
    EXPECT_NE(missing.exitCode, 0);

    const auto status =
        run("curl", {"-s", QStringLiteral("http://127.0.0.1:%1/status").arg(m_port)});
    EXPECT_EQ(QJsonDocument::fromJson(status.out).object().value("version").toString(),
              "5.0.0 (1)");
    const auto connections = run(sv, {"--connections"});
    ASSERT_EQ(connections.exitCode, 0) << connections.err.toStdString();
    EXPECT_EQ(
        QJsonDocument::fromJson(connections.out).array().at(0).toObject().value("name").toString(),
        "Here");
    const auto unsigned_ =
        run("curl", {"-s", QStringLiteral("http://127.0.0.1:%1/connections").arg(m_port)});
    EXPECT_EQ(unsigned_.text(), R"({"success":false})");

    const auto listening = run("ss", {"-ltnH", QStringLiteral("sport = :%1").arg(m_port)});
    const QStringList lines = listening.text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << listening.text().toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("127.0.0.1:%1").arg(m_port)))
        << lines[0].toStdString();
}

TEST_F(InstalledApp, ASecondStartImportsAConnectionWithThePassphraseFromStandardInput) {
    auto bytes = exportfile::encode({{"type", "sftp"},
                                     {"version", 2},
                                     {"name", "From file"},
                                     {"hostname", "h"},
                                     {"password", "pw"}},
                                    "secret words");
    ASSERT_TRUE(bytes);
    const QString path = test::writeFile("files/c.svconn", *bytes);
    const auto second =
        run(m_home + "/.local/bin/skyvessel", {"-importConnection", path, "-importPassphrase", "-"},
            "secret words\n");
    ASSERT_EQ(second.exitCode, 0);
    const QString svtool = test::programPath("svtool");
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return run(svtool, {"connections", "list", "--json"}).out.contains("From file");
        },
        20000));
    const QJsonArray list =
        QJsonDocument::fromJson(run(svtool, {"connections", "list", "--json"}).out).array();
    QString key;
    for (const QJsonValue& v : list)
        if (v.toObject().value("name").toString() == "From file")
            key = v.toObject().value("key").toString();
    ASSERT_FALSE(key.isEmpty());
    const auto secret = run("secret-tool", {"lookup", "service", "Skyvessel", "account",
                                            "connection-" + key + "-sftp"});
    EXPECT_EQ(secret.text(), "pw");
}

} // namespace

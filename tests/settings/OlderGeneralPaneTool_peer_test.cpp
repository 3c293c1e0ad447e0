// The older general pane's command-line tool driven through svtool with the session's keyring,
// as a user would see it headless: the tool copied with mode 755, removed again, and a failed
// install reported in the alert log.
#include "TestEnvironment.h"
#include "support/ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>
#include <unistd.h>

namespace sv::test {
namespace {

class OlderGeneralPaneTool : public ::testing::Test {
protected:
    void SetUp() override {
        const QString id = QUuid::createUuid().toString(QUuid::Id128);
        // The program the pane copies is the `sv` beside the application found on the search
        // path: both stand-ins here.
        const QString programs = makeFolder(QStringLiteral("programs-") + id);
        m_source = programs + QStringLiteral("/sv");
        for (const QString& name : {QStringLiteral("sv"), QStringLiteral("skyvessel")}) {
            QFile script(programs + QLatin1Char('/') + name);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho " + name.toUtf8() + "\n");
            script.close();
            ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        m_alerts = home() + QStringLiteral("/alerts-") + id + QStringLiteral(".jsonl");
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("PATH"), programs + QLatin1Char(':') + m_environment.value(QStringLiteral("PATH")));
        m_environment.insert(QStringLiteral("SV_ALERT_LOG"), m_alerts);
    }

    ProcessRun svtool(const QStringList& arguments) const {
        return runProcess(programPath(QStringLiteral("svtool")), arguments, {}, false, m_environment);
    }

    void useFolder(const QString& folder) const {
        const ProcessRun run = svtool({QStringLiteral("defaults"), QStringLiteral("write"),
                                       QStringLiteral("cliInstallFolder"), folder});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }

    // Presses the pane's tool button; the pane's state afterwards.
    QJsonObject pressInstall() const {
        const ProcessRun run = svtool({QStringLiteral("settings-page"), QStringLiteral("VXSettings_SettingsViewController"),
                                       QStringLiteral("--invoke"), QStringLiteral("installCliAction"),
                                       QStringLiteral("--json")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out).object();
    }

    QStringList alertTitles() const {
        QStringList titles;
        QFile log(m_alerts);
        if (!log.open(QIODevice::ReadOnly))
            return titles;
        for (const QByteArray& line : log.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                titles << QJsonDocument::fromJson(line).object().value(QStringLiteral("title")).toString();
        return titles;
    }

    QString m_source;
    QString m_alerts;
    QProcessEnvironment m_environment;
};

} // namespace

TEST_F(OlderGeneralPaneTool, InstallGivesMode755AndUninstallRemovesIt) {
    const QString folder = makeFolder(QStringLiteral("tool-") + QUuid::createUuid().toString(QUuid::Id128)) +
                           QStringLiteral("/bin");
    useFolder(folder);
    const QString tool = folder + QStringLiteral("/sv");

    EXPECT_EQ(pressInstall().value(QStringLiteral("cliButtonTitle")).toString(), QStringLiteral("Uninstall CLI"));
    const ProcessRun mode = runProcess(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a"), tool});
    EXPECT_EQ(mode.text(), QStringLiteral("755"));
    EXPECT_EQ(readFile(tool), readFile(m_source));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("The Skyvessel CLI has been successfully installed.")});

    EXPECT_EQ(pressInstall().value(QStringLiteral("cliButtonTitle")).toString(), QStringLiteral("Install CLI"));
    EXPECT_FALSE(QFileInfo::exists(tool));
    EXPECT_EQ(alertTitles().value(1), QStringLiteral("The Skyvessel CLI has been successfully uninstalled."));
}

TEST_F(OlderGeneralPaneTool, AnInstallIntoAFolderNobodyMayWriteIsReported) {
    QString folder = makeFolder(QStringLiteral("locked-") + QUuid::createUuid().toString(QUuid::Id128));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // Modes do not stop root: then a folder of the kernel's that takes no new files.
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        folder = QStringLiteral("/proc");
    useFolder(folder);

    EXPECT_EQ(pressInstall().value(QStringLiteral("cliButtonTitle")).toString(), QStringLiteral("Install CLI"));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Failed to install the Skyvessel CLI")});
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/sv")));
}

} // namespace sv::test

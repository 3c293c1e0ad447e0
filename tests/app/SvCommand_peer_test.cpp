// `sv` against the running application: a connection asked for by name gets the file, a name no
// connection has is refused before anything is uploaded, and an upload on a machine with no sync
// folder leaves no sync error in the log.
#include "RunningApp.h"
#include "platform/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace sv::test {
namespace {

class SvCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"secret-tool"}, &why))
            GTEST_SKIP() << why;
        m_app.environment().insert("SV_ENABLE_LOCAL_BRANCH", "1");
        for (const QString& name : {QStringLiteral("Here"), QStringLiteral("There")}) {
            m_folders[name] = makeFolder(name);
            const ProcessRun added = m_app.svtool({"connections", "add", "local", "--name", name,
                                                   "--field", "savePath=" + m_folders[name]});
            ASSERT_EQ(added.exitCode, 0) << added.text().toStdString();
        }
        ASSERT_TRUE(m_app.start(&why)) << why;
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(Qt::darkMagenta);
        m_file = home() + "/shot.png";
        ASSERT_TRUE(picture.save(m_file, "PNG"));
    }
    int uploads() const {
        const ProcessRun run = m_app.svtool({"history", "list", "--json"});
        return run.exitCode == 0 ? int(QJsonDocument::fromJson(run.out).array().size()) : -1;
    }
    RunningApp m_app;
    QHash<QString, QString> m_folders;
    QString m_file;
};

TEST_F(SvCommand, ANamedConnectionGetsTheFileAndAnUnknownNameIsRefused) {
    const ProcessRun there = m_app.sv({"--connection", "There", m_file});
    ASSERT_EQ(there.exitCode, 0) << there.err.toStdString();
    EXPECT_TRUE(there.text().startsWith("file://")) << there.text().toStdString();
    EXPECT_EQ(QDir(m_folders["There"]).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(QDir(m_folders["Here"]).entryList(QDir::Files).isEmpty());
    ASSERT_EQ(uploads(), 1);

    const ProcessRun nowhere = m_app.sv({"--connection", "Nowhere", m_file});
    EXPECT_EQ(nowhere.exitCode, 2);
    const QString said = QString::fromUtf8(nowhere.err);
    EXPECT_TRUE(said.contains("sv: no connection is named Nowhere")) << said.toStdString();
    EXPECT_TRUE(said.contains("Here") && said.contains("There")) << "the names it knows are listed";
    EXPECT_TRUE(nowhere.out.isEmpty());
    EXPECT_EQ(uploads(), 1) << "nothing went to the default connection";
    EXPECT_TRUE(QDir(m_folders["Here"]).entryList(QDir::Files).isEmpty());
}

TEST_F(SvCommand, WithoutASyncFolderAnUploadLogsNoSyncError) {
    const ProcessRun uploaded = m_app.sv({m_file});
    ASSERT_EQ(uploaded.exitCode, 0) << uploaded.err.toStdString();
    ASSERT_EQ(uploads(), 1);
    const QString log = RunningApp::logText();
    ASSERT_FALSE(log.isEmpty()) << "the application keeps a log";
    for (const char* noise : {"Joining failed", "Could not leech", "Connections dict empy"})
        EXPECT_FALSE(log.contains(QLatin1String(noise))) << noise;
}

} // namespace
} // namespace sv::test

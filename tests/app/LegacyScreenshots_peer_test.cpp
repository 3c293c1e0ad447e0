// The legacy screenshot mode end to end: the older screenshots pane switched on and given a
// folder through svtool (its folder panel answered from a file), then the running application
// uploads a picture written there under a temporary name and renamed, once, through a `local`
// connection; the file stays unless the pane asked to delete screenshots after their upload.
#include "RunningApp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

namespace sv::test {
namespace {

class LegacyScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = QDir(makeFolder("Screenshots")).canonicalPath();
        m_out = makeFolder("published");
        m_answers = writeFile("folder-answers.jsonl", "\"" + m_folder.toUtf8() + "\"\n");
        renew();
        const ProcessRun added = m_app->svtool(
            {"connections", "add", "local", "--name", "Here", "--field", "savePath=" + m_out});
        ASSERT_EQ(added.exitCode, 0) << added.text().toStdString();
    }
    // A new start of the application (each keeps its own log to wait on).
    void renew() {
        m_app = std::make_unique<RunningApp>();
        m_app->environment().insert("SV_ENABLE_LOCAL_BRANCH", "1");
        m_app->environment().insert("SV_FILE_ANSWERS", m_answers);
    }

    QJsonObject pane(const QStringList& steps) const {
        const ProcessRun run =
            m_app->svtool(QStringList{"older-pane", "screenshots"} + steps + QStringList{"--json"});
        EXPECT_EQ(run.exitCode, 0) << run.text().toStdString();
        return QJsonDocument::fromJson(run.out).object();
    }

    int uploads() const {
        const ProcessRun run = m_app->svtool({"history", "list", "--json"});
        return run.exitCode == 0 ? int(QJsonDocument::fromJson(run.out).array().size()) : -1;
    }

    // A picture written under a temporary name (a picture's name too) and renamed into place.
    QString drop(const QString& name) const {
        const QString temporary = m_folder + "/incoming-" + name;
        // A real picture: the pipeline removes a screenshot once its previews are made from it.
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        EXPECT_TRUE(picture.save(temporary, "PNG"));
        const QString final = m_folder + "/" + name;
        EXPECT_TRUE(QFile::rename(temporary, final));
        return final;
    }

    std::unique_ptr<RunningApp> m_app;
    QString m_folder, m_out, m_answers;
};

TEST_F(LegacyScreenshots, ANewPictureInTheFolderIsUploadedOnceAndDeletedOnlyWhenAsked) {
    std::string why;
    ASSERT_TRUE(RunningApp::hasTools({"secret-tool"}, &why)) << why;
    const QJsonObject on = pane({"--set", "uploadScreenshots=on", "--invoke", "screenshotsFolder"});
    ASSERT_EQ(on.value("screenshotDirectory").toString(), m_folder)
        << QJsonDocument(on).toJson().toStdString();
    EXPECT_FALSE(on.value("removeScreenshot").toBool());
    const QString before = m_folder + "/already-there.png";
    QFile(before).open(QIODevice::WriteOnly);

    ASSERT_TRUE(m_app->start(&why)) << why;
    const QString kept = drop("Screenshot one.png");
    ASSERT_TRUE(waitUntil([&] { return uploads() >= 1; }, 30000));
    EXPECT_TRUE(QFileInfo::exists(kept)) << "deleting screenshots is off";
    EXPECT_TRUE(QFileInfo::exists(before));
    m_app->stop();
    EXPECT_EQ(uploads(), 1) << "the rename is the same picture; the older file is not new";

    const QJsonObject remove = pane({"--set", "removeScreenshot=on"});
    EXPECT_TRUE(remove.value("removeScreenshot").toBool());
    renew();
    ASSERT_TRUE(m_app->start(&why)) << why;
    const QString removed = drop("Screenshot two.png");
    ASSERT_TRUE(waitUntil([&] { return uploads() >= 2 && !QFileInfo::exists(removed); }, 30000))
        << uploads() << " uploads";
    m_app->stop();
    EXPECT_EQ(uploads(), 2);
    EXPECT_TRUE(QFileInfo::exists(kept));
    // The published copies are in the connection's folder.
    EXPECT_EQ(QDir(m_out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

} // namespace
} // namespace sv::test

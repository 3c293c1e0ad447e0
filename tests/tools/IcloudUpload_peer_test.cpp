// svtool upload to a folder connection (the iCloud Drive type over the folder that stands in for
// the container): the file lands byte for byte in the folder's "Documents" and its link is
// recorded, the public base address and the name where a base is set, else the file's file://
// address; without a folder the container alert shows and nothing is recorded.

#include "Svtool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QUrl>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class IcloudUpload : public ::testing::Test {
protected:
    void SetUp() override {
        m_alertLog = home() + "/alerts.jsonl";
        QFile::remove(m_alertLog);
        m_folder = home() + "/Cloud Folder";
        QDir().mkpath(m_folder);
        const ToolRun added = svtool({"connections", "add", "icloud", "--name", "iCloud Drive"});
        ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
        m_key = added.text();
    }
    void set(const QString& key, const QString& value) {
        ASSERT_EQ(svtool({"defaults", "write", key, value}).exitCode, 0);
    }
    ToolRun upload(const QString& file) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SV_ALERT_LOG", m_alertLog);
        return runProcess(programPath("svtool"), {"upload", "--connection", m_key, file}, {}, false,
                          env);
    }
    QJsonArray history() {
        return QJsonDocument::fromJson(svtool({"history", "list", "--json"}).out).array();
    }
    QJsonObject lastAlert() {
        const QList<QByteArray> lines = readFile(m_alertLog).trimmed().split('\n');
        return QJsonDocument::fromJson(lines.last()).object();
    }

    QString m_alertLog, m_folder, m_key;
};

} // namespace

TEST_F(IcloudUpload, TheFileLandsInDocumentsAndItsPublicLinkIsRecorded) {
    set("icloudDriveFolder", m_folder);
    set("icloudDrivePublicBase", "https://share.example/drive");
    const QByteArray bytes = readFile(sourceDir() + "/tests/data/t.png");
    const QString shot = writeFile("files/myshot.png", bytes);
    const ToolRun run = upload(shot);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << readFile(m_alertLog).toStdString();
    EXPECT_EQ(readFile(m_folder + "/Documents/myshot.png"), bytes);
    EXPECT_TRUE(QFile::exists(shot)) << "the user's file stays";
    const QJsonArray rows = history();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().toObject().value("url").toString(),
              "https://share.example/drive/myshot.png");
    EXPECT_EQ(rows.first().toObject().value("uploadedTo").toString(),
              QFileInfo(m_folder).canonicalFilePath() + "/Documents/myshot.png");
    // Nothing of the move is left beside the item.
    EXPECT_EQ(QDir(m_folder + "/Documents").entryList(QDir::Files | QDir::Hidden),
              QStringList{"myshot.png"});

    // The same name again replaces the item inside Documents.
    const QByteArray other = bytes + "more";
    writeFile("files/myshot.png", other);
    ASSERT_EQ(upload(shot).exitCode, 0);
    EXPECT_EQ(readFile(m_folder + "/Documents/myshot.png"), other);
}

TEST_F(IcloudUpload, WithoutABaseTheLinkIsTheFileAndWithoutAFolderTheUploadEndsWithItsAlert) {
    const QByteArray bytes = readFile(sourceDir() + "/tests/data/t.png");
    const QString shot = writeFile("files/a shot.png", bytes);
    set("icloudDriveFolder", m_folder);
    // No public base, whatever an earlier test set.
    svtool({"defaults", "delete", "icloudDrivePublicBase"});
    const qsizetype before = history().size();
    const ToolRun run = upload(shot);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << readFile(m_alertLog).toStdString();
    const QJsonArray rows = history();
    ASSERT_EQ(rows.size(), before + 1);
    const QJsonObject row = rows.first().toObject(); // the newest
    const QString placed = row.value("uploadedTo").toString();
    EXPECT_TRUE(placed.startsWith(QFileInfo(m_folder).canonicalFilePath() + "/Documents/"))
        << placed.toStdString();
    EXPECT_EQ(readFile(placed), bytes);
    EXPECT_EQ(row.value("url").toString(), QUrl::fromLocalFile(placed).toString());
    EXPECT_TRUE(row.value("url").toString().startsWith("file:///"));

    set("icloudDriveFolder", home() + "/gone");
    EXPECT_NE(upload(shot).exitCode, 0);
    EXPECT_EQ(lastAlert().value("title").toString(),
              "Could not get iCloud Drive URL from filesystem.");
    EXPECT_EQ(lastAlert().value("text").toString(),
              "Are you logged into iCloud and is iCloud Drive enabled?");
    EXPECT_EQ(history().size(), before + 1) << "the failed upload records nothing";
}

#include "TestEnvironment.h"
#include "ZipInspection.h"
#include "platform/Paths.h"
#include "store/services/ZIPHelper.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace sv;
using sv::test::centralDirectory;
using sv::test::entryNames;
using sv::test::unzipProgram;

namespace {

QByteArray unzipEntry(const QString& archive, const QString& entry) {
    QProcess process;
    process.start(unzipProgram(), {QStringLiteral("-p"), archive, entry});
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

QStringList archivesInTemporaryFolder() {
    QStringList found;
    QDirIterator it(*paths::temporaryFolder(),
                    {QStringLiteral("*.zip"), QStringLiteral("*.partial")},
                    QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

} // namespace

TEST(ZIPHelper, NamesTheArchiveByTheLocalTime) {
    const QDateTime time(QDate(2024, 3, 5), QTime(17, 8, 9));
    EXPECT_EQ(ZIPHelper::archiveName(time), QStringLiteral("Archive-2024-03-05-17-08-09.zip"));
}

TEST(ZIPHelper, KeepsEveryFileWhenNamesClash) {
    const QString a1 = test::writeFile(QStringLiteral("one/a.txt"), "first");
    const QString a2 = test::writeFile(QStringLiteral("two/a.txt"), "second");
    const QString a3 = test::writeFile(QStringLiteral("three/A.TXT"), "third");
    const QString readme = test::writeFile(QStringLiteral("three/README"), "readme");
    const QString readme2 = test::writeFile(QStringLiteral("four/README"), "readme two");
    const Result<QString> archive = ZIPHelper::createZipFrom({a1, a2, a3, readme, readme2});
    ASSERT_TRUE(archive.ok()) << archive.error().message.toStdString();

    const QFileInfo info(*archive);
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("Archive-")));
    EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".zip")));
    EXPECT_TRUE(paths::isInside(*archive, *paths::temporaryFolder()));
    EXPECT_EQ(
        entryNames(*archive),
        (QStringList{QStringLiteral("a.txt"), QStringLiteral("a 2.txt"), QStringLiteral("A 3.TXT"),
                     QStringLiteral("README"), QStringLiteral("README 2")}));
    for (const auto& entry : centralDirectory(*archive))
        EXPECT_EQ(entry.method, 8) << entry.name.toStdString();
    if (!unzipProgram().isEmpty()) {
        EXPECT_EQ(unzipEntry(*archive, QStringLiteral("a.txt")), QByteArray("first"));
        EXPECT_EQ(unzipEntry(*archive, QStringLiteral("a 2.txt")), QByteArray("second"));
        EXPECT_EQ(unzipEntry(*archive, QStringLiteral("A 3.TXT")), QByteArray("third"));
        EXPECT_EQ(unzipEntry(*archive, QStringLiteral("README 2")), QByteArray("readme two"));
    }
}

TEST(ZIPHelper, AddsAChosenFolderWithItsContent) {
    const QString file = test::writeFile(QStringLiteral("pick/notes.txt"), "notes");
    test::writeFile(QStringLiteral("pick/Photos/one.jpg"), "jpeg");
    const Result<QString> archive =
        ZIPHelper::createZipFrom({file, test::home() + QStringLiteral("/pick/Photos")});
    ASSERT_TRUE(archive.ok()) << archive.error().message.toStdString();
    EXPECT_EQ(entryNames(*archive),
              (QStringList{QStringLiteral("notes.txt"), QStringLiteral("Photos/"),
                           QStringLiteral("Photos/one.jpg")}));
}

TEST(ZIPHelper, TwoArchivesInOneSecondShareTheNameButNotTheFile) {
    const QString a = test::writeFile(QStringLiteral("same/a.txt"), "a");
    const QString b = test::writeFile(QStringLiteral("same/b.txt"), "b");
    Result<QString> first = ZIPHelper::createZipFrom({a});
    Result<QString> second = ZIPHelper::createZipFrom({b});
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    // Retry across a second boundary, which would give different names.
    for (int attempt = 0;
         attempt < 3 && QFileInfo(*first).fileName() != QFileInfo(*second).fileName(); ++attempt) {
        first = ZIPHelper::createZipFrom({a});
        second = ZIPHelper::createZipFrom({b});
    }
    EXPECT_EQ(QFileInfo(*first).fileName(), QFileInfo(*second).fileName());
    EXPECT_NE(*first, *second);
    EXPECT_EQ(entryNames(*first), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(entryNames(*second), QStringList{QStringLiteral("b.txt")});
}

TEST(ZIPHelper, AMissingPathFailsAndLeavesNoArchive) {
    const QStringList before = archivesInTemporaryFolder();
    const QString present = test::writeFile(QStringLiteral("partly/present.txt"), "here");
    const Result<QString> archive =
        ZIPHelper::createZipFrom({present, test::home() + QStringLiteral("/partly/missing.txt")});
    ASSERT_FALSE(archive.ok());
    EXPECT_TRUE(archive.error().message.contains(QStringLiteral("missing.txt")));
    EXPECT_EQ(archivesInTemporaryFolder(), before);
    EXPECT_FALSE(ZIPHelper::createZipFrom({}).ok());
}

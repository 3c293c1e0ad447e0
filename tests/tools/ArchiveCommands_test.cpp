#include "store/ZipInspection.h"
#include "tools/Svtool.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sv;
using sv::test::svtool;

TEST(ZipCommand, ArchivesAFolderAndRefusesAnExistingArchive) {
    const QString folder = test::makeFolder(QStringLiteral("Project"));
    test::writeFile(folder + QStringLiteral("/a.txt"), "alpha");
    test::writeFile(folder + QStringLiteral("/sub/b.txt"), "beta");
    const QString out = test::home() + QStringLiteral("/Project.zip");

    const test::ToolRun run = svtool({QStringLiteral("zip"), folder, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.text(), out);
    EXPECT_EQ(test::entryNames(out),
              (QStringList{QStringLiteral("Project/"), QStringLiteral("Project/a.txt"),
                           QStringLiteral("Project/sub/"), QStringLiteral("Project/sub/b.txt")}));
    if (!test::unzipProgram().isEmpty()) {
        const test::ToolRun check =
            test::runProgram(test::unzipProgram(), {QStringLiteral("-tq"), out});
        EXPECT_EQ(check.exitCode, 0) << check.out.constData();
    }

    const test::ToolRun again = svtool({QStringLiteral("zip"), folder, out});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.startsWith("svtool: ")) << again.err.constData();
}

TEST(ZipFilesCommand, PacksFilesIntoADatedArchive) {
    const QString a = test::writeFile(QStringLiteral("one/a.txt"), "1");
    const QString b = test::writeFile(QStringLiteral("two/a.txt"), "2");
    const test::ToolRun run = svtool({QStringLiteral("zip-files"), a, b});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(QFileInfo(run.text()).fileName().startsWith(QStringLiteral("Archive-")));
    EXPECT_EQ(test::entryNames(run.text()),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("a 2.txt")}));
}

#include "TestEnvironment.h"
#include "ZipInspection.h"
#include "store/services/ZipArchive.h"
#include "store/services/ZipArchiveWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sv;
using sv::test::centralDirectory;
using sv::test::entryNames;
using sv::test::unzipProgram;

namespace {

struct UnzipRun {
    int exitCode = -1;
    QByteArray out;
};

// unzip prints non-ASCII names in the locale's character set.
UnzipRun runUnzip(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(unzipProgram(), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

QByteArray pattern(qsizetype size) {
    QByteArray out(size, '\0');
    quint32 x = 0x9e3779b9u;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        out[i] = char(x >> 24);
    }
    return out;
}

const QString kNonAscii = QStringLiteral("Café ☕ naïve.txt");

// Project/ with a hidden file, a non-ASCII name, a large file, a sub-folder and an empty one.
QString makeProject(const QString& parent) {
    const QString root = test::makeFolder(parent + QStringLiteral("/Project"));
    test::writeFile(root + QStringLiteral("/a.txt"), "alpha\n");
    test::writeFile(root + QStringLiteral("/.hidden"), "hidden\n");
    test::writeFile(root + QLatin1Char('/') + kNonAscii, "unicode\n");
    test::writeFile(root + QStringLiteral("/sub/b.bin"), pattern(3 * 1024 * 1024 + 17));
    QDir().mkpath(root + QStringLiteral("/empty"));
    return root;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

class ZipToTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_out = test::makeFolder(
            QStringLiteral("out-") +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    QString m_out;
};

} // namespace

TEST_F(ZipToTest, ArchivesTheFolderUnderItsOwnNameAndRoundTrips) {
    if (unzipProgram().isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    const QString project = makeProject(QStringLiteral("src1"));
    const QString archive = m_out + QStringLiteral("/Project.zip");
    ASSERT_TRUE(zipTo(project, archive).ok());

    const UnzipRun listing = runUnzip({QStringLiteral("-Z1"), archive});
    ASSERT_EQ(listing.exitCode, 0);
    const QStringList expected{QStringLiteral("Project/"),
                               QStringLiteral("Project/.hidden"),
                               QStringLiteral("Project/") + kNonAscii,
                               QStringLiteral("Project/a.txt"),
                               QStringLiteral("Project/empty/"),
                               QStringLiteral("Project/sub/"),
                               QStringLiteral("Project/sub/b.bin")};
    EXPECT_EQ(QString::fromUtf8(listing.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              expected);

    const QString unpacked = test::makeFolder(QStringLiteral("unpacked"));
    ASSERT_EQ(runUnzip({QStringLiteral("-q"), archive, QStringLiteral("-d"), unpacked}).exitCode,
              0);
    for (const QString& relative : {QStringLiteral("a.txt"), QStringLiteral(".hidden"), kNonAscii,
                                    QStringLiteral("sub/b.bin")})
        EXPECT_EQ(test::readFile(unpacked + QStringLiteral("/Project/") + relative),
                  test::readFile(project + QLatin1Char('/') + relative))
            << relative.toStdString();
    EXPECT_TRUE(QFileInfo(unpacked + QStringLiteral("/Project/empty")).isDir());
    // Only the archive itself is left in its folder.
    EXPECT_EQ(filesIn(m_out), QStringList{QStringLiteral("Project.zip")});
}

TEST_F(ZipToTest, StoresNamesAsFlaggedUtf8AndFilesDeflated) {
    const QString project = makeProject(QStringLiteral("src2"));
    const QString archive = m_out + QStringLiteral("/Project.zip");
    ASSERT_TRUE(zipTo(project, archive).ok());
    const auto entries = centralDirectory(archive);
    ASSERT_EQ(entries.size(), 7);
    for (const auto& entry : entries) {
        const bool ascii = std::all_of(entry.name.begin(), entry.name.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        EXPECT_TRUE(ascii || entry.utf8Flag()) << entry.name.toStdString();
        if (!entry.name.endsWith('/')) {
            EXPECT_EQ(entry.method, 8) << entry.name.toStdString();
            EXPECT_TRUE(S_ISREG(entry.unixMode())) << entry.name.toStdString();
        } else {
            EXPECT_TRUE(S_ISDIR(entry.unixMode())) << entry.name.toStdString();
        }
    }
    EXPECT_TRUE(entryNames(archive).contains(QStringLiteral("Project/") + kNonAscii));
}

TEST_F(ZipToTest, StoresSymbolicLinksAsLinksWithoutFollowingThem) {
    const QString secretFile = test::writeFile(QStringLiteral("outside/secret.txt"),
                                               "TOP-SECRET-CONTENT-OUTSIDE-THE-FOLDER");
    const QString project = test::makeFolder(QStringLiteral("src3/Project"));
    test::writeFile(project + QStringLiteral("/a.txt"), "alpha");
    ASSERT_EQ(::symlink(QFile::encodeName(secretFile).constData(),
                        QFile::encodeName(project + QStringLiteral("/file-link")).constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(QFileInfo(secretFile).absolutePath()).constData(),
                        QFile::encodeName(project + QStringLiteral("/folder-link")).constData()),
              0);
    const QString archive = m_out + QStringLiteral("/Project.zip");
    ASSERT_TRUE(zipTo(project, archive).ok());

    EXPECT_EQ(
        entryNames(archive),
        (QStringList{QStringLiteral("Project/"), QStringLiteral("Project/a.txt"),
                     QStringLiteral("Project/file-link"), QStringLiteral("Project/folder-link")}));
    for (const auto& entry : centralDirectory(archive)) {
        if (entry.name.endsWith("-link")) {
            EXPECT_TRUE(S_ISLNK(entry.unixMode())) << entry.name.toStdString();
        }
    }
    EXPECT_FALSE(test::readFile(archive).contains("TOP-SECRET"));
    if (!unzipProgram().isEmpty()) {
        const UnzipRun target =
            runUnzip({QStringLiteral("-p"), archive, QStringLiteral("Project/file-link")});
        EXPECT_EQ(target.out, QFile::encodeName(secretFile));
    }
}

TEST_F(ZipToTest, FailuresAreErrorsAndLeaveNothingBehind) {
    const QString project = makeProject(QStringLiteral("src4"));

    // No destination at all.
    EXPECT_FALSE(zipTo(project, QString()).ok());

    // A destination that exists is kept as it was.
    const QString existing = test::writeFile(m_out + QStringLiteral("/Project.zip"), "keep me");
    const Status onExisting = zipTo(project, existing);
    ASSERT_FALSE(onExisting.ok());
    EXPECT_EQ(onExisting.error().code, archiveerror::kDestinationExists);
    EXPECT_EQ(test::readFile(existing), QByteArray("keep me"));

    // A missing source, and a destination folder that does not exist.
    EXPECT_FALSE(
        zipTo(m_out + QStringLiteral("/no-such-folder"), m_out + QStringLiteral("/x.zip")).ok());
    EXPECT_FALSE(zipTo(project, m_out + QStringLiteral("/missing/x.zip")).ok());

    EXPECT_EQ(filesIn(m_out), QStringList{QStringLiteral("Project.zip")});
}

TEST_F(ZipToTest, AnUnreadableFileFailsTheWholeArchive) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    const QString project = makeProject(QStringLiteral("src5"));
    const QString locked = test::writeFile(project + QStringLiteral("/sub/locked.txt"), "locked");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const Status status = zipTo(project, m_out + QStringLiteral("/Project.zip"));
    ::chmod(QFile::encodeName(locked).constData(), 0600);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().message.contains(QStringLiteral("locked.txt")))
        << status.error().message.toStdString();
    EXPECT_TRUE(filesIn(m_out).isEmpty());
}

TEST_F(ZipToTest, AFileThatChangesWhileItIsWrittenFailsTheArchive) {
    // Entries are read when the archive is committed; a file that lost data by then must not
    // give an archive that silently holds less.
    const QString file = test::writeFile(QStringLiteral("src6/big.bin"), pattern(200000));
    const QString archivePath = m_out + QStringLiteral("/big.zip");
    auto writer = ZipArchiveWriter::create(archivePath);
    ASSERT_TRUE(writer.ok());
    ASSERT_TRUE((*writer)->addFile(QStringLiteral("big.bin"), QFile::encodeName(file)).ok());
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), 1000), 0);
    const Status committed = (*writer)->commit();
    ASSERT_FALSE(committed.ok());
    EXPECT_TRUE(committed.error().message.contains(QStringLiteral("big.bin")))
        << committed.error().message.toStdString();
    EXPECT_TRUE(filesIn(m_out).isEmpty());
}

TEST_F(ZipToTest, WriterRefusesEntryNamesThatClimbOutOfTheFolder) {
    const QString base = test::makeFolder(QStringLiteral("src7"));
    test::writeFile(base + QStringLiteral("/ok.txt"), "ok");
    auto writer = ZipArchiveWriter::create(m_out + QStringLiteral("/names.zip"));
    ASSERT_TRUE(writer.ok());
    for (const QString& bad : {QStringLiteral("../ok.txt"), QStringLiteral("/etc/passwd"),
                               QStringLiteral("a/../../ok.txt"), QString()})
        EXPECT_FALSE((*writer)->addEntry(bad, base).ok()) << bad.toStdString();
    ASSERT_TRUE((*writer)->addEntry(QStringLiteral("ok.txt"), base).ok());
    ASSERT_TRUE((*writer)->commit().ok());
    EXPECT_EQ(entryNames(m_out + QStringLiteral("/names.zip")),
              QStringList{QStringLiteral("ok.txt")});
}

TEST_F(ZipToTest, AcceptsADestinationNameOfTheLongestLength) {
    const QString project = test::makeFolder(QStringLiteral("src8/Project"));
    test::writeFile(project + QStringLiteral("/a.txt"), "alpha");
    const QString archive =
        m_out + QLatin1Char('/') + QString(251, QLatin1Char('n')) + QStringLiteral(".zip");
    ASSERT_TRUE(zipTo(project, archive).ok());
    EXPECT_EQ(entryNames(archive),
              (QStringList{QStringLiteral("Project/"), QStringLiteral("Project/a.txt")}));
}

#include "TestEnvironment.h"
#include "platform/RotatingLogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;

namespace {

constexpr qint64 kEightDays = 691200;

int modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}

// A log file over a clock the test moves by hand.
class RotatingLogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = test::home() + QStringLiteral("/state/logs");
        m_now = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    }

    std::unique_ptr<RotatingLogFile> makeFile(qint64 maximumSize = 16 * 1024 * 1024) {
        RotatingLogFile::Options options;
        options.folder = m_folder;
        options.maximumFileSize = maximumSize;
        options.clock = [this] { return m_now; };
        return std::make_unique<RotatingLogFile>(std::move(options));
    }

    QString m_folder;
    QDateTime m_now;
};

TEST_F(RotatingLogFileTest, CreatesAPrivateFolderAndFileNamedByItsStartTime) {
    auto file = makeFile();
    ASSERT_TRUE(file->append("first\n").ok());
    EXPECT_EQ(modeOf(m_folder), 0700);
    EXPECT_EQ(QFileInfo(file->currentPath()).fileName(),
              QStringLiteral("skyvessel-20240501-120000-000.log"));
    EXPECT_EQ(modeOf(file->currentPath()), 0600);
    ASSERT_TRUE(file->append("second\n").ok());
    EXPECT_EQ(test::readFile(file->currentPath()), QByteArray("first\nsecond\n"));
}

TEST_F(RotatingLogFileTest, RollsOnlyOnceEightDaysHavePassed) {
    auto file = makeFile();
    ASSERT_TRUE(file->append("a\n").ok());
    const QString first = file->currentPath();
    m_now = m_now.addSecs(kEightDays - 1);
    ASSERT_TRUE(file->append("b\n").ok());
    EXPECT_EQ(file->currentPath(), first);
    m_now = m_now.addSecs(1);
    ASSERT_TRUE(file->append("c\n").ok());
    EXPECT_NE(file->currentPath(), first);
    EXPECT_EQ(test::readFile(first), QByteArray("a\nb\n"));
    EXPECT_EQ(test::readFile(file->currentPath()), QByteArray("c\n"));
}

TEST_F(RotatingLogFileTest, KeepsTheNewestEightFilesAndLeavesOtherFilesAlone) {
    QDir().mkpath(m_folder);
    const QString foreign = test::writeFile(m_folder + QStringLiteral("/notes.txt"), "keep");
    const QString otherBase =
        test::writeFile(m_folder + QStringLiteral("/svtool-20200101-000000-000.log"), "keep");
    auto file = makeFile();
    QStringList created;
    for (int i = 0; i < 11; ++i) {
        ASSERT_TRUE(file->append(QByteArray::number(i) + '\n').ok());
        created << file->currentPath();
        m_now = m_now.addSecs(kEightDays);
    }
    const QStringList kept = file->logFiles();
    EXPECT_EQ(kept, created.mid(3));
    EXPECT_FALSE(QFileInfo::exists(created.first()));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_TRUE(QFileInfo::exists(otherBase));
}

TEST_F(RotatingLogFileTest, ContinuesAYoungFileAfterARestartButNotAnOldOne) {
    QString first;
    {
        auto file = makeFile();
        ASSERT_TRUE(file->append("before\n").ok());
        first = file->currentPath();
    }
    m_now = m_now.addSecs(3600);
    {
        auto file = makeFile();
        ASSERT_TRUE(file->append("after\n").ok());
        EXPECT_EQ(file->currentPath(), first);
    }
    EXPECT_EQ(test::readFile(first), QByteArray("before\nafter\n"));
    m_now = m_now.addSecs(kEightDays);
    auto file = makeFile();
    ASSERT_TRUE(file->append("later\n").ok());
    EXPECT_NE(file->currentPath(), first);
}

TEST_F(RotatingLogFileTest, RollsWhenTheSizeLimitIsReached) {
    auto file = makeFile(10);
    ASSERT_TRUE(file->append("0123456789").ok());
    const QString first = file->currentPath();
    ASSERT_TRUE(file->append("x").ok());
    EXPECT_NE(file->currentPath(), first);
    EXPECT_EQ(file->logFiles().size(), 2);
}

TEST_F(RotatingLogFileTest, AFailedWriteIsReportedAndTheFileRecoversLater) {
    auto file = makeFile();
    ASSERT_TRUE(file->append("a\n").ok());
    // The folder disappears and a plain file takes its place.
    ASSERT_TRUE(QDir(m_folder).removeRecursively());
    test::writeFile(m_folder, "not a folder");
    Status failed = file->append("lost\n");
    ASSERT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().message.isEmpty());
    EXPECT_FALSE(file->append("lost too\n").ok());

    ASSERT_TRUE(QFile::remove(m_folder));
    ASSERT_TRUE(file->append("back\n").ok());
    EXPECT_EQ(test::readFile(file->currentPath()), QByteArray("back\n"));
}

TEST_F(RotatingLogFileTest, ARemovedFileIsReplacedByANewOne) {
    auto file = makeFile();
    ASSERT_TRUE(file->append("a\n").ok());
    const QString first = file->currentPath();
    ASSERT_TRUE(QFile::remove(first));
    m_now = m_now.addSecs(1);
    ASSERT_TRUE(file->append("b\n").ok());
    EXPECT_NE(file->currentPath(), first);
    EXPECT_EQ(test::readFile(file->currentPath()), QByteArray("b\n"));
}

} // namespace

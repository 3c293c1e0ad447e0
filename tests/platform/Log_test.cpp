#include "CapturedStderr.h"
#include "TestEnvironment.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;

namespace {

TEST(Log, InfoIsActiveDebugIsOffUntilEnabledAndTheConsoleIsRedacted) {
    test::CapturedStderr captured;
    SV_LOG_DEBUG(QStringLiteral("hidden debug"));
    SV_LOG_INFO(QStringLiteral("visible info token=abc123"));
    SV_LOG_ERROR(QStringLiteral("visible error"));
    log::setMaximumLevel(log::Level::Debug);
    SV_LOG_DEBUG(QStringLiteral("shown debug"));
    log::setMaximumLevel(log::Level::Warning);
    SV_LOG_INFO(QStringLiteral("muted info"));
    log::flush();

    const QByteArray text = captured.text();
    EXPECT_FALSE(text.contains("hidden debug"));
    EXPECT_TRUE(text.contains("[INFO] Log_test.cpp:"));
    EXPECT_TRUE(text.contains("visible info token=<redacted>"));
    EXPECT_FALSE(text.contains("abc123"));
    EXPECT_TRUE(text.contains("[ERROR]"));
    EXPECT_TRUE(text.contains("[DEBUG]"));
    EXPECT_FALSE(text.contains("muted info"));
    EXPECT_TRUE(text.contains("TestBody: visible error")) << text.constData();
}

TEST(Log, FileLoggingWritesPrivateFilesInTheLogFolder) {
    log::setConsoleEnabled(false);
    log::setUpFileLogging(paths::logFolder());
    SV_LOG_WARNING(QStringLiteral("to the file, secret=xyz"));
    log::flush();

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(paths::logFolder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    const QFileInfoList files = QDir(paths::logFolder()).entryInfoList({QStringLiteral("*.log")});
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(::stat(QFile::encodeName(files.first().filePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    const QByteArray text = test::readFile(files.first().filePath());
    EXPECT_TRUE(text.contains("[WARNING] Log_test.cpp:"));
    EXPECT_TRUE(text.contains("to the file, secret=<redacted>\n"));
}

} // namespace

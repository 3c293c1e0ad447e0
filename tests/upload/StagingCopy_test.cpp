// The staging copy every upload branch sends (or puts next to its landing page): stale files of
// the same name replaced without touching what they point to, a screenshot, recording or
// Markdown output at that name kept while its copy goes into a folder of the upload, the file
// itself used where it already lies, and every failure an error with the branch's alert text.

#include "TestEnvironment.h"
#include "upload/LandingPageFiller.h"
#include "upload/StagingCopy.h"
#include "upload/UploadContext.h"
#include "upload/VXSSHUpload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kCopyText = QStringLiteral("The branch's own copy text.");

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

int modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return int(info.st_mode & 07777);
}

class StagingCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = StagingCopy::folder();
        ASSERT_FALSE(m_folder.isEmpty());
        ASSERT_FALSE(m_folder.endsWith(QLatin1Char('/')));
        m_source = writeFile(QStringLiteral("files/chosen.bin"), "chosen");
        // Readable by all: its copy is still the user's alone.
        QFile::setPermissions(m_source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadOther);
    }

    QString target() const { return m_folder + QStringLiteral("/chosen.bin"); }
    Result<StagedCopy> stage(const QString& source, const QString& name = "chosen.bin") {
        return StagingCopy::make(source, m_folder, name, kCopyText,
                                 StagingCopy::Occupant::Replace);
    }

    QString m_folder;
    QString m_source;
};

} // namespace

TEST_F(StagingCopyTest, CopiesReadableByAllAndReplacesWhateverStaleThingHasTheName) {
    // Each kind of leftover at the target is removed itself; what a link points to survives.
    const QString outside = makeFolder(QStringLiteral("outside"));
    const QString outsideFile = writeFile(QStringLiteral("outside/keep.txt"), "keep");
    const std::vector<std::pair<const char*, std::function<void()>>> leftovers = {
        {"nothing", [] {}},
        {"a file", [&] { put(target(), "old"); }},
        {"a folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(target() + QStringLiteral("/inner")));
             put(target() + QStringLiteral("/inner/x"), "x");
         }},
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(outsideFile, target())); }},
        {"a link to a folder", [&] { ASSERT_TRUE(QFile::link(outside, target())); }},
        {"a dangling link",
         [&] { ASSERT_TRUE(QFile::link(home() + QStringLiteral("/missing"), target())); }},
    };
    for (const auto& [what, make] : leftovers) {
        SCOPED_TRACE(what);
        QFile::remove(target()); // the previous round's copy
        make();
        Result<StagedCopy> staged = stage(m_source);
        ASSERT_TRUE(staged.ok()) << staged.error().message.toStdString();
        EXPECT_EQ(staged->path, target());
        EXPECT_TRUE(staged->copied);
        const QFileInfo info(target());
        EXPECT_TRUE(info.isFile() && !info.isSymLink());
        EXPECT_EQ(readFile(target()), QByteArray("chosen"));
        EXPECT_EQ(modeOf(target()), 0600);
        EXPECT_EQ(readFile(outsideFile), QByteArray("keep"));
        EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/missing")));
    }
}

TEST_F(StagingCopyTest, TheFileToUploadAlreadyAtTheTargetIsSentAsItIs) {
    ASSERT_TRUE(stage(m_source).ok());
    QFile::setPermissions(target(), QFile::ReadOwner | QFile::WriteOwner);
    Result<StagedCopy> same = stage(target());
    ASSERT_TRUE(same.ok()) << same.error().message.toStdString();
    EXPECT_EQ(same->path, target());
    EXPECT_FALSE(same->copied) << "not the upload's to remove";
    EXPECT_EQ(readFile(target()), QByteArray("chosen"));
    EXPECT_EQ(modeOf(target()), 0600) << "left untouched";
}

TEST_F(StagingCopyTest, FailuresCarryTheCopyAlertAndLeaveNothingBehind) {
    const QString folderSource = makeFolder(QStringLiteral("a-folder"));
    struct Case {
        const char* what;
        QString source;
        QString folder;
        QString name;
    };
    const Case cases[] = {
        {"missing source", home() + QStringLiteral("/files/gone.bin"), m_folder, "chosen.bin"},
        {"a folder as source", folderSource, m_folder, "chosen.bin"},
        {"no application folder", m_source, QString(), "chosen.bin"},
        {"a name with a folder", m_source, m_folder, "../chosen.bin"},
        {"a parent name", m_source, m_folder, ".."},
        {"an empty name", m_source, m_folder, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(target(), "stale");
        Result<StagedCopy> staged = StagingCopy::make(c.source, c.folder, c.name, kCopyText,
                                                      StagingCopy::Occupant::Replace);
        ASSERT_FALSE(staged.ok());
        EXPECT_EQ(staged.error().code, StagingCopy::CopyFailed);
        EXPECT_EQ(staged.error().message,
                  QStringLiteral("Unable to copy file to temporary folder"));
        EXPECT_EQ(StagingCopy::informativeText(staged.error()), kCopyText);
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(m_folder).path() + QStringLiteral("/chosen.bin")));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/chosen.bin")));
    }
    // The stale file is gone once a copy was tried, so it is never sent by mistake.
    Result<StagedCopy> missing = stage(home() + QStringLiteral("/files/gone.bin"));
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(QFileInfo(target()).exists());
}

TEST_F(StagingCopyTest, AFileThatMustStayKeepsItsBytesAndTheCopyGoesBesideIt) {
    // Which uploads keep what lies at the name, by the one rule every branch stages with.
    struct Case {
        const char* what;
        bool screenshot, recording, markdown;
        bool keeps;
    };
    const Case cases[] = {
        {"an ordinary upload", false, false, false, false},
        {"a screenshot", true, false, false, true},
        {"a recording", false, true, false, true},
        {"a Markdown output", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(target(), "older capture");
        auto upload = VXSSHUpload::create();
        upload->setScreenshot(c.screenshot);
        upload->setRecording(c.recording);
        UploadContext context;
        context.pathToUpload = m_source;
        context.flags.producedByMarkdown = c.markdown;
        Result<StagedCopy> staged =
            StagingCopy::make(*upload, context, QStringLiteral("chosen.bin"), kCopyText);
        ASSERT_TRUE(staged.ok()) << staged.error().message.toStdString();
        EXPECT_TRUE(staged->copied);
        EXPECT_EQ(readFile(staged->path), QByteArray("chosen")) << "the chosen file is sent";
        EXPECT_EQ(modeOf(staged->path), 0600);
        EXPECT_EQ(QFileInfo(staged->path).fileName(), QStringLiteral("chosen.bin"));
        if (c.keeps) {
            EXPECT_EQ(readFile(target()), QByteArray("older capture"));
            EXPECT_NE(staged->path, target());
            // The copy's own folder is what the upload removes.
            EXPECT_EQ(staged->owned, QFileInfo(staged->path).path());
            EXPECT_EQ(QFileInfo(staged->owned).path(), m_folder);
            ASSERT_TRUE(QDir(staged->owned).removeRecursively());
        } else {
            EXPECT_EQ(staged->path, target());
            EXPECT_EQ(staged->owned, target());
        }
    }
    // A failed copy beside a kept file leaves no folder behind.
    put(target(), "older capture");
    const QStringList before = QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden);
    Result<StagedCopy> missing =
        StagingCopy::make(home() + QStringLiteral("/files/gone.bin"), m_folder,
                          QStringLiteral("chosen.bin"), kCopyText, StagingCopy::Occupant::Keep);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, StagingCopy::CopyFailed);
    EXPECT_EQ(QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden), before);
    EXPECT_EQ(readFile(target()), QByteArray("older capture"));
}

TEST(LandingPageStaging, AStaleLinkToAFolderIsRemovedWithoutEmptyingTheFolder) {
    const QString outside = makeFolder(QStringLiteral("precious"));
    const QString kept = writeFile(QStringLiteral("precious/photo.jpg"), "photo");
    const QString folder = StagingCopy::folder() + QStringLiteral("/Page");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/name.txt")));

    const QString source = writeFile(QStringLiteral("files/source.txt"), "hello");
    auto staged =
        LandingPageFiller::stage(QStringLiteral("<p>x</p>"), source, QStringLiteral("Page"),
                                 QStringLiteral("name"), QStringLiteral("txt"));
    ASSERT_TRUE(staged.ok()) << staged.error().message.toStdString();
    EXPECT_EQ(readFile(kept), QByteArray("photo"));
    EXPECT_EQ(readFile(staged->filePath), QByteArray("hello"));
    EXPECT_FALSE(QFileInfo(staged->filePath).isSymLink());
}

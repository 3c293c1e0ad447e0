#include "TestEnvironment.h"
#include "platform/CapturedStderr.h"
#include "platform/ExtendedAttributes.h"
#include "platform/Log.h"
#include "platform/XattrTestFolder.h"
#include "store/services/FileManagerExtensions.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void setDataHome(const QString& path) {
    ::setenv("XDG_DATA_HOME", QFile::encodeName(path).constData(), 1);
}

TEST(FindOrCreateDirectory, CreatesTheFolderWithItsMissingParentsPrivately) {
    const QString dataHome = test::home() + QStringLiteral("/.local/share");
    Result<QString> path = FileManagerExtensions::findOrCreateDirectory(
        SearchPathDirectory::ApplicationSupport, SearchPathDomain::User,
        QStringLiteral("Skyvessel 5/Designs/custom"));
    ASSERT_TRUE(path.ok()) << path.error().message.toStdString();
    EXPECT_EQ(*path, dataHome + QStringLiteral("/Skyvessel 5/Designs/custom"));
    EXPECT_TRUE(QFileInfo(*path).isDir());
    EXPECT_EQ(modeOf(*path), 0700);
    EXPECT_EQ(modeOf(dataHome + QStringLiteral("/Skyvessel 5")), 0700);
    // An existing folder is no error, and its mode is left alone.
    ::chmod(QFile::encodeName(*path).constData(), 0750);
    EXPECT_EQ(FileManagerExtensions::findOrCreateDirectory(
                  SearchPathDirectory::ApplicationSupport, SearchPathDomain::All,
                  QStringLiteral("Skyvessel 5/Designs/custom"))
                  .valueOr({}),
              *path);
    EXPECT_EQ(modeOf(*path), 0750);
}

TEST(FindOrCreateDirectory, FollowsTheXdgLocations) {
    EXPECT_EQ(FileManagerExtensions::findOrCreateDirectory(SearchPathDirectory::Caches,
                                                           SearchPathDomain::User)
                  .valueOr({}),
              test::home() + QStringLiteral("/.cache"));
    const QString moved = test::makeFolder(QStringLiteral("elsewhere"));
    setDataHome(moved);
    EXPECT_EQ(FileManagerExtensions::findOrCreateDirectory(SearchPathDirectory::ApplicationSupport,
                                                           SearchPathDomain::User)
                  .valueOr({}),
              moved);
}

TEST(FindOrCreateDirectory, AKindWithoutAFolderGivesTheLocationError) {
    Result<QString> path = FileManagerExtensions::findOrCreateDirectory(
        SearchPathDirectory::Library, SearchPathDomain::User, QStringLiteral("x"));
    ASSERT_FALSE(path.ok());
    const Error& e = path.error();
    EXPECT_EQ(e.domain, QStringLiteral("DirectoryLocationDomain"));
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.message, QStringLiteral("No path found for directory in domain."));
    EXPECT_EQ(e.info.value(QStringLiteral("NSSearchPathDirectory")).toInt(), 5);
    EXPECT_EQ(e.info.value(QStringLiteral("NSSearchPathDomainMask")).toInt(), 1);
    EXPECT_FALSE(FileManagerExtensions::findOrCreateDirectory(SearchPathDirectory::Document,
                                                              SearchPathDomain::System)
                     .ok());
}

TEST(FindOrCreateDirectory, AFileInTheWayIsAnError) {
    test::writeFile(QStringLiteral("blocker"), "file");
    setDataHome(test::home() + QStringLiteral("/blocker/share"));
    Result<QString> path = FileManagerExtensions::findOrCreateDirectory(
        SearchPathDirectory::ApplicationSupport, SearchPathDomain::User, QStringLiteral("x"));
    ASSERT_FALSE(path.ok());
    EXPECT_TRUE(path.error().message.contains(QStringLiteral("blocker")))
        << path.error().message.toStdString();
}

TEST(ApplicationSupportDirectory, EndsWithASlashAndIsCreatedPrivatelyOnFirstUse) {
    const QString expected = test::home() + QStringLiteral("/.local/share/Skyvessel 5/");
    ASSERT_FALSE(QFileInfo::exists(expected));
    Result<QString> path = FileManagerExtensions::applicationSupportDirectory();
    ASSERT_TRUE(path.ok());
    EXPECT_EQ(*path, expected);
    EXPECT_TRUE(QFileInfo(*path).isDir());
    EXPECT_EQ(modeOf(*path), 0700);
    EXPECT_EQ(FileManagerExtensions::applicationSupportDirectory().valueOr({}), expected);
}

TEST(ApplicationSupportDirectory, AFailureIsLoggedAndAnswersNoFolder) {
    test::writeFile(QStringLiteral("blocker"), "file");
    setDataHome(test::home() + QStringLiteral("/blocker"));
    test::CapturedStderr captured;
    Result<QString> path = FileManagerExtensions::applicationSupportDirectory();
    log::flush();
    EXPECT_FALSE(path.ok());
    EXPECT_TRUE(
        captured.text().contains("Unable to find or create application support directory:\n"))
        << captured.text().constData();
}

class FileAttributes : public ::testing::Test {
protected:
    void SetUp() override {
        SV_REQUIRE_XATTR_FOLDER(m_folder);
        m_file = m_folder.file(QStringLiteral("upload.png"), "png");
    }
    QStringList names() const {
        QStringList n =
            FileManagerExtensions::extendedAttributeNamesAtPath(m_file, true).valueOr({});
        n.sort();
        return n;
    }
    test::XattrTestFolder m_folder;
    QString m_file;
};

TEST_F(FileAttributes, AFileWithoutAttributesGivesAnEmptyDictionary) {
    Result<ExtendedAttributeMap> all =
        FileManagerExtensions::extendedAttributesAtPath(m_file, false);
    ASSERT_TRUE(all.ok());
    EXPECT_TRUE(all->isEmpty());
    EXPECT_EQ(FileManagerExtensions::hasExtendedAttribute(QStringLiteral("a"), m_file, true)
                  .valueOr(true),
              false);
}

TEST_F(FileAttributes, TheDictionaryLeavesOutTheResourceFork) {
    ASSERT_TRUE(FileManagerExtensions::setExtendedAttribute(
                    QStringLiteral("com.apple.ResourceFork"), "fork", m_file, true, 0)
                    .ok());
    ASSERT_TRUE(FileManagerExtensions::setExtendedAttribute(QStringLiteral("com.example.tag"),
                                                            "red", m_file, true, 0)
                    .ok());
    EXPECT_TRUE(FileManagerExtensions::hasExtendedAttribute(
                    QStringLiteral("com.apple.ResourceFork"), m_file, true)
                    .valueOr(false));
    EXPECT_TRUE(FileManagerExtensions::hasExtendedAttribute(QStringLiteral("user.com.example.tag"),
                                                            m_file, true)
                    .valueOr(false));
    EXPECT_FALSE(
        FileManagerExtensions::hasExtendedAttribute(QStringLiteral("com.example.TAG"), m_file, true)
            .valueOr(true));
    Result<ExtendedAttributeMap> all =
        FileManagerExtensions::extendedAttributesAtPath(m_file, true);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(*all, (ExtendedAttributeMap{{QStringLiteral("com.example.tag"), "red"}}));
    EXPECT_EQ(FileManagerExtensions::extendedAttribute(QStringLiteral("com.apple.ResourceFork"),
                                                       m_file, true)
                  .valueOr({}),
              QByteArray("fork"));
}

TEST_F(FileAttributes, SettingADictionaryWithOverwriteRemovesTheOthersButTheResourceFork) {
    for (const char* name : {"com.apple.ResourceFork", "old", "kept"})
        ASSERT_TRUE(
            ExtendedAttributes::setValue(QString::fromLatin1(name), "0", m_file, true).ok());
    ASSERT_TRUE(
        FileManagerExtensions::setExtendedAttributes(
            {{QStringLiteral("kept"), "1"}, {QStringLiteral("new"), "2"}}, m_file, true, true)
            .ok());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("com.apple.ResourceFork"),
                                    QStringLiteral("kept"), QStringLiteral("new")}));
    EXPECT_EQ(
        FileManagerExtensions::extendedAttribute(QStringLiteral("kept"), m_file, true).valueOr({}),
        QByteArray("1"));

    ASSERT_TRUE(FileManagerExtensions::setExtendedAttributes({{QStringLiteral("more"), "3"}},
                                                             m_file, true, false)
                    .ok());
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("com.apple.ResourceFork"), QStringLiteral("kept"),
                           QStringLiteral("more"), QStringLiteral("new")}));
}

TEST_F(FileAttributes, ADictionaryWithOneBadEntryStillSetsTheOthersAndFails) {
    const QString tooLong(300, QLatin1Char('n'));
    Status s = FileManagerExtensions::setExtendedAttributes(
        {{QStringLiteral("good"), "1"}, {tooLong, "2"}}, m_file, true, false);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().info.value(QStringLiteral("function")).toString(),
              QStringLiteral("setxattr"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("good")});
}

TEST_F(FileAttributes, AMissingFileFailsBeforeAnythingIsTried) {
    const QString gone = m_folder.path() + QStringLiteral("/gone");
    Status s = FileManagerExtensions::setExtendedAttributes({{QStringLiteral("a"), "1"}}, gone,
                                                            true, true);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().info.value(QStringLiteral("function")).toString(),
              QStringLiteral("listxattr"));
    EXPECT_FALSE(FileManagerExtensions::extendedAttributesAtPath(gone, true).ok());
    EXPECT_FALSE(FileManagerExtensions::hasExtendedAttribute(QStringLiteral("a"), gone, true).ok());
}

} // namespace

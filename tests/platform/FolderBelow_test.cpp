// Writes inside a folder that others write too: a link placed there in place of one of its
// folders never carries a write, a replacement or a removal to where it points, and the refusal
// names the folder. The chosen root may itself be a link.
#include "TestEnvironment.h"
#include "platform/FolderBelow.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;

namespace {

QStringList everything(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

TEST(FolderBelow, ALinkOrAFileOnTheWayIsRefusedAndNothingReachesWhereItPoints) {
    const struct {
        const char* what;
        const char* relative; // opened below the root
        const char* placed;   // what the other party put in place of a folder (below the root)
        const char* refused;  // the part the refusal names
        bool link = true;
    } cases[] = {
        {"the folder itself a link", "Documents", "Documents", "Documents"},
        {"a folder on the way a link", "History/Skyvessel6/dev", "History", "History"},
        {"the last of three a link", "History/Skyvessel6/dev", "History/Skyvessel6/dev",
         "History/Skyvessel6/dev"},
        {"a dangling link", "Documents", "Documents", "Documents"},
        {"a file in place of the folder", "Documents", "Documents", "Documents", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString root = test::makeFolder(QStringLiteral("root %1").arg(++n));
        const QString target = test::makeFolder(QStringLiteral("target %1").arg(n));
        test::writeFile(target + QStringLiteral("/page.html"), "the user's own page");
        test::writeFile(target + QStringLiteral("/0000000001.plist"), "the user's own file");
        const QString placed = root + QLatin1Char('/') + QLatin1String(c.placed);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(placed).path()));
        if (!c.link)
            test::writeFile(placed, "a file");
        else if (QLatin1String(c.what) == QLatin1String("a dangling link"))
            ASSERT_TRUE(QFile::link(target + QStringLiteral("/not yet"), placed));
        else
            ASSERT_TRUE(QFile::link(target, placed));

        for (const bool create : {false, true}) {
            const Result<FolderBelow> opened =
                FolderBelow::open(root, QString::fromLatin1(c.relative), create);
            ASSERT_FALSE(opened);
            EXPECT_EQ(opened.error().code, FolderBelow::NotAFolder);
            EXPECT_TRUE(opened.error().message.contains(
                QStringLiteral("“%1” in “%2”").arg(QLatin1String(c.refused), root)))
                << opened.error().message.toStdString();
        }
        EXPECT_EQ(everything(target),
                  (QStringList{QStringLiteral("0000000001.plist"), QStringLiteral("page.html")}));
        EXPECT_EQ(test::readFile(target + QStringLiteral("/page.html")), "the user's own page");
        EXPECT_FALSE(QFile::exists(target + QStringLiteral("/not yet")));
    }
}

TEST(FolderBelow, FilesAreReplacedAndRemovedThemselvesNeverThroughALink) {
    const QString chosen = test::makeFolder(QStringLiteral("chosen"));
    // The user's choice may be a link: it is followed.
    const QString root = test::home() + QStringLiteral("/chosen link");
    ASSERT_TRUE(QFile::link(chosen, root));
    const QString secret = test::writeFile(QStringLiteral("private/secret"), "secret");

    const Result<FolderBelow> made = FolderBelow::open(root, QStringLiteral("a/b"), true);
    ASSERT_TRUE(made) << made.error().message.toStdString();
    EXPECT_TRUE(QFileInfo(chosen + QStringLiteral("/a/b")).isDir());
    ASSERT_TRUE(made->writeFile(QStringLiteral("one.plist"), "first", 0644));
    ASSERT_TRUE(made->writeFile(QStringLiteral("one.plist"), "second", 0644));
    EXPECT_EQ(test::readFile(chosen + QStringLiteral("/a/b/one.plist")), "second");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(chosen + QStringLiteral("/a/b/one.plist")).constData(), &st),
              0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // A file that another party made a link is replaced as a link: the secret stays.
    const QString linked = chosen + QStringLiteral("/a/b/two.plist");
    ASSERT_TRUE(QFile::link(secret, linked));
    EXPECT_EQ(made->fileNames(), QStringList{QStringLiteral("one.plist")});
    ASSERT_TRUE(made->writeFile(QStringLiteral("two.plist"), "mine"));
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(test::readFile(linked), "mine");
    EXPECT_EQ(test::readFile(secret), "secret");
    // Removing a link removes the link.
    ASSERT_TRUE(QFile::remove(linked));
    ASSERT_TRUE(QFile::link(secret, linked));
    ASSERT_TRUE(made->removeFile(QStringLiteral("two.plist")));
    EXPECT_FALSE(QFileInfo::exists(linked) || QFileInfo(linked).isSymLink());
    EXPECT_EQ(test::readFile(secret), "secret");
    EXPECT_TRUE(made->removeFile(QStringLiteral("never there")));
    // Only plain names; nothing hidden is left behind.
    for (const char* name : {"", ".", "..", "../x", "c/d"})
        EXPECT_FALSE(made->writeFile(QString::fromLatin1(name), "x")) << name;
    EXPECT_FALSE(FolderBelow::open(root, QStringLiteral("a/../a"), true));
    EXPECT_EQ(everything(chosen + QStringLiteral("/a/b")),
              QStringList{QStringLiteral("one.plist")});
}

TEST(FolderBelow, TheSyncFolderWritesAndRemovesNoDocumentThroughALinkedDocumentsFolder) {
    UserDefaults settings(test::home() + QStringLiteral("/sync-settings.plist"));
    SyncFolder folder(settings);
    const QString root = test::makeFolder(QStringLiteral("Sync"));
    ASSERT_TRUE(folder.setFolder(root));
    const QString victim = test::makeFolder(QStringLiteral("victimdir"));
    test::writeFile(victim + QStringLiteral("/customLandingPageSync.html"), "the user's page");
    ASSERT_TRUE(QFile::link(victim, root + QStringLiteral("/Documents")));

    const Status written =
        folder.writeDocument(QStringLiteral("customLandingPageSync.html"), "pushed");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, SyncFolder::Unwritable);
    EXPECT_TRUE(written.error().message.contains(QStringLiteral("“Documents”")))
        << written.error().message.toStdString();
    EXPECT_FALSE(folder.writeDocument(QStringLiteral("new.svconn"), "pushed"));
    EXPECT_FALSE(folder.removeDocument(QStringLiteral("customLandingPageSync.html")));
    EXPECT_EQ(everything(victim), QStringList{QStringLiteral("customLandingPageSync.html")});
    EXPECT_EQ(test::readFile(victim + QStringLiteral("/customLandingPageSync.html")),
              "the user's page");

    // A folder of its own is written, and removed from.
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/Documents")));
    ASSERT_TRUE(folder.writeDocument(QStringLiteral("a.svconn"), "shared"));
    EXPECT_EQ(test::readFile(root + QStringLiteral("/Documents/a.svconn")), "shared");
    ASSERT_TRUE(folder.removeDocument(QStringLiteral("a.svconn")));
    EXPECT_TRUE(everything(root + QStringLiteral("/Documents")).isEmpty());
}

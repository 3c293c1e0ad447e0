// The folder a connection's deletions stay inside, as a table: what a record may name for each
// kind of connection folder, and a local folder whose links lead elsewhere.

#include "TestEnvironment.h"
#include "deletion/DeleteScope.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace sv;

TEST(DeleteScope, EachTypeTakesItsFolderFromItsOwnSetting) {
    struct Row {
        const char* type;
        Dict connection;
        std::optional<QString> folder;
    };
    const std::vector<Row> rows = {
        {"sftp", {{"savePath", "/srv/up"}}, QStringLiteral("/srv/up")},
        {"scp-new", {{"savePath", "shots/%year%/%month%"}}, QStringLiteral("shots")},
        {"scp", {{"savePath", "/srv/a/b%day%/c"}}, QStringLiteral("/srv/a")},
        {"local", {{"savePath", "/home/u/out/"}}, QStringLiteral("/home/u/out")},
        {"sftp", {}, QString()},
        {"ftp", {{"ftp_path", "up/%year%"}, {"savePath", "/ignored"}}, QStringLiteral("up")},
        {"s3", {{"s3_bucket", "bucket"}}, QString()},
        {"s3", {{"s3_bucket", "bu cket/shots/%year%"}}, QStringLiteral("shots")},
        {"minio", {{"s3_bucket", "b//a/b"}}, QStringLiteral("a/b")},
        {"dropbox", {{"savePath", "/x"}}, QStringLiteral("/")},
        {"webdav", {{"savePath", "/x"}}, QString()},
        {"koofr", {}, QStringLiteral("/Skyvessel")},
        {"imgur", {}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(deletescope::folderOf(QLatin1String(row.type), row.connection), row.folder)
            << row.type;
}

TEST(DeleteScope, APathIsInsideOnlyWhenItStaysBelowTheFolder) {
    struct Row {
        const char* path;
        const char* folder;
        bool inside;
    };
    const std::vector<Row> rows = {
        {"/srv/up/a.png", "/srv/up", true},
        {"/srv/up//F1/./a.png", "/srv/up/", true},
        {"/srv/up", "/srv/up", false}, // the folder itself is never deleted
        {"/srv/up/", "/srv/up", false},
        {"/srv/upper/a.png", "/srv/up", false},
        {"/srv/up/../etc/passwd", "/srv/up", false},
        {"/srv/up/F1/../a.png", "/srv/up", true},
        {"/home/u/important.txt", "/srv/up", false},
        {"/home/u/important.txt", "", false}, // the login folder holds no absolute path
        {"a.png", "", true},
        {"../a.png", "", false},
        {"up/a.png", "up", true},
        {"up/../../a.png", "up", false},
        {"/up/a.png", "up", false},
        {"up/a.png", "/up", false},
        {"/anything", "/", true},
        {"/srv/up/a.png\n/etc/passwd", "/srv/up", false},
        {"", "", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(deletescope::isInside(QString::fromUtf8(row.path), QString::fromUtf8(row.folder)),
                  row.inside)
            << row.path << " in " << row.folder;
    // A NUL would cut the path short on its way to the server.
    EXPECT_FALSE(deletescope::isInside(
        QStringLiteral("/srv/up/a") + QChar(0) + QStringLiteral("/x"), QStringLiteral("/srv/up")));
}

TEST(DeleteScope, ALinkedFolderInsideTheLocalFolderLeadsNowhereElse) {
    const QString root = test::makeFolder(QStringLiteral("scope"));
    const QString out = root + QStringLiteral("/out");
    const QString elsewhere = root + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/F1")));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, out + QStringLiteral("/linked")));
    ASSERT_TRUE(QFile::link(out, root + QStringLiteral("/out-link")));
    test::writeFile(QStringLiteral("scope/elsewhere/secret.txt"), "secret");

    EXPECT_TRUE(deletescope::isInsideLocalFolder(out + QStringLiteral("/a.png"), out));
    EXPECT_TRUE(deletescope::isInsideLocalFolder(out + QStringLiteral("/F1/a.png"), out));
    // The entry itself may be a link: it is removed, not followed.
    EXPECT_TRUE(deletescope::isInsideLocalFolder(out + QStringLiteral("/linked"), out));
    EXPECT_FALSE(deletescope::isInsideLocalFolder(out + QStringLiteral("/linked/secret.txt"), out));
    // A folder setting that is itself a link holds what the real folder holds.
    EXPECT_TRUE(deletescope::isInsideLocalFolder(root + "/out-link/a.png", root + "/out-link"));
    EXPECT_FALSE(deletescope::isInsideLocalFolder(elsewhere + QStringLiteral("/secret.txt"), out));
    EXPECT_FALSE(deletescope::isInsideLocalFolder(QStringLiteral("a.png"), out));
    EXPECT_FALSE(deletescope::isInsideLocalFolder(out + QStringLiteral("/a.png"), QString()));
}

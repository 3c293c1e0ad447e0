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

// The custom API's delete request carries the connection's login and headers: a link goes out
// only on the scheme, host and port the connection deletes on, in Qt's own encoding of it.
TEST(DeleteScope, AnApiDeleteLinkIsFollowedOnlyOnItsConnectionsHost) {
    const Dict requestOnly{{QStringLiteral("requestUrl"),
                            QStringLiteral("https://api.example/upload?name=%filename%")}};
    const Dict ownDelete{
        {QStringLiteral("requestUrl"), QStringLiteral("https://up.example/u")},
        {QStringLiteral("deleteUrl"), QStringLiteral("http://127.0.0.1:8080/del/%json.id%")}};
    // The delete address takes its host from the answer: the request URL's host counts.
    const Dict answered{{QStringLiteral("requestUrl"), QStringLiteral("https://api.example/u")},
                        {QStringLiteral("deleteUrl"), QStringLiteral("%json.delete_url%")}};
    const Dict noHost{{QStringLiteral("requestUrl"), QStringLiteral("%json.x%/u")}};
    struct Row {
        const char* what;
        const Dict& connection;
        QString link;
        const char* sent; // nullptr: refused
    };
    const std::vector<Row> rows = {
        {"on the request URL's host", requestOnly, "https://api.example/del/1?t=2#top",
         "https://api.example/del/1?t=2"},
        {"the host in capitals, the default port", requestOnly, "https://API.example:443/d/1",
         "https://api.example:443/d/1"},
        {"on the delete address's host", ownDelete, "http://127.0.0.1:8080/del/7",
         "http://127.0.0.1:8080/del/7"},
        {"delete address from the answer", answered, "https://api.example/d/9",
         "https://api.example/d/9"},
        {"another host", requestOnly, "https://other.example/del/1", nullptr},
        {"the request URL's host, not the delete address's", ownDelete, "https://up.example/d/1",
         nullptr},
        {"IPv6 loopback", ownDelete, "http://[::1]:8080/del/7", nullptr},
        {"another port", ownDelete, "http://127.0.0.1:1/del/7", nullptr},
        {"the default port for the delete address's", ownDelete, "http://127.0.0.1/del/7", nullptr},
        {"another scheme", requestOnly, "http://api.example/del/1", nullptr},
        {"a user name", requestOnly, "https://user@api.example/del/1", nullptr},
        {"a user name and password", ownDelete, "http://127.0.0.1:8080@other.example:8080/x",
         nullptr},
        {"a trailing dot", requestOnly, "https://api.example./del/1", nullptr},
        {"a Cyrillic look-alike", requestOnly, QStringLiteral("https://\u0430pi.example/d/1"),
         nullptr},
        {"a look-alike in its encoded form", requestOnly, "https://xn--pi-6kc.example/d/1",
         nullptr},
        {"a longer name ending in the host", requestOnly, "https://api.example.other.example/d",
         nullptr},
        {"a backslash before the host", requestOnly, "https://api.example\\@other.example/d",
         nullptr},
        {"no web link", requestOnly, "file:///etc/passwd", nullptr},
        {"a connection without a host of its own", noHost, "https://api.example/d/1", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<QString> sent = deletescope::boundApiLink(row.link, row.connection);
        if (row.sent)
            EXPECT_EQ(sent, QString::fromUtf8(row.sent));
        else
            EXPECT_FALSE(sent) << sent->toStdString();
    }
    EXPECT_EQ(deletescope::originOf(QStringLiteral("http://127.0.0.2:37302/steal?k=1")),
              QStringLiteral("http://127.0.0.2:37302"));
}

TEST(DeleteScope, ADriveDeletesOnlyAnIdentifierOfTheServicesForm) {
    struct Row {
        const char* type;
        const char* identifier;
        bool taken;
    };
    const std::vector<Row> rows = {
        {"drive2", "1AbC-d_9xYz", true},
        {"box", "1234567890", true},
        {"onedrive", "01BYE5RZ6QN3ZWBTUFOFD3GSPGOHDJD36K", true},
        {"onedrive", "D4648F06C91D9D3D!54927", true},
        {"drive2", "../about", false},
        {"drive2", "a/b", false},
        {"drive2", "1AbC?fields=*", false},
        {"drive2", "1AbC#x", false},
        {"drive2", "D4648F06C91D9D3D!54927", false}, // "!" only for OneDrive
        {"box", "..", false},
        {"box", "../folders/0", false},
        {"box", "12%2F34", false},
        {"box", "12 34", false},
        {"box", "", false},
        {"onedrive", "ITEM1\\..\\root", false},
        {"onedrive", "ITEM1\n", false},
        {"onedrive", "ITEM1:/children", false},
        {"drive", "d9", true},
        {"drive", "d9/../x", false},
        {"dropbox", "/a.png", false}, // deletes by path, not by identifier
    };
    for (const Row& row : rows)
        EXPECT_EQ(deletescope::isServiceIdentifier(QLatin1String(row.type),
                                                   QString::fromUtf8(row.identifier)),
                  row.taken)
            << row.type << " " << row.identifier;
    EXPECT_EQ(
        deletescope::isServiceIdentifier(QStringLiteral("box"), QString(300, QLatin1Char('1'))),
        false);
}

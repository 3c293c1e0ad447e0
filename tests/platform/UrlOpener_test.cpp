// The one opener of links and files: web links and the application's own files go to the
// desktop; every other scheme, a file elsewhere and a server's local link are refused and
// logged with the reason.
#include "CapturedStderr.h"
#include "TestEnvironment.h"
#include "support/RecordingUrlOpener.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace sv;

namespace {

struct Case {
    const char* what;
    QString url;
    bool opened;     // through open()
    bool linkOpened; // through openLink() (a link a server gave)
};

TEST(UrlOpener, OpensWebLinksAndTheApplicationsOwnFilesOnly) {
    const QString data = *paths::applicationFolder();
    const QString temporary = *paths::temporaryFolder();
    QFile own(data + QStringLiteral("notes.txt"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    const QString elsewhere = test::writeFile(QStringLiteral("Documents/other.txt"), "x");
    ASSERT_TRUE(QDir().mkpath(paths::logFolder()));
    // A link out of the application's folder through "..".
    const QString escaping = QUrl::fromLocalFile(data + QStringLiteral("../../../Documents/other.txt")).toString();

    const std::vector<Case> cases = {
        {"https", QStringLiteral("https://files.example/a.png"), true, true},
        {"http", QStringLiteral("http://files.example/a.png"), true, true},
        {"upper-case scheme", QStringLiteral("HTTPS://files.example/a.png"), true, true},
        {"own data file", QUrl::fromLocalFile(own.fileName()).toString(), true, false},
        {"own temporary folder", QUrl::fromLocalFile(temporary).toString(), true, false},
        {"log folder itself", QUrl::fromLocalFile(paths::logFolder()).toString(), true, false},
        {"file elsewhere", QUrl::fromLocalFile(elsewhere).toString(), false, false},
        {"escaping with ..", escaping, false, false},
        {"/etc/passwd", QStringLiteral("file:///etc/passwd"), false, false},
        {"javascript", QStringLiteral("javascript:alert(1)"), false, false},
        {"data", QStringLiteral("data:text/html,<b>x</b>"), false, false},
        {"ftp", QStringLiteral("ftp://files.example/a.png"), false, false},
        {"custom scheme", QStringLiteral("skyvessel5:///action/upload"), false, false},
        {"no scheme", QStringLiteral("files.example/a.png"), false, false},
        {"no host", QStringLiteral("https:///a.png"), false, false},
        {"empty", QString(), false, false},
        {"remote file", QStringLiteral("file://other.host/etc/passwd"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingUrlOpener opener;
        EXPECT_EQ(opener.open(c.url), c.opened) << c.url.toStdString();
        EXPECT_EQ(opener.opened.size(), c.opened ? 1 : 0);
        test::RecordingUrlOpener links;
        EXPECT_EQ(links.openLink(c.url), c.linkOpened) << c.url.toStdString();
        EXPECT_EQ(links.opened.size(), c.linkOpened ? 1 : 0);
    }
}

TEST(UrlOpener, ARefusalIsLoggedWithItsReason) {
    test::CapturedStderr captured;
    test::RecordingUrlOpener opener;
    EXPECT_FALSE(opener.openLink(QStringLiteral("javascript:alert(document.cookie)")));
    EXPECT_FALSE(opener.openLink(QStringLiteral("file:///etc/passwd")));
    log::flush();
    const QString text = QString::fromUtf8(captured.text());
    EXPECT_TRUE(text.contains(QStringLiteral("Not opening javascript:alert(document.cookie): only http and https links are opened, not javascript:")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Not opening file:///etc/passwd: a link from a server may not open a local file")))
        << text.toStdString();
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(UrlOpener, TheDesktopFormWritesTheBrowserLogWhenOneIsNamed) {
    const QString log = test::home() + QStringLiteral("/browser.log");
    qputenv("SV_BROWSER_LOG", log.toUtf8());
    DesktopUrlOpener opener;
    EXPECT_TRUE(opener.open(QStringLiteral("https://files.example/a%20b.png")));
    EXPECT_FALSE(opener.open(QStringLiteral("javascript:alert(1)")));
    qunsetenv("SV_BROWSER_LOG");
    EXPECT_EQ(test::readFile(log), QByteArray("https://files.example/a%20b.png\n"));
}

} // namespace

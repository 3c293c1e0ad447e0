// The pieces of the SSH upload branches that need no server: host and port parsing, the older
// type's percentage and link escaping, the names and remote paths of the newer types, the
// progress receiver and the local staging copy.

#include "TestEnvironment.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "transports/ssh/LegacyScpBranch.h"
#include "transports/ssh/SshHostAddress.h"
#include "transports/ssh/SshRemotePath.h"
#include "transports/ssh/SshStaging.h"
#include "transports/ssh/SshUploadLayout.h"
#include "transports/ssh/VXSFTPProgress.h"
#include "upload/StagingCopy.h"
#include "upload/VXSSHUpload.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;
using namespace sv::test;

namespace {
std::string text(const QString& s) {
    return s.toStdString();
}
} // namespace

TEST(SshHostAddress, SplitsHostAndPort) {
    struct Case {
        const char* hostname;
        bool legacy;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"example.org", true, "example.org", 22},
        {"example.org:2222", true, "example.org", 2222},
        {"[2001:db8::1]:2222", true, "2001:db8::1", 2222},
        {"[::1]", true, "::1", 22},
        {"2001:db8::1", true, "2001:db8::1", 22}, // a bare IPv6 address has no port
        {" host:22 ", true, "host", 22},
        {"host:99999", true, "host", 0},
        {"example.org", false, "example.org", 22},
        {"example.org:2222", false, "example.org", 2222},
        {"example.org:abc", false, "example.org", 0}, // letters read as no number
        {"example.org:2222abc", false, "example.org", 2222},
        {"example.org:-5", false, "example.org", 0},
        {"2001:db8::1", false, "2001", 0}, // split at the first ":"
        {"[::1]:2222", false, "::1", 2222},
        {"host:", false, "host", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hostname) + (c.legacy ? " legacy" : " new"));
        const SshHostAddress a = c.legacy
                                     ? SshHostAddress::parseLegacy(QString::fromLatin1(c.hostname))
                                     : SshHostAddress::parse(QString::fromLatin1(c.hostname));
        EXPECT_EQ(a.host, QString::fromLatin1(c.host));
        EXPECT_EQ(a.port, c.port);
    }
}

TEST(LegacyScpBranch, PercentagesRoundFromASinglePrecisionQuotient) {
    struct Case {
        qint64 sent, size;
        int percentage;
    };
    const Case cases[] = {
        {4, 1000, 0},     {6, 1000, 1},      {994, 1000, 99},
        {996, 1000, 100}, {5, 1000, 0},      {25, 1000, 3},
        {0, 1000, 0},     {1000, 1000, 100}, {0, 0, 100},
        {1, 3, 33},       {2, 3, 67},        {(qint64(1) << 33) - 1, qint64(1) << 33, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(LegacyScpBranch::percentage(c.sent, c.size), c.percentage)
            << c.sent << " of " << c.size;
}

TEST(LegacyScpBranch, LinksJoinWithOneSlashAndEscapeOutsideTheUriSet) {
    EXPECT_EQ(LegacyScpBranch::joinUrl(QStringLiteral("https://h/up"), QStringLiteral("a.png")),
              QStringLiteral("https://h/up/a.png"));
    EXPECT_EQ(LegacyScpBranch::joinUrl(QStringLiteral("https://h/up/"), QStringLiteral("a.png")),
              QStringLiteral("https://h/up/a.png"));

    struct Case {
        const char* link;
        const char* escaped;
    };
    const Case cases[] = {
        {"https://h/up/my file.png", "https://h/up/my%20file.png"},
        {"https://h/a;b?c=d&e+f$g,h@i:j/-_.!~*'()", "https://h/a;b?c=d&e+f$g,h@i:j/-_.!~*'()"},
        {"https://h/100%.png", "https://h/100%25.png"},
        {"https://h/a#b.png", "https://h/a%23b.png"},
        {"https://h/[x]\"<>.png", "https://h/%5Bx%5D%22%3C%3E.png"},
        {"https://h/page/#dec=AbC123", "https://h/page/#dec=AbC123"},
        {"https://h/a b#c/#dec=k", "https://h/a%20b%23c/#dec=k"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LegacyScpBranch::escapedLink(QString::fromUtf8(c.link)),
                  QString::fromUtf8(c.escaped))
            << c.link;
    // Non-ASCII text is escaped byte by byte in UTF-8, upper-case hexadecimal.
    EXPECT_EQ(LegacyScpBranch::escapedLink(QStringLiteral("https://h/\u00e9.png")),
              QStringLiteral("https://h/%C3%A9.png"));
}

TEST(SshRemotePath, JoinsAndGuardsLeadingDashes) {
    EXPECT_EQ(SshRemotePath::join(QStringLiteral("/srv/up"), QStringLiteral("a.png")),
              QStringLiteral("/srv/up/a.png"));
    EXPECT_EQ(SshRemotePath::join(QStringLiteral("/srv/up/"), QStringLiteral("a.png")),
              QStringLiteral("/srv/up//a.png"));
    EXPECT_EQ(SshRemotePath::join(QString(), QStringLiteral("a.png")), QStringLiteral("a.png"));
    EXPECT_EQ(SshRemotePath::forScp(QStringLiteral("-rf/a.png")), QStringLiteral("./-rf/a.png"));
    EXPECT_EQ(SshRemotePath::forScp(QStringLiteral("/x/-a")), QStringLiteral("/x/-a"));
}

namespace {

// The file before encryption is `convertedPath`; an encrypted one is sent from the private
// temporary folder with ".enc" added, as the preparation leaves it.
UploadContext contextFor(const QString& convertedPath, const QString& extension,
                         const QString& savePath, const QString& url, bool landingPage,
                         bool encrypt) {
    UploadContext c;
    c.convertedPath = convertedPath;
    c.pathToUpload = encrypt ? QStringLiteral("/tmp/private/") +
                                   QFileInfo(convertedPath).fileName() + QStringLiteral(".enc")
                             : convertedPath;
    c.extension = extension;
    c.preparedName = QStringLiteral("report");
    c.encryptionKey = QStringLiteral("K3y");
    c.fields.savePath = savePath;
    c.fields.url = url;
    c.flags.landingPage = landingPage;
    c.flags.encrypt = encrypt;
    return c;
}

} // namespace

TEST(SshUploadLayout, NamesLinksAndRemotePaths) {
    const QDateTime now(QDate(2024, 3, 7), QTime(12, 0));
    struct Case {
        const char* convertedPath;
        const char* extension;
        const char* savePath;
        const char* url;
        bool landingPage, encrypt;
        const char* link;
        const char* earlyLink;
        const char* directUrl;
        const char* remoteFile;
        const char* remoteFolder;
    };
    const Case cases[] = {
        {"/tmp/x/report.pdf", "pdf", "/srv/up", "https://h/up", false, false,
         "https://h/up/report.pdf", "https://h/up/report.pdf", "https://h/up/report.pdf",
         "/srv/up/report.pdf", ""},
        // A stored trailing "/" is kept, so the path doubles it.
        {"/tmp/x/report.pdf", "pdf", "/srv/up/", "https://h/up", false, false,
         "https://h/up/report.pdf", "https://h/up/report.pdf", "https://h/up/report.pdf",
         "/srv/up//report.pdf", ""},
        // An empty folder means the login folder: the remote path is the name alone.
        {"/tmp/x/report.pdf", "pdf", "", "https://h", false, false, "https://h/report.pdf",
         "https://h/report.pdf", "https://h/report.pdf", "report.pdf", ""},
        {"/tmp/x/report.pdf", "pdf", "/srv/%year%/%month%", "https://h/%year%", false, false,
         "https://h/2024/report.pdf", "https://h/2024/report.pdf", "https://h/2024/report.pdf",
         "/srv/2024/03/report.pdf", ""},
        {"/tmp/x/report.pdf", "pdf", "/srv/up", "https://h/up", true, false, "https://h/up/report",
         "https://h/up/report", "https://h/up/report/report.pdf", "/srv/up/report/report.pdf",
         "/srv/up/report"},
        // Encrypted: the file keeps its extension before ".enc"; only the link has the key.
        {"/tmp/x/report.pdf", "pdf.enc", "/srv/up", "https://h/up", true, true,
         "https://h/up/report#dec=K3y", "https://h/up/report", "https://h/up/report/report.pdf.enc",
         "/srv/up/report/report.pdf.enc", "/srv/up/report"},
        // A double extension is one; a name without one gets no dot.
        {"/tmp/x/logs.tar.gz", "tar.gz", "/srv", "https://h", false, false, "https://h/logs.tar.gz",
         "https://h/logs.tar.gz", "https://h/logs.tar.gz", "/srv/logs.tar.gz", ""},
        {"/tmp/x/report", "", "/srv", "https://h", false, false, "https://h/report",
         "https://h/report", "https://h/report", "/srv/report", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.convertedPath) + " " + c.savePath +
                     (c.landingPage ? " LP" : ""));
        const UploadContext context = contextFor(
            QString::fromLatin1(c.convertedPath), QString::fromLatin1(c.extension),
            QString::fromLatin1(c.savePath), QString::fromLatin1(c.url), c.landingPage, c.encrypt);
        const SshUploadLayout l = SshUploadLayout::make(context, now);
        // The name's landing-page form comes from the file-name template; with the default one
        // it is the file's own name without its extension.
        EXPECT_EQ(l.link, QString::fromLatin1(c.link));
        EXPECT_EQ(l.earlyLink, QString::fromLatin1(c.earlyLink));
        EXPECT_EQ(l.directUrl, QString::fromLatin1(c.directUrl));
        EXPECT_EQ(l.remoteFile, QString::fromLatin1(c.remoteFile));
        EXPECT_EQ(l.uploadedTo, l.remoteFile);
        EXPECT_EQ(l.remoteFolder, QString::fromLatin1(c.remoteFolder));
        if (c.landingPage) {
            EXPECT_EQ(l.remotePage, l.remoteFolder + QStringLiteral("/index.html"));
        }
    }
}

TEST(VXSFTPProgress, ReportsEachNewPercentageOnceAndStopsOnAbort) {
    auto upload = VXSSHUpload::create();
    QList<qint64> percentages;
    QStringList steps;
    auto& center = NotificationCenter::defaultCenter();
    const auto a = center.addObserver(notes::setUploadPercentage, [&](const Notification& n) {
        percentages << n.userInfo.value(QStringLiteral("percentage")).toLongLong();
    });
    const auto b =
        center.addObserver(notes::updateMenuBarIconWithPercentage, [&](const Notification& n) {
            steps << n.userInfo.value(QStringLiteral("percentage")).toString();
        });
    {
        VXSFTPProgress progress(*upload);
        const auto callback = progress.callback();
        for (qint64 sent : {0, 5, 10, 15, 150, 999, 1000})
            EXPECT_TRUE(callback(sent, 1000));
        EXPECT_EQ(percentages, (QList<qint64>{0, 1, 15, 99, 100}));
        EXPECT_EQ(steps, (QStringList{QStringLiteral("1"), QStringLiteral("100")}));

        // A second file starts from nothing again; the abort flag stops it.
        progress.restart();
        EXPECT_TRUE(callback(0, 10));
        progress.setAbort(true);
        EXPECT_FALSE(callback(1, 10));
        EXPECT_FALSE(callback(1, 10)); // unchanged percentage, still stopped
    }
    {
        // A user's abort of the upload stops the receiver as well.
        VXSFTPProgress progress(*upload);
        upload->abort();
        EXPECT_FALSE(progress.callback()(1, 2));
    }
    center.removeObserver(a);
    center.removeObserver(b);
}

TEST(SshStaging, StagedCopiesReplaceStaleFilesAndNeverSendAnythingElse) {
    const QString support = StagingCopy::folder();
    ASSERT_FALSE(support.isEmpty());
    const QString chosen = writeFile(QStringLiteral("files/chosen.bin"), "chosen");
    QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner);
    const QString target = support + QStringLiteral("/chosen.bin");

    // Stale content at the staging path is replaced by the chosen file, mode 0600.
    {
        QFile stale(target);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
    }
    auto upload = VXSSHUpload::create();
    auto stage = [&](const QString& file) {
        UploadContext context;
        context.pathToUpload = file;
        return SshStaging::stageCopy(*upload, context, support, QStringLiteral("chosen.bin"));
    };
    Result<StagedCopy> staged = stage(chosen);
    ASSERT_TRUE(staged.ok()) << text(staged.error().message);
    EXPECT_EQ(staged->path, target);
    EXPECT_EQ(readFile(target), QByteArray("chosen"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A file that already is the staged copy (a converted page written there) is used as it is.
    Result<StagedCopy> same = stage(target);
    ASSERT_TRUE(same.ok());
    EXPECT_EQ(readFile(target), QByteArray("chosen"));

    // A copy that fails stops the upload with the copy alert; the stale file is gone.
    Result<StagedCopy> missing = stage(home() + QStringLiteral("/files/gone.bin"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, QStringLiteral("Unable to copy file to temporary folder"));
    EXPECT_EQ(StagingCopy::informativeText(missing.error()),
              QStringLiteral("Please disable upload landing pages to work around this error, or "
                             "reinstall Skyvessel."));
    EXPECT_FALSE(QFileInfo::exists(target));
}

// The FTP branch's names, links and remote locations, and the server address it connects to.
#include "transports/QtPrinters.h"
#include "transports/ftp/FtpServerAddress.h"
#include "transports/ftp/FtpUploadPlan.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

// 30 December 2024 already belongs to week 1 of the week-based year 2025.
const QDateTime kNewYearsWeek(QDate(2024, 12, 30), QTime(23, 10));

FtpConnectionSettings connection(const QString& path, const QString& url) {
    FtpConnectionSettings s;
    s.server = QStringLiteral("ftp.example.test");
    s.path = path;
    s.url = url;
    return s;
}

TEST(FtpUploadPlan, LinksAndRemoteLocationsFollowTheFolderAndTheLandingPage) {
    struct Case {
        const char* path;
        const char* url;
        bool landingPage;
        const char* ext;
        const char *remoteFileName, *link, *direct, *uploadedTo;
    };
    const Case cases[] = {
        {"uploads", "https://files.test", false, "png", "Page.png", "https://files.test/Page.png",
         "https://files.test/Page.png", "uploads/Page.png"},
        {"", "https://files.test", false, "png", "Page.png", "https://files.test/Page.png",
         "https://files.test/Page.png", "Page.png"},
        {"uploads/", "https://files.test", false, "png", "Page.png", "https://files.test/Page.png",
         "https://files.test/Page.png", "uploads//Page.png"},
        {"uploads", "https://files.test", true, "png", "shot.png", "https://files.test/Page",
         "https://files.test/Page/shot.png", "uploads/Page/shot.png"},
        {"", "https://files.test", true, "pdf.enc", "shot.pdf.enc", "https://files.test/Page",
         "https://files.test/Page/shot.pdf.enc", "Page/shot.pdf.enc"},
        // Without an extension no dot is added.
        {"up", "http://h", false, "", "Page", "http://h/Page", "http://h/Page", "up/Page"},
        // Placeholders in both, with the calendar year.
        {"/srv/%year%/%month%/%day%", "https://f.test/%year%-%month%", false, "txt", "Page.txt",
         "https://f.test/2024-12/Page.txt", "https://f.test/2024-12/Page.txt",
         "/srv/2024/12/30/Page.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.url + (c.landingPage ? " LP" : ""));
        const auto plan = FtpUploadPlan::make(
            connection(QString::fromUtf8(c.path), QString::fromUtf8(c.url)), QStringLiteral("shot"),
            QString::fromUtf8(c.ext), QStringLiteral("Page"), c.landingPage, kNewYearsWeek);
        EXPECT_EQ(plan.remoteFileName, QString::fromUtf8(c.remoteFileName));
        EXPECT_EQ(plan.url, QString::fromUtf8(c.link));
        EXPECT_EQ(plan.directUrl, QString::fromUtf8(c.direct));
        EXPECT_EQ(plan.uploadedTo, QString::fromUtf8(c.uploadedTo));
        EXPECT_EQ(plan.createMissingLevels, QString::fromUtf8(c.path).contains(QLatin1Char('%')));
    }
}

TEST(FtpUploadPlan, ChunkSizeFollowsTheSmallChunksSetting) {
    auto settings = connection(QStringLiteral("up"), QStringLiteral("http://h"));
    EXPECT_EQ(FtpUploadPlan::make(settings, "n", "e", "F", false).chunkSize, 1073741824);
    settings.chunks = true;
    EXPECT_EQ(FtpUploadPlan::make(settings, "n", "e", "F", false).chunkSize, 10485760);
}

TEST(FtpUploadPlan, LineBreaksInNamesNeverReachTheRemoteNames) {
    const auto plan = FtpUploadPlan::make(
        connection(QStringLiteral("up"), QStringLiteral("http://h")), QStringLiteral("a\r\nb"),
        QStringLiteral("t\nxt"), QStringLiteral("F\rG"), true);
    EXPECT_EQ(plan.fileName, QStringLiteral("a__b.t_xt"));
    EXPECT_EQ(plan.folderName, QStringLiteral("F_G"));
    EXPECT_EQ(plan.url, QStringLiteral("http://h/F_G"));
    EXPECT_EQ(plan.uploadedTo, QStringLiteral("up/F_G/a__b.t_xt"));
    EXPECT_TRUE(FtpUploadPlan::isSendable(QStringLiteral("a/b c")));
    EXPECT_FALSE(FtpUploadPlan::isSendable(QStringLiteral("a\nDELE x")));
    EXPECT_FALSE(FtpUploadPlan::isSendable(QString(QStringLiteral("a")) + QChar(0)));
}

TEST(FtpUploadPlan, CumulativeLevelsOfTheRemoteFolder) {
    EXPECT_EQ(FtpUploadPlan::cumulativeLevels(QStringLiteral("a/b")), (QStringList{"a/", "a/b/"}));
    EXPECT_EQ(FtpUploadPlan::cumulativeLevels(QStringLiteral("uploads/2024/")),
              (QStringList{"uploads/", "uploads/2024/"}));
    EXPECT_EQ(FtpUploadPlan::cumulativeLevels(QStringLiteral("/srv//up")),
              (QStringList{"/srv/", "/srv/up/"}));
    EXPECT_TRUE(FtpUploadPlan::cumulativeLevels(QString()).isEmpty());
}

TEST(FtpUploadPlan, ReadsTheConnectionRecord) {
    const Dict record{{"ftp_server", "h:2121"}, {"ftp_username", "u"}, {"ftp_path", "p"},
                      {"ftp_url", "http://x"},  {"ftp_tls", "YES"},    {"ftp_passive", true},
                      {"ftp_chunks", qint64(0)}};
    const auto s = FtpConnectionSettings::fromRecord(record);
    EXPECT_EQ(s.server, "h:2121");
    EXPECT_EQ(s.username, "u");
    EXPECT_EQ(s.path, "p");
    EXPECT_EQ(s.url, "http://x");
    EXPECT_TRUE(s.tls);
    EXPECT_TRUE(s.passive);
    EXPECT_FALSE(s.chunks);
    const auto empty = FtpConnectionSettings::fromRecord({});
    EXPECT_FALSE(empty.tls || empty.passive || empty.chunks);
}

TEST(FtpServerAddress, HostAndPortOfTheServerValue) {
    struct Case {
        const char* server;
        const char* host;
        int port;
    };
    const Case good[] = {
        {"ftp.example.test", "ftp.example.test", 21},
        {"ftp.example.test:2121", "ftp.example.test", 2121},
        {" 127.0.0.1:990 ", "127.0.0.1", 990},
        {"h:1:2:2121", "h", 2121}, // host before the first colon, port after the last
        {"h:2121abc", "h", 2121},  // the port's leading digits
        {"[::1]:2121", "::1", 2121},
        {"[fe80::1]", "fe80::1", 21},
    };
    for (const Case& c : good) {
        SCOPED_TRACE(c.server);
        auto a = FtpServerAddress::parse(QString::fromUtf8(c.server));
        ASSERT_TRUE(a.ok()) << a.error().message.toStdString();
        EXPECT_EQ(a->host, QString::fromUtf8(c.host));
        EXPECT_EQ(a->port, c.port);
    }
    EXPECT_EQ(FtpServerAddress::parse(QStringLiteral("[::1]:2121"))->urlBase(),
              QStringLiteral("ftp://[::1]:2121"));
    EXPECT_EQ(FtpServerAddress::parse(QStringLiteral("h"))->urlBase(),
              QStringLiteral("ftp://h:21"));

    for (const char* bad : {"", ":21", "h:", "h:0", "h:70000", "h:-5", "h:x", "a b", "u@h", "h/x",
                            "h\r\nUSER x", "[::1", "[::1]x", "[zz]"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FtpServerAddress::parse(QString::fromUtf8(bad)).ok());
    }
}

} // namespace

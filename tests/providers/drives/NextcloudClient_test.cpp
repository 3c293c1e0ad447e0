// The Nextcloud client against the Nextcloud fake: the files-area and share addresses, the
// plain upload and its share (form-encoded, one `permissions`), the share's failure texts,
// deletion, and the chunked upload: chunk names and order, assembly by MOVE, the upload
// directory cleared so an earlier attempt's chunks never join a new file, cancellation from
// the progress block, and the endings before any request.

#include "WebDavTestSupport.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeNextcloud.h"
#include "providers/drives/NextcloudChunkedUpload.h"
#include "providers/drives/NextcloudClient.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

Dict record(const QString& server, const QString& folder, bool chunked = false,
            const QString& user = QStringLiteral("ann")) {
    return {{QStringLiteral("key"), QStringLiteral("K2")},
            {QStringLiteral("uploadMethod"), QStringLiteral("nextcloud")},
            {QStringLiteral("webdav_server"), server},
            {QStringLiteral("webdav_username"), user},
            {QStringLiteral("webdav_folder"), folder},
            {QStringLiteral("webdav_chunked"), chunked}};
}

TEST(NextcloudAddresses, FilesAreaAndSharePath) {
    const struct {
        QString server, folder, base, share;
    } cases[] = {
        {"https://nc.example", "A/B", "https://nc.example/remote.php/dav/files/U/A/B", "A/B/x.png"},
        {"https://nc.example/nc/", "A/B/", "https://nc.example/nc/remote.php/dav/files/U/A/B",
         "A/B/x.png"},
        {"https://nc.example", "My Shots", "https://nc.example/remote.php/dav/files/U/My%20Shots",
         "My Shots/x.png"},
        {"https://nc.example", "", "https://nc.example/remote.php/dav/files/U", "/x.png"},
        {"https://nc.example", "Ä/ö", "https://nc.example/remote.php/dav/files/U/%C3%84/%C3%B6",
         "Ä/ö/x.png"},
    };
    for (const auto& c : cases) {
        const NextcloudClient client(record(c.server, c.folder, false, QStringLiteral("U")),
                                     QStringLiteral("pw"));
        EXPECT_EQ(client.filesBase(), c.base) << c.folder.toStdString();
        EXPECT_EQ(client.sharePath(QStringLiteral("x.png")), c.share) << c.folder.toStdString();
    }
}

TEST(NextcloudChunkNames, FifteenDigitsEach) {
    EXPECT_EQ(NextcloudChunkedUpload::chunkName(0, 10485759),
              QStringLiteral("000000000000000-000000010485759"));
    EXPECT_EQ(NextcloudChunkedUpload::chunkName(10485760, 10485760),
              QStringLiteral("000000010485760-000000010485760"));
    const QString a = NextcloudChunkedUpload::uploadDirectoryName(QStringLiteral("/tmp/a.png"));
    EXPECT_EQ(a, NextcloudChunkedUpload::uploadDirectoryName(QStringLiteral("/tmp/a.png")));
    EXPECT_NE(a, NextcloudChunkedUpload::uploadDirectoryName(QStringLiteral("/tmp/b.png")));
    EXPECT_TRUE(a.startsWith(QStringLiteral("skyvessel-chunked-upload-")));
    EXPECT_EQ(a.size(), 25 + 40);
}

class NextcloudTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.start()); }

    NextcloudClient client(const QString& folder = QStringLiteral("Shots"), bool chunked = false,
                           const QString& password = QStringLiteral("pw")) {
        return NextcloudClient(record(m_server.url(QStringLiteral("/")), folder, chunked),
                               password);
    }
    ClientOutcome upload(NextcloudClient c, const QString& path,
                         PageProgressCallback progress = {}) {
        auto o = std::make_shared<ClientOutcome>();
        c.uploadFileAtPath(path, recordInto(o), std::move(progress));
        EXPECT_TRUE(spinUntil([o] { return o->done; }));
        return *o;
    }
    QStringList uploadsLog() const {
        QStringList lines;
        for (const QString& l : m_cloud.log())
            if (l.contains(QLatin1String("/remote.php/dav/uploads/")))
                lines << l.section(QLatin1Char('/'), 0, 0).trimmed() + QLatin1Char(' ') +
                             l.section(QLatin1Char('/'), 6);
        return lines;
    }

    FakeHttpServer m_server;
    FakeNextcloud m_cloud{m_server, QStringLiteral("ann"), QStringLiteral("pw")};
};

TEST_F(NextcloudTest, UploadThenShareGivesTheShareLink) {
    const QString file = writeFile(QStringLiteral("up/x&permissions=31.png"), "png bytes");
    const ClientOutcome o = upload(client(QStringLiteral("A B/")), file);
    ASSERT_FALSE(o.error) << o.message.toStdString();
    EXPECT_EQ(m_cloud.file(QStringLiteral("A B/x&permissions=31.png")), QByteArray("png bytes"));
    EXPECT_EQ(o.link, m_cloud.shareLink(QStringLiteral("A B/x&permissions=31.png")));
    EXPECT_EQ(o.directLink, o.link);
    EXPECT_TRUE(m_cloud.problems().isEmpty())
        << m_cloud.problems().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(m_cloud.shareForms().size(), 1);
    QStringList permissions, paths, types;
    const auto forms = m_cloud.shareForms();
    for (const auto& [k, v] : forms.first()) {
        if (k == QLatin1String("permissions"))
            permissions << v;
        if (k == QLatin1String("path"))
            paths << v;
        if (k == QLatin1String("shareType"))
            types << v;
    }
    EXPECT_EQ(permissions, QStringList{QStringLiteral("1")});
    EXPECT_EQ(paths, QStringList{QStringLiteral("A B/x&permissions=31.png")});
    EXPECT_EQ(types, QStringList{QStringLiteral("3")});
}

TEST_F(NextcloudTest, FailureTexts) {
    const QString file = writeFile(QStringLiteral("up/x.png"), "png");
    const QString shares = QStringLiteral("/ocs/");
    const struct {
        QByteArray method;
        QString prefix;
        int status;
        QByteArray body;
        QString message;
    } cases[] = {
        {"PUT", "/remote.php", 507, "quota",
         QStringLiteral("Failed to upload file to Nextcloud: \n\nquota")},
        {"POST",
         shares,
         401,
         {},
         QStringLiteral("Failed to get share link for Nextcloud: Access Denied")},
        {"POST", shares, 404, {}, QStringLiteral("Failed to get share link for Nextcloud: 404")},
        {"POST", shares, 200, "{\"ocs\":{\"data\":{}}}",
         QStringLiteral("Failed to get share link for Nextcloud: 200")},
        {"POST", shares, 200, "not json",
         QStringLiteral("Failed to get share link for Nextcloud: 200")},
        {"POST", shares, 200, "{\"ocs\":{\"data\":{\"url\":\"file:///etc/passwd\"}}}",
         QStringLiteral("Failed to get share link for Nextcloud: 200")},
    };
    for (const auto& c : cases) {
        m_cloud.answerNext(c.method, c.prefix, c.status, c.body);
        const ClientOutcome o = upload(client(), file);
        ASSERT_TRUE(o.error) << c.status;
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.error->domain, QStringLiteral("Failed to upload file"));
    }
    // A wrong password: the PUT itself is refused.
    EXPECT_EQ(upload(client(QStringLiteral("Shots"), false, QStringLiteral("wrong")), file).message,
              QStringLiteral("Failed to upload file to Nextcloud: \n\n"));
}

TEST_F(NextcloudTest, DeleteRemovesTheFileBelowTheFolder) {
    const QString file = writeFile(QStringLiteral("up/a b.png"), "png");
    ASSERT_FALSE(upload(client(QStringLiteral("Shots/")), file).error);
    std::optional<QString> failure = QStringLiteral("not called");
    const auto done = [&](const std::optional<Error>& e, const QString& m) {
        failure = e ? std::optional<QString>(m) : std::nullopt;
    };
    client(QStringLiteral("Shots/")).deleteFileWithIdentifier(QStringLiteral("a b.png"), done);
    EXPECT_FALSE(failure);
    EXPECT_FALSE(m_cloud.file(QStringLiteral("Shots/a b.png")));
    client().deleteFileWithIdentifier(QStringLiteral("a b.png"), done);
    EXPECT_EQ(failure, QStringLiteral("Failed to delete file from Nextcloud"));
    client().deleteFileWithIdentifier(QStringLiteral("../a"), done);
    EXPECT_EQ(failure, QStringLiteral("Failed to delete file from Nextcloud"));
    // A multi-status names members that stayed: no success.
    m_cloud.answerNext("DELETE", QStringLiteral("/"), 207);
    client().deleteFileWithIdentifier(QStringLiteral("b.png"), done);
    EXPECT_EQ(failure, QStringLiteral("Failed to delete file from Nextcloud"));
}

TEST_F(NextcloudTest, ChunkedUploadAssemblesTheFileFromContiguousChunks) {
    const QString file = home() + QStringLiteral("/c/big.bin");
    QDir().mkpath(home() + QStringLiteral("/c"));
    const QByteArray digest = makeFile(file, 25 << 20);
    QList<double> fractions;
    const ClientOutcome o = upload(client(QStringLiteral("Shots"), true), file, [&](double f) {
        fractions << f;
        return true;
    });
    ASSERT_FALSE(o.error) << o.message.toStdString();
    EXPECT_TRUE(m_cloud.problems().isEmpty())
        << m_cloud.problems().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(m_cloud.file(QStringLiteral("Shots/big.bin")));
    EXPECT_EQ(sha256(*m_cloud.file(QStringLiteral("Shots/big.bin"))), digest);
    EXPECT_EQ(o.link, m_cloud.shareLink(QStringLiteral("Shots/big.bin")));
    EXPECT_EQ(uploadsLog(), QStringList({"DELETE ", "MKCOL ", "PUT 000000000000000-000000010485759",
                                         "PUT 000000010485760-000000020971519",
                                         "PUT 000000020971520-000000026214399", "MOVE .file"}));
    EXPECT_EQ(fractions, QList<double>({0.4, 0.8, 1.0}));
    EXPECT_FALSE(NextcloudChunkedUpload::isRegistered(file));
}

TEST_F(NextcloudTest, AnEarlierAttemptsChunksNeverJoinTheNextFile) {
    const QString file = home() + QStringLiteral("/c/same.bin");
    QDir().mkpath(home() + QStringLiteral("/c"));
    makeFile(file, 30 << 20, 7);
    m_cloud.answerNext("MOVE", QStringLiteral("/remote.php/dav/uploads/"), 500);
    const ClientOutcome refused = upload(client(QStringLiteral("Shots"), true), file);
    EXPECT_EQ(refused.message, QStringLiteral("Failed to assemble chunked upload (status)"));
    EXPECT_TRUE(m_cloud.uploadDirectories().isEmpty()); // cleared after the failed MOVE

    // The clean-up fails too (or the process ended mid-way): the 30 MiB chunks stay behind.
    m_cloud.answerNext("MOVE", QStringLiteral("/remote.php/dav/uploads/"), 500);
    m_cloud.answerNext("DELETE", QStringLiteral("/remote.php/dav/uploads/"), 500);
    m_cloud.answerNext("DELETE", QStringLiteral("/remote.php/dav/uploads/"), 500);
    EXPECT_TRUE(upload(client(QStringLiteral("Shots"), true), file).error);
    ASSERT_EQ(m_cloud.uploadDirectories().size(), 1);

    // A shorter file under the same path: its own three chunks, nothing of the earlier ones.
    const QByteArray digest = makeFile(file, 25 << 20, 9);
    const ClientOutcome o = upload(client(QStringLiteral("Shots"), true), file);
    ASSERT_FALSE(o.error) << o.message.toStdString();
    EXPECT_TRUE(m_cloud.problems().isEmpty())
        << m_cloud.problems().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sha256(m_cloud.file(QStringLiteral("Shots/same.bin")).value_or(QByteArray())),
              digest);
}

TEST_F(NextcloudTest, ANoFromTheProgressBlockCancelsTheChunkedUpload) {
    const QString file = home() + QStringLiteral("/c/stop.bin");
    QDir().mkpath(home() + QStringLiteral("/c"));
    makeFile(file, 25 << 20);
    const ClientOutcome o =
        upload(client(QStringLiteral("Shots"), true), file, [](double) { return false; });
    ASSERT_TRUE(o.error);
    EXPECT_TRUE(o.message == QStringLiteral("Upload cancelled") ||
                o.message == QStringLiteral("Failed to upload chunk") ||
                o.message == QStringLiteral("Failed to upload chunk (status)"))
        << o.message.toStdString();
    EXPECT_TRUE(spinUntil([&] { return m_cloud.uploadDirectories().isEmpty(); }, 10000));
    const QStringList log = uploadsLog();
    EXPECT_FALSE(log.contains(QStringLiteral("MOVE .file")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("PUT 000000020971520-000000026214399")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(NextcloudChunkedUpload::isRegistered(file));
    EXPECT_FALSE(m_cloud.file(QStringLiteral("Shots/stop.bin")));
}

TEST_F(NextcloudTest, ChunkedEndingsBeforeAnyRequest) {
    const QString empty = writeFile(QStringLiteral("up/empty.bin"), {});
    EXPECT_EQ(upload(client(QStringLiteral("Shots"), true), empty).message,
              QStringLiteral("File is empty"));
    EXPECT_EQ(
        upload(client(QStringLiteral("Shots"), true), home() + QStringLiteral("/missing")).message,
        QStringLiteral("File is empty"));
    // Missing credentials complete at once, on the calling thread.
    auto o = std::make_shared<ClientOutcome>();
    client(QStringLiteral("Shots"), true, QString()).uploadFileAtPath(empty, recordInto(o), {});
    EXPECT_TRUE(o->done);
    EXPECT_EQ(o->message, QStringLiteral("Missing Nextcloud credentials"));
    EXPECT_EQ(m_server.requestCount(), 0);
}

} // namespace

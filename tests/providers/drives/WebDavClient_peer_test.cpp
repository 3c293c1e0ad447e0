// The WebDAV client against Apache mod_dav: names that Apache would otherwise cut at "#" or
// read as dot segments arrive under exactly their own name and their link fetches them, an
// existing landing-page folder (405) stops the upload, and DELETE is answered 204.

#include "WebDavTestSupport.h"
#include "peers/PeerSupport.h"
#include "peers/WebDavPeer.h"
#include "providers/drives/WebDavClient.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class WebDavApache : public ::testing::Test {
protected:
    void SetUp() override {
        const Status s = m_peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
    }
    WebDavClient client() const {
        const Dict record{{QStringLiteral("key"), QStringLiteral("K")},
                          {QStringLiteral("uploadMethod"), QStringLiteral("webdav")},
                          {QStringLiteral("webdav_server"), m_peer.url()},
                          {QStringLiteral("webdav_username"), m_peer.user()},
                          {QStringLiteral("webdav_url"), m_peer.url()}};
        return WebDavClient(WebDavClient::Kind::WebDav, record, m_peer.password());
    }
    QByteArray fetch(const QString& url) const {
        const ToolRun r =
            runTool(QStringLiteral("curl"),
                    {QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--user"),
                     m_peer.user() + QLatin1Char(':') + m_peer.password(), url});
        EXPECT_EQ(r.exitCode, 0) << url.toStdString();
        return r.out;
    }
    WebDavPeer m_peer;
};

TEST_F(WebDavApache, OddNamesArriveWholeAndTheirLinksFetchThem) {
    for (const QString& name : {QStringLiteral("a#b c.png"), QStringLiteral("100% ?.txt"),
                                QStringLiteral("..x"), QStringLiteral("ü+é.bin")}) {
        const QByteArray bytes = "bytes of " + name.toUtf8();
        const QString file = writeFile(QStringLiteral("up/") + name, bytes);
        auto o = std::make_shared<ClientOutcome>();
        client().uploadFileAtPath(file, recordInto(o), {});
        ASSERT_FALSE(o->error) << name.toStdString() << " " << m_peer.logTail().toStdString();
        EXPECT_EQ(readFile(m_peer.dataFolder() + QLatin1Char('/') + name), bytes)
            << name.toStdString();
        EXPECT_EQ(fetch(o->link), bytes) << o->link.toStdString();
    }
    EXPECT_EQ(QDir(m_peer.dataFolder()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(WebDavApache, AnExistingLandingFolderStopsTheUploadAndDeletesAreAnswered204) {
    const QString file = writeFile(QStringLiteral("up/shot.png"), "png");
    const QString page = writeFile(QStringLiteral("up/index.html"), "<p>page</p>");
    auto first = std::make_shared<ClientOutcome>();
    client().uploadFileAtPath(file, page, QStringLiteral("Fold"), recordInto(first), {});
    ASSERT_FALSE(first->error) << first->message.toStdString();
    EXPECT_EQ(fetch(first->link + QStringLiteral("/index.html")), QByteArray("<p>page</p>"));

    auto again = std::make_shared<ClientOutcome>();
    client().uploadFileAtPath(file, page, QStringLiteral("Fold"), recordInto(again), {});
    EXPECT_EQ(
        again->message,
        QStringLiteral(
            "Failed to upload file to WebDAV Server (Server does not understand MKCOL verb)"));

    for (const QString& id : {QStringLiteral("Fold/shot.png"), QStringLiteral("Fold/index.html")}) {
        std::optional<QString> failure = QStringLiteral("not called");
        client().deleteFileWithIdentifier(id, [&](const std::optional<Error>& e, const QString& m) {
            failure = e ? std::optional<QString>(m) : std::nullopt;
        });
        EXPECT_FALSE(failure) << id.toStdString();
    }
    EXPECT_TRUE(QDir(m_peer.dataFolder() + QStringLiteral("/Fold")).isEmpty());
}

} // namespace

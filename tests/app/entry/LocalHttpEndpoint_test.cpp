#include "app/entry/EndpointClient.h"
#include "app/entry/EndpointSecret.h"
#include "app/entry/LocalHttpEndpoint.h"
#include "app/entry/VXSignature.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "upload/UploadFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;

namespace {

const QByteArray kSecret = "abcdefghijklmnopqrstuvw";

class Endpoint : public test::UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        VXCoreDataService::sharedInstance().saveConnections({});
        LocalHttpEndpointOptions options;
        options.port = 0;
        options.maximumUpload = 1 << 20;
        m_server = std::make_unique<LocalHttpEndpoint>(kSecret, options);
        m_server->setUploadStarter([this](const QString& path, const QString& preview) {
            m_started << path;
            m_previews << preview;
        });
        ASSERT_TRUE(m_server->start());
        m_target.port = m_server->port();
        m_target.secret = kSecret;
    }
    void TearDown() override {
        m_server.reset();
        UploadFixture::TearDown();
    }
    // A raw request with the given headers (nullptr leaves one out).
    QJsonObject raw(const QByteArray& method, const char* path, const QByteArray& body,
                    const QMap<QByteArray, QString>& headers) {
        HttpHeaders h;
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            h.set(it.key(), it.value().toUtf8());
        auto response = HttpClient().perform(HttpRequest(method,
                                                         QStringLiteral("http://127.0.0.1:%1%2")
                                                             .arg(m_server->port())
                                                             .arg(QString::fromLatin1(path)),
                                                         h, HttpBody::fromData(body)));
        EXPECT_TRUE(response);
        EXPECT_EQ(response ? response->status : 0, 200);
        return response ? QJsonDocument::fromJson(response->body).object() : QJsonObject();
    }
    static QMap<QByteArray, QString> signedHeaders(const QByteArray& body,
                                                   QMap<QByteArray, QString> headers) {
        headers.insert(kSignatureHeader, VXSignature::signatureOf(body, headers, kSecret));
        return headers;
    }
    static QString now(double offset = 0) {
        return QString::number(VXSignature::referenceTimeNow() + offset, 'f', 3);
    }

    std::unique_ptr<LocalHttpEndpoint> m_server;
    endpointclient::Target m_target;
    QStringList m_started, m_previews;
};

TEST_F(Endpoint, StatusNeedsNoSignatureAndConnectionsNeedAFreshOne) {
    SecureDefaults::standard().setBool("alwaysAskForConnection", true);
    auto status = endpointclient::status(m_target);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->toObject().value("version").toString(), "5.0.0 (1)");
    EXPECT_TRUE(status->toObject().value("ask").toBool());
    EXPECT_FALSE(status->toObject().value("html").toBool());
    SecureDefaults::standard().setBool("alwaysAskForConnection", false);

    const QString a = addConnection("sftp"), b = addConnection("ftp");
    auto list = endpointclient::connections(m_target);
    ASSERT_TRUE(list && list->isArray());
    ASSERT_EQ(list->toArray().size(), 2);
    const QString active = VXCoreDataService::sharedInstance().activeConnectionKey();
    for (const QJsonValue& v : list->toArray())
        EXPECT_EQ(v.toObject().value("active").toBool(),
                  v.toObject().value("key").toString() == active);

    const QJsonObject refused{{"success", false}};
    struct Case {
        const char* name;
        QMap<QByteArray, QString> headers;
    };
    const QString ts = now();
    QMap<QByteArray, QString> withBody{{kTimestampHeader, ts}};
    withBody.insert(kSignatureHeader, VXSignature::signatureOf("body", withBody, kSecret));
    QMap<QByteArray, QString> crowded{{kTimestampHeader, now(-50)}};
    for (int i = 0; i < 150; ++i)
        crowded.insert("X-Filler-" + QByteArray::number(i), QStringLiteral("v"));
    const Case cases[] = {
        {"signed among more headers than are read", signedHeaders({}, crowded)},
        {"unsigned", {{kTimestampHeader, ts}}},
        {"empty signature", {{kTimestampHeader, ts}, {kSignatureHeader, ""}}},
        {"signed with another secret",
         {{kTimestampHeader, ts},
          {kSignatureHeader, VXSignature::signatureOf({}, {{kTimestampHeader, ts}}, "other")}}},
        {"signed over a body", withBody},
        {"121 s old", signedHeaders({}, {{kTimestampHeader, now(-121)}})},
        {"121 s ahead", signedHeaders({}, {{kTimestampHeader, now(121)}})},
        {"no timestamp", signedHeaders({}, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raw("GET", "/connections", {}, c.headers), refused);
    }
    // A signed request passes once; the same request again is a replay.
    const auto good = signedHeaders({}, {{kTimestampHeader, now(-100)}});
    EXPECT_FALSE(raw("GET", "/connections", {}, good).contains("success"));
    EXPECT_EQ(raw("GET", "/connections", {}, good), refused);
}

TEST_F(Endpoint, UploadsStreamIntoAFolderOfTheirOwnUnderTheirLastName) {
    const QString shot = file("shot.png", QByteArray(300000, 'x'));
    auto sent = endpointclient::upload(m_target, shot, "ANY");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->toObject(), (QJsonObject{{"success", true}}));
    ASSERT_TRUE(test::waitUntil([&] { return m_started.size() == 1; }));
    const QString stored = m_started[0];
    EXPECT_EQ(QFileInfo(stored).fileName(), "shot.png");
    EXPECT_TRUE(paths::isInside(stored, *paths::temporaryFolder()));
    QFile f(stored);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(300000, 'x'));
    EXPECT_EQ(QFileInfo(m_previews[0]).fileName(), "preview-shot.png");
    // Without a connection, as `sv --share FILE` sends it: the header is left out and signed as
    // missing.
    auto withoutConnection = endpointclient::upload(m_target, file("plain.txt", "plain"), {});
    ASSERT_TRUE(withoutConnection);
    EXPECT_EQ(withoutConnection->toObject(), (QJsonObject{{"success", true}}));
    ASSERT_TRUE(test::waitUntil([&] { return m_started.size() == 2; }));
    EXPECT_EQ(QFileInfo(m_started[1]).fileName(), "plain.txt");

    const QJsonObject refused{{"success", false}};
    struct Case {
        const char* name;
        QByteArray body;
        QMap<QByteArray, QString> headers;
        QString stored; // the name kept, empty when refused
    };
    const QString ts = now();
    const Case cases[] = {
        {"a path as the name", "data",
         signedHeaders("data", {{kTimestampHeader, ts}, {kFilenameHeader, "a/../../etc/passwd"}}),
         "passwd"},
        {"a hidden name with control and direction characters", "data7",
         signedHeaders("data7", {{kTimestampHeader, ts},
                                 {kFilenameHeader, QStringLiteral(".\x1b[1m\t") + QChar(0x202E) +
                                                       QStringLiteral("gnp.exe")}}),
         "[1mgnp.exe"},
        {"no connection header is signed as (null)", "data2",
         signedHeaders("data2", {{kTimestampHeader, ts}, {kFilenameHeader, "n.txt"}}), "n.txt"},
        {"a body other than the signed one",
         "evil",
         [&] {
             auto h = signedHeaders("good", {{kTimestampHeader, ts}, {kFilenameHeader, "x.txt"}});
             return h;
         }(),
         {}},
        {"an empty body",
         "",
         signedHeaders("", {{kTimestampHeader, ts}, {kFilenameHeader, "e.txt"}}),
         {}},
        {"no name", "data3", signedHeaders("data3", {{kTimestampHeader, ts}}), {}},
        {"the name ..",
         "data4",
         signedHeaders("data4", {{kTimestampHeader, ts}, {kFilenameHeader, ".."}}),
         {}},
        {"stale",
         "data5",
         signedHeaders("data5", {{kTimestampHeader, now(-500)}, {kFilenameHeader, "s.txt"}}),
         {}},
        {"larger than the limit",
         QByteArray((1 << 20) + 1, 'y'),
         signedHeaders(QByteArray((1 << 20) + 1, 'y'),
                       {{kTimestampHeader, ts}, {kFilenameHeader, "big.bin"}}),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_started.clear();
        HttpHeaders h;
        for (auto it = c.headers.cbegin(); it != c.headers.cend(); ++it)
            h.set(it.key(), it.value().toUtf8());
        auto response = HttpClient().perform(
            HttpRequest("POST", QStringLiteral("http://127.0.0.1:%1/upload").arg(m_server->port()),
                        h, HttpBody::fromData(c.body)));
        ASSERT_TRUE(response);
        if (c.stored.isEmpty()) {
            // The size limit is HTTP's own answer; everything else is told in the body.
            if (response->status == 200)
                EXPECT_EQ(QJsonDocument::fromJson(response->body).object(), refused);
            else
                EXPECT_EQ(response->status, 413);
            settle();
            EXPECT_TRUE(m_started.isEmpty());
        } else {
            EXPECT_EQ(response->status, 200);
            ASSERT_TRUE(test::waitUntil([&] { return m_started.size() == 1; }));
            EXPECT_EQ(QFileInfo(m_started[0]).fileName(), c.stored);
        }
    }
    // Refused requests leave nothing behind.
    QStringList left;
    for (const QFileInfo& dir :
         QDir(*paths::temporaryFolder()).entryInfoList({"share-*"}, QDir::Dirs))
        if (QDir(dir.filePath()).isEmpty() || QFile::exists(dir.filePath() + "/.body"))
            left << dir.fileName();
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
}

// Header names are the same in any case (as HTTP has them), the body's length among them; the
// answer is the same whichever case the client writes.
TEST_F(Endpoint, HeaderNamesAreReadInAnyCase) {
    const QByteArray body = "cased";
    const QString ts = now();
    const auto headers =
        signedHeaders(body, {{kTimestampHeader, ts}, {kFilenameHeader, "cased.txt"}});
    QByteArray request = "POST /upload HTTP/1.1\r\nhost: 127.0.0.1\r\nCONTENT-LENGTH: " +
                         QByteArray::number(body.size()) + "\r\n";
    bool upper = false;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it, upper = !upper)
        request +=
            (upper ? it.key().toUpper() : it.key().toLower()) + ": " + it.value().toUtf8() + "\r\n";
    request += "\r\n" + body;
    const QByteArray answer = m_server->answerBytes(request);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("\r\nServer: Skyvessel4-Interface\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("\r\nContent-Type: application/json\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("\r\n\r\n{\"success\":true}")) << answer.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return m_started.size() == 1; }));
    EXPECT_EQ(QFileInfo(m_started[0]).fileName(), "cased.txt");
}

TEST(EndpointSecret, IsMadeOnceAndOnlyForItsUser) {
    QFile::remove(endpointsecret::path());
    auto made = endpointsecret::loadOrCreate();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), 23);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(endpointsecret::path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(endpointsecret::loadOrCreate().valueOr(QByteArray()), *made);
    ::chmod(QFile::encodeName(endpointsecret::path()).constData(), 0644);
    EXPECT_FALSE(endpointsecret::load()) << "a secret others can read is not used";
    QFile::remove(endpointsecret::path());
}

} // namespace

// Azurite's blob service on loopback: it answers, refuses unsigned and wrongly signed requests,
// and takes Shared Key requests made with the development account.
#include "AzuritePeer.h"
#include "PeerSupport.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <csignal>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Reply {
    int status = 0;
    QByteArray headers;
    QByteArray body;
};

const QString kVersion = QStringLiteral("2021-08-06");

// A Shared Key Authorization header for a request without a content type. `path` is the URL
// path ("/devstoreaccount1/container/blob": path-style URLs name the account twice in the
// signed resource); the query is in canonical order.
QString sharedKey(const QString& account, const QString& key, const QString& verb,
                  const QString& path, const QList<std::pair<QString, QString>>& query,
                  qint64 contentLength, const QStringList& msHeaders) {
    QString text = verb + QLatin1Char('\n');
    text += QStringLiteral("\n\n"); // encoding, language
    text += (contentLength > 0 ? QString::number(contentLength) : QString()) + QLatin1Char('\n');
    text += QStringLiteral("\n\n\n\n\n\n\n\n"); // MD5 … Range
    for (const QString& header : msHeaders)     // sorted x-ms-*
        text += header + QLatin1Char('\n');
    text += QLatin1Char('/') + account + path;
    for (const auto& [name, value] : query)
        text += QLatin1Char('\n') + name + QLatin1Char(':') + value;
    const QByteArray mac = QMessageAuthenticationCode::hash(
        text.toUtf8(), QByteArray::fromBase64(key.toLatin1()), QCryptographicHash::Sha256);
    return QStringLiteral("SharedKey %1:%2").arg(account, QString::fromLatin1(mac.toBase64()));
}

Reply curl(const QStringList& arguments) {
    static int replies = 0;
    ++replies;
    const QString headers = writeFile(QStringLiteral("headers-%1").arg(replies), {});
    const QString body = writeFile(QStringLiteral("body-%1").arg(replies), {});
    const ToolRun r = runTool(
        QStringLiteral("curl"),
        QStringList{QStringLiteral("--silent"), QStringLiteral("--max-time"), QStringLiteral("30"),
                    QStringLiteral("--dump-header"), headers, QStringLiteral("--output"), body,
                    QStringLiteral("--write-out"), QStringLiteral("%{http_code}")} +
            arguments);
    return {r.exitCode == 0 ? r.out.right(3).toInt() : -1, readFile(headers), readFile(body)};
}

// A signed request; `local` is uploaded when given.
Reply signedRequest(const AzuritePeer& peer, const QString& key, const QString& verb,
                    const QString& resource, const QList<std::pair<QString, QString>>& query,
                    const QString& local = {}, const QStringList& extraMsHeaders = {}) {
    const QString date = QLocale::c().toString(QDateTime::currentDateTimeUtc(),
                                               QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    QStringList msHeaders = extraMsHeaders;
    msHeaders << QStringLiteral("x-ms-date:") + date << QStringLiteral("x-ms-version:") + kVersion;
    msHeaders.sort();
    const QString path = QLatin1Char('/') + peer.accountName() + resource;
    const qint64 length = local.isEmpty() ? 0 : QFileInfo(local).size();
    QStringList arguments{QStringLiteral("-X"), verb};
    for (const QString& header : msHeaders)
        arguments << QStringLiteral("-H") << header;
    arguments << QStringLiteral("-H")
              << QStringLiteral("Authorization: ") +
                     sharedKey(peer.accountName(), key, verb, path, query, length, msHeaders);
    if (!local.isEmpty())
        arguments << QStringLiteral("-T") << local;
    else if (verb == QLatin1String("PUT"))
        arguments << QStringLiteral("-H") << QStringLiteral("Content-Length: 0");
    QStringList pairs;
    for (const auto& [name, value] : query)
        pairs << name + QLatin1Char('=') + value;
    arguments << QStringLiteral("http://127.0.0.1:%1%2%3")
                     .arg(peer.port())
                     .arg(path, pairs.isEmpty() ? QString()
                                                : QLatin1Char('?') + pairs.join(QLatin1Char('&')));
    return curl(arguments);
}

class AzuritePeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Status s = m_peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
    }
    std::string log() const { return m_peer.logTail().toStdString(); }
    AzuritePeer m_peer;
};

TEST_F(AzuritePeerTest, AnswersAndRefusesUnsignedRequests) {
    EXPECT_TRUE(m_peer.blobEndpoint().startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_TRUE(
        m_peer.connectionString().contains(QStringLiteral("AccountName=devstoreaccount1;")));
    const Reply r = curl({m_peer.blobEndpoint() + QStringLiteral("?comp=list")});
    EXPECT_EQ(r.status, 403) << r.headers.toStdString() << log();
    EXPECT_TRUE(r.headers.contains("Azurite-Blob")) << r.headers.toStdString();
    EXPECT_TRUE(r.body.contains("<Code>AuthorizationFailure</Code>")) << r.body.toStdString();
}

TEST_F(AzuritePeerTest, SharedKeyRequestsWithTheDevelopmentAccountWork) {
    const QString key = m_peer.accountKey();
    const Reply container =
        signedRequest(m_peer, key, QStringLiteral("PUT"), QStringLiteral("/uploads"),
                      {{QStringLiteral("restype"), QStringLiteral("container")}});
    ASSERT_EQ(container.status, 201) << container.body.toStdString() << log();

    QByteArray content;
    for (int i = 0; i < 100000; ++i)
        content += char(i * 13 % 256);
    const QString local = writeFile(QStringLiteral("blob.bin"), content);
    const Reply blob =
        signedRequest(m_peer, key, QStringLiteral("PUT"), QStringLiteral("/uploads/blob.bin"), {},
                      local, {QStringLiteral("x-ms-blob-type:BlockBlob")});
    ASSERT_EQ(blob.status, 201) << blob.body.toStdString() << log();
    const Reply fetched =
        signedRequest(m_peer, key, QStringLiteral("GET"), QStringLiteral("/uploads/blob.bin"), {});
    EXPECT_EQ(fetched.status, 200) << log();
    EXPECT_EQ(fetched.body, content);

    // Another key is refused; the container is private to anonymous readers.
    const QString otherKey = QString::fromLatin1(QByteArray(64, 'k').toBase64());
    const Reply forged = signedRequest(m_peer, otherKey, QStringLiteral("GET"),
                                       QStringLiteral("/uploads/blob.bin"), {});
    EXPECT_EQ(forged.status, 403) << forged.body.toStdString();
    EXPECT_TRUE(forged.body.contains("<Code>AuthorizationFailure</Code>") ||
                forged.body.contains("<Code>AuthenticationFailed</Code>"))
        << forged.body.toStdString();
    EXPECT_NE(curl({m_peer.blobEndpoint() + QStringLiteral("/uploads/blob.bin")}).status, 200);
}

TEST(AzuritePeer, StopsCleanly) {
    qint64 pid = 0;
    quint16 port = 0;
    QString folder;
    {
        AzuritePeer peer;
        Status s = peer.start();
        ASSERT_TRUE(s.ok()) << s.error().message.toStdString();
        pid = peer.pid();
        port = peer.port();
        folder = peer.folder();
    }
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
    EXPECT_FALSE(loopbackPortAnswers(port, 500));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace

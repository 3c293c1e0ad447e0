// The pure parts of the Azure branch and client: container addresses, the percentage of a
// block report, block IDs and the block list.

#include "platform/UserDefaults.h"
#include "transports/ProviderHosts.h"
#include "transports/azure/AzureContainer.h"
#include "transports/azure/AzureUploadBranch.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace sv;

TEST(AzureUploadBranch, ContainerAddresses) {
    struct Case {
        const char* name;
        QString domain;
        bool ssl;
        QString pasted; // the token as the connection keeps it
        QString expected;
    };
    const QString token = QStringLiteral("?sv=2020-02-10&sr=c&sp=cw&sig=abc%3D");
    const QString bare = token.mid(1);
    const Case cases[] = {
        {"account endpoint is https even without ssl",
         {},
         false,
         token,
         QStringLiteral("https://acct.blob.core.windows.net/box") + token},
        {"account endpoint with ssl",
         {},
         true,
         token,
         QStringLiteral("https://acct.blob.core.windows.net/box") + token},
        {"domain over http", QStringLiteral("cdn.example.com"), false, token,
         QStringLiteral("http://cdn.example.com/box") + token},
        {"domain over https", QStringLiteral("cdn.example.com"), true, token,
         QStringLiteral("https://cdn.example.com/box") + token},
        {"a token pasted without its \"?\" gets one", {}, true, bare,
         QStringLiteral("https://acct.blob.core.windows.net/box") + token},
        {"on a domain too", QStringLiteral("cdn.example.com"), true, bare,
         QStringLiteral("https://cdn.example.com/box") + token},
        {"no token, no \"?\"", {}, true, {}, QStringLiteral("https://acct.blob.core.windows.net/box")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AzureUploadBranch::containerAddress(QStringLiteral("acct"), QStringLiteral("box"),
                                                      c.domain, c.ssl, c.pasted)
                      .toStdString(),
                  c.expected.toStdString());
    }
}

TEST(AzureUploadBranch, OpeningKeepsTheTokenOutOfEveryAddress) {
    auto c = AzureContainer::open(
        QStringLiteral("https://acct.blob.core.windows.net/box/?sv=1&sig=s3cr3t"));
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->primaryAddress(), QStringLiteral("https://acct.blob.core.windows.net/box"));
    EXPECT_EQ(c->primaryPath(), QStringLiteral("/box"));
    EXPECT_EQ(c->blobAddress(QStringLiteral("a b/ü#?.png")),
              QStringLiteral("https://acct.blob.core.windows.net/box/a%20b/%C3%BC%23%3F.png"));
    for (const QString& bad :
         {QStringLiteral("ftp://acct/box?sv=1"), QStringLiteral("https:///box"),
          QStringLiteral("https://acct.blob.core.windows.net?sv=1"),
          QStringLiteral("not an address")}) {
        auto opened = AzureContainer::open(bad);
        EXPECT_FALSE(opened.ok()) << bad.toStdString();
        if (!opened.ok()) {
            EXPECT_FALSE(opened.error().message.contains(QStringLiteral("sv=")));
        }
    }
}

TEST(AzureUploadBranch, PercentageOfABlockReport) {
    const struct {
        qint64 expected, uploaded;
        int percent;
    } cases[] = {{3, 1, 33}, {3, 0, 0}, {3, 3, 100}, {64, 63, 98}, {0, 0, 0}, {1, 1, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(AzureUploadBranch::percentage(c.expected, c.uploaded), c.percent)
            << c.uploaded << "/" << c.expected;
}

TEST(AzureContainer, BlockIdsAreBase64OfOneLength) {
    const QByteArray first = AzureContainer::blockId(0);
    for (qint64 i : {1LL, 9LL, 10LL, 12345LL, 99999999LL}) {
        const QByteArray id = AzureContainer::blockId(i);
        EXPECT_EQ(id.size(), first.size()) << i;
        EXPECT_EQ(QByteArray::fromBase64(id).toBase64(), id) << i;
        EXPECT_NE(id, first);
    }
    QXmlStreamReader xml(AzureContainer::blockListBody(3));
    QList<QByteArray> latest;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("Latest"))
            latest << xml.readElementText().toLatin1();
    EXPECT_FALSE(xml.hasError());
    EXPECT_EQ(latest, (QList<QByteArray>{AzureContainer::blockId(0), AzureContainer::blockId(1),
                                         AzureContainer::blockId(2)}));
}

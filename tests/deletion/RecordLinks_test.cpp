// The links a record wrapper makes: the access-restricted link and when a presigned link
// replaces the stored one.

#include "DeletionFixture.h"
#include "links/ShortenerSettings.h"
#include "platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

using RecordLinks = DeletionFixture;

TEST_F(RecordLinks, TheRestrictedLinkCarriesTheSignedDirectLinkAndNameOnTheServiceHost) {
    UserDefaults::standard().setObject(QString::fromLatin1(shortener::kSafeEndpoint.key),
                                       QStringLiteral("https://safe.test.example"));
    auto record =
        addRecord(QStringLiteral("sftp"), QStringLiteral("K"), QStringLiteral("up/a.png"));
    record->directUrl = QStringLiteral("https://files.example/a.png");
    const auto link = VXUpload(*m_store, record).getURLForAccessRestriction();
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->startsWith(QStringLiteral("https://safe.test.example/")))
        << link->toStdString();
    ASSERT_TRUE(link->endsWith(QLatin1Char('/')));
    const QString encoded = link->mid(26).chopped(1);
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray::fromBase64(encoded.toLatin1())).object();
    EXPECT_EQ(object.value("url").toString(), record->directUrl);
    EXPECT_EQ(object.value("name").toString(), QStringLiteral("a.png"));
    const QString timestamp = object.value("timestamp").toString();
    const QByteArray expected =
        QCryptographicHash::hash(
            (shortener::value(shortener::kTezloSigningConstant) + timestamp).toUtf8(),
            QCryptographicHash::Md5)
            .toHex();
    EXPECT_EQ(object.value("signature").toString().toLatin1(), expected);
    UserDefaults::standard().setObject(QString::fromLatin1(shortener::kSafeEndpoint.key),
                                       QVariant());

    record->directUrl.clear();
    EXPECT_FALSE(VXUpload(*m_store, record).getURLForAccessRestriction());
}

TEST_F(RecordLinks, OnlyPresignedS3RecordsOfAnExistingConnectionNeedAFreshLink) {
    const QString s3 =
        addConnection(QStringLiteral("s3"),
                      {{QStringLiteral("s3_access_key"), QStringLiteral("AK")},
                       {QStringLiteral("s3_region"), QStringLiteral("s3.eu-west-1.amazonaws.com")},
                       {QStringLiteral("s3_ssl"), true}},
                      QStringLiteral("SK"));
    const Dict presigned{
        {QStringLiteral("s3_presigned"), true},
        {QStringLiteral("s3_bucket"), QStringLiteral("b1")},
        {QStringLiteral("s3_endpoint"), QStringLiteral("s3.eu-west-1.amazonaws.com")}};
    auto fresh = addRecord(QStringLiteral("s3"), s3, QStringLiteral("k/a.png"), presigned);
    EXPECT_TRUE(VXUpload(*m_store, fresh).needsPresignedUrl());
    const auto url = VXUpload(*m_store, fresh).getPresignedUrl();
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->contains(QStringLiteral("X-Amz-Expires=604800"))) << url->toStdString();
    EXPECT_TRUE(url->contains(QStringLiteral("eu-west-1"))) << url->toStdString();

    auto plain = addRecord(QStringLiteral("s3"), s3, QStringLiteral("k/a.png"));
    EXPECT_FALSE(VXUpload(*m_store, plain).needsPresignedUrl());
    auto gone = addRecord(QStringLiteral("s3"), QStringLiteral("deleted"),
                          QStringLiteral("k/a.png"), presigned);
    EXPECT_FALSE(VXUpload(*m_store, gone).needsPresignedUrl());
    EXPECT_FALSE(VXUpload(*m_store, gone).getPresignedUrl());
    auto other = addRecord(QStringLiteral("minio"), s3, QStringLiteral("k/a.png"), presigned);
    EXPECT_FALSE(VXUpload(*m_store, other).needsPresignedUrl());
}

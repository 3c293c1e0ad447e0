// The Rackspace Cloud Files branch end to end against the fake: sign-in per region, container
// and CDN container look-up, objects and links with and without landing page, and the alerts.

#include "fakes/FakeRackspace.h"
#include "platform/UserDefaults.h"
#include "transports/ObjectStoreFixture.h"
#include "transports/ProviderHosts.h"
#include "transports/QtPrinters.h"
#include "transports/rackspace/RackspaceCloudFiles.h"
#include "transports/rackspace/RackspaceUploadBranch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kUser = QStringLiteral("rackuser");
const QString kApiKey = QStringLiteral("rack-api-key");

class RackspaceUpload : public ObjectStoreFixture {
protected:
    void SetUp() override {
        setUpBranch(QStringLiteral("rackspace"), &registerRackspaceUploadBranch);
        ASSERT_TRUE(m_us.start());
        ASSERT_TRUE(m_uk.start());
        const QList<FakeRackspace::Container> containers{{QStringLiteral("shots"), true},
                                                         {QStringLiteral("private"), false}};
        m_usFake = std::make_unique<FakeRackspace>(m_us, kUser, kApiKey, containers);
        m_ukFake = std::make_unique<FakeRackspace>(m_uk, kUser, kApiKey, containers);
        UserDefaults::standard().setString(providerhosts::rackspaceUsAuthUrl().key, m_us.baseUrl());
        UserDefaults::standard().setString(providerhosts::rackspaceUkAuthUrl().key, m_uk.baseUrl());
    }
    void TearDown() override {
        ObjectStoreFixture::TearDown();
        UserDefaults::standard().remove(providerhosts::rackspaceUsAuthUrl().key);
        UserDefaults::standard().remove(providerhosts::rackspaceUkAuthUrl().key);
        EXPECT_TRUE(m_usFake->problems().isEmpty() && m_ukFake->problems().isEmpty());
    }
    QString connection(const Dict& extra = {}, const QString& key = kApiKey) {
        Dict fields{{QStringLiteral("rackspace_username"), kUser},
                    {QStringLiteral("rackspace_container"), QStringLiteral("shots")},
                    {QStringLiteral("rackspace_ssl"), true}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.insert(it.key(), it.value());
        return addConnection(QStringLiteral("rackspace"), fields, key);
    }
    static void plainNames(VXSSHUpload& u) { u.setIgnoreFilenamePreference(true); }

    FakeHttpServer m_us, m_uk;
    std::unique_ptr<FakeRackspace> m_usFake, m_ukFake;
};

TEST_F(RackspaceUpload, ObjectsAndLinksPerRegionAliasAndLandingPage) {
    struct Case {
        const char* name;
        Dict fields;
        bool landingPage;
        bool london;
        QString base;
    };
    const Case cases[] = {
        {"US, CDN https address",
         {},
         false,
         false,
         QStringLiteral("https://s0.cdn.example.test/shots")},
        {"uk signs in at London, CDN http address",
         {{QStringLiteral("rackspace_region"), QStringLiteral("uk")},
          {QStringLiteral("rackspace_ssl"), false}},
         false,
         true,
         QStringLiteral("http://c0.cdn.example.test/shots")},
        {"UK in capitals is the US",
         {{QStringLiteral("rackspace_region"), QStringLiteral("UK")}},
         false,
         false,
         QStringLiteral("https://s0.cdn.example.test/shots")},
        {"alias without scheme",
         {{QStringLiteral("rackspace_alias"), QStringLiteral("files.example.com")}},
         true,
         false,
         QStringLiteral("https://files.example.com")},
        {"alias with http kept",
         {{QStringLiteral("rackspace_alias"), QStringLiteral("http://files.example.com")}},
         false,
         false,
         QStringLiteral("http://files.example.com")},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("shot%1").arg(index);
        const QByteArray content = sample(300000 + index);
        ASSERT_TRUE(uploadOnce(file(name + QStringLiteral(".png"), content), connection(c.fields),
                               [&](VXSSHUpload& u) {
                                   u.setForceLandingPage(c.landingPage);
                                   u.setIgnoreFilenamePreference(true);
                               }));
        ASSERT_TRUE(m_results[index].success) << alertsText().toStdString();
        FakeRackspace& fake = c.london ? *m_ukFake : *m_usFake;
        EXPECT_TRUE(fake.requests().contains(QStringLiteral("GET /v1.0")));
        const Dict payload = payloads().at(size_t(index));
        const QString NE = name + QStringLiteral(".png");
        if (c.landingPage) {
            const auto page = fake.object(QStringLiteral("shots"), name);
            ASSERT_TRUE(page);
            EXPECT_EQ(page->first, QStringLiteral("text/html"));
            EXPECT_TRUE(page->second.contains((name + QLatin1Char('/') + NE).toUtf8()));
            EXPECT_FALSE(page->second.contains("__LANDINGPAGEURL__"));
            EXPECT_EQ(fake.object(QStringLiteral("shots"), name + QLatin1Char('/') + NE)->second,
                      content);
            EXPECT_EQ(payload.value("url").toString(), c.base + QLatin1Char('/') + name);
            EXPECT_EQ(payload.value("directUrl").toString(),
                      c.base + QLatin1Char('/') + name + QLatin1Char('/') + NE);
            EXPECT_EQ(payload.value("landingPageFolder").toString(), name);
        } else {
            EXPECT_EQ(fake.object(QStringLiteral("shots"), NE)->second, content);
            EXPECT_EQ(payload.value("url").toString(), c.base + QLatin1Char('/') + NE);
            EXPECT_EQ(payload.value("directUrl").toString(), c.base + QLatin1Char('/') + NE);
        }
        EXPECT_EQ(payload.value("uploadedTo").toString(), NE);
        EXPECT_EQ(payload.value("uploadType").toString(), QStringLiteral("rackspace"));
        EXPECT_EQ(m_clipboard->text(), m_results[index].link);
        ++index;
    }
}

TEST_F(RackspaceUpload, FailuresShowTheirAlertsWithNothingRecorded) {
    struct Case {
        const char* name;
        Dict fields;
        QString key;
        bool landingPage;
        int refusePut;
        QString title, text;
    };
    const QString transfer = QStringLiteral(
        "Skyvessel was unable to upload the file to Rackspace Cloud Files. This could be due to a "
        "temporary outage. Please try again later.");
    const Case cases[] = {
        {"wrong API key",
         {},
         QStringLiteral("wrong"),
         false,
         0,
         QStringLiteral("Skyvessel was unable to authenticate with Rackspace. Please make sure "
                        "your username and API "
                        "key are correct, and you selected the correct Rackspace region."),
         QString()},
        {"no such container",
         {{QStringLiteral("rackspace_container"), QStringLiteral("nope")}},
         kApiKey,
         false,
         0,
         QStringLiteral("Unable to upload file to Cloud Files."),
         QStringLiteral("The given container 'nope' does not exist in your Rackspace Cloud Files "
                        "containers.")},
        {"no such container, with landing page",
         {{QStringLiteral("rackspace_container"), QStringLiteral("nope")}},
         kApiKey,
         true,
         0,
         QStringLiteral("Unable to upload file to Cloud Files."),
         QStringLiteral("The given container 'nope' does not exist in your Rackspace Cloud Files "
                        "Public CDN containers.")},
        {"container not on the CDN",
         {{QStringLiteral("rackspace_container"), QStringLiteral("private")}},
         kApiKey,
         false,
         0,
         QStringLiteral("Unable to upload file to Cloud Files."),
         QStringLiteral("The given container 'private' does not exist in your Rackspace Cloud "
                        "Files Public CDN containers.")},
        {"object refused with 500",
         {},
         kApiKey,
         false,
         500,
         transfer,
         QStringLiteral("Rackspace Cloud Files refused to store f4.png (HTTP 500).")},
        {"page refused with 403",
         {},
         kApiKey,
         true,
         403,
         transfer,
         QStringLiteral("Rackspace Cloud Files refused to store f5 (HTTP 403).")},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refusePut)
            m_usFake->refuseNextPut(c.refusePut);
        ASSERT_TRUE(uploadOnce(file(QStringLiteral("f%1.png").arg(index), sample(100)),
                               connection(c.fields, c.key), [&](VXSSHUpload& u) {
                                   u.setForceLandingPage(c.landingPage);
                                   u.setIgnoreFilenamePreference(true);
                               }));
        EXPECT_FALSE(m_results[index].success);
        ASSERT_EQ(m_alerts->titles.size(), index + 1);
        EXPECT_EQ(m_alerts->titles.back(), c.title);
        EXPECT_EQ(m_alerts->texts.back(), c.text);
        ++index;
    }
    EXPECT_TRUE(payloads().empty());
    EXPECT_FALSE(m_usFake->object(QStringLiteral("shots"), QStringLiteral("f5/f5.png")))
        << "a refused page leaves the file unsent";
}

TEST_F(RackspaceUpload, ACdnAddressThatIsNoLinkEndsTheUploadBeforeAnythingIsSent) {
    for (const char* uri : {"webcal://s0.cdn.example.test/shots", "https://s0.cdn/a\nb"}) {
        SCOPED_TRACE(uri);
        const QJsonArray listing{QJsonObject{
            {"name", "shots"}, {"cdn_enabled", true}, {"cdn_uri", uri}, {"cdn_ssl_uri", uri}}};
        m_us.enqueue("GET", "/cdn/MossoCloudFS_1234",
                     FakeHttpResponse::json(200, QJsonDocument(listing).toJson()));
        const size_t index = m_results.size();
        ASSERT_TRUE(uploadOnce(file(QStringLiteral("c%1.png").arg(index), sample(100)),
                               connection(), &plainNames));
        EXPECT_FALSE(m_results[index].success);
        ASSERT_FALSE(m_alerts->texts.empty());
        EXPECT_EQ(m_alerts->texts.back(),
                  QStringLiteral("Cloud Files returned no CDN link for the container 'shots'."));
        EXPECT_FALSE(
            m_usFake->object(QStringLiteral("shots"), QStringLiteral("c%1.png").arg(index)));
    }
    EXPECT_TRUE(payloads().empty());
}

} // namespace

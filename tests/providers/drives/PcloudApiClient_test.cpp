// The pCloud client against the pCloud fake over TLS: the upload form and the public link of
// the first file id, pCloud's error texts, a missing link, the deletion's answer, and the
// sign-in's checks of a redirect (its host must be one of pCloud's, its values are decoded).

#include "TestEnvironment.h"
#include "fakes/FakePcloud.h"
#include "fakes/TestCertificate.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "providers/drives/PcloudApiClient.h"
#include "providers/drives/PcloudSignIn.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Outcome {
    std::optional<Error> error;
    QString link, fileId;
};

// Runs the event loop until `done` (the client reports on the main queue).
bool spinUntil(const std::function<bool()>& done, int ms = 20000) {
    return waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return done();
        },
        ms);
}

class Pcloud : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        auto cert = makeSelfSignedCertificate(home() + "/tls", &error);
        ASSERT_TRUE(cert) << error.toStdString();
        qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
        ASSERT_TRUE(m_server.startTls(cert->certificatePath, cert->keyPath));
        UserDefaults::standard().setObject(pcloud::kApiHostsKey, QVariantList{m_fake.hostname()});
    }
    void TearDown() override { qunsetenv("SV_EXTRA_CA_BUNDLE"); }

    Outcome upload(const QString& token = {}) {
        auto c = std::make_shared<PcloudApiClient>(token.isEmpty() ? m_fake.token() : token,
                                                   m_fake.hostname());
        std::optional<Outcome> o;
        QList<double> progress;
        c->uploadFileWithPath(
            m_file, "shot.png",
            [&](const std::optional<Error>& e, const QString& link, const QString& id) {
                o = Outcome{e, link, id};
            },
            [&](double f) { progress << f; });
        EXPECT_TRUE(spinUntil([&] { return o.has_value(); }));
        return o.value_or(Outcome{});
    }

    FakeHttpServer m_server;
    FakePcloud m_fake{m_server, "clientid-11"};
    QString m_file = writeFile("files/shot.png", "PNG-BYTES");
};

} // namespace

TEST_F(Pcloud, UploadsTheFormThenLinksTheFirstFileId) {
    m_fake.answerWithFileIds({111, 222});
    const Outcome o = upload();
    ASSERT_FALSE(o.error) << o.error->message.toStdString();
    EXPECT_EQ(o.fileId, "111");
    EXPECT_EQ(o.link, "https://u.pcloud.link/publink/show?code=XZ111");
    EXPECT_EQ(m_fake.calls(), (QStringList{"uploadfile", "getfilepublink"}));
    EXPECT_TRUE(m_fake.problems().isEmpty()) << m_fake.problems().join("; ").toStdString();
    const auto parts = m_fake.lastUpload();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].name + "=" + parts[0].body, "filename=shot.png");
    EXPECT_EQ(parts[1].name + "=" + parts[1].body, "path=/");
    EXPECT_EQ(parts[2].name, "image");
    EXPECT_EQ(parts[2].body, "PNG-BYTES");
    EXPECT_EQ(m_server.requests().first().target, "/uploadfile");
}

TEST_F(Pcloud, FailuresCarryPcloudsTextOrTheClientsOwn) {
    m_fake.failNextUpload("Access denied. You do not have permissions to preform this operation.");
    Outcome o = upload();
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->message,
              "Access denied. You do not have permissions to preform this operation.");
    EXPECT_EQ(o.error->code, 200);

    // A status other than 200: the plain "pCloud" error.
    m_server.enqueue("POST", "/uploadfile", FakeHttpResponse::text(500, "down"));
    o = upload();
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->domain, "pCloud");
    EXPECT_EQ(o.error->code, -1);

    // An answer without a link, or with one that is none.
    for (const QByteArray& answer :
         {QByteArray(R"({"result":0})"), QByteArray(R"({"result":0,"link":"webcal://e/c"})"),
          QByteArray(R"({"result":0,"link":"https://u.pcloud.link/a\r\nb"})")}) {
        m_server.enqueue("GET", "/getfilepublink", FakeHttpResponse::json(200, answer));
        o = upload();
        ASSERT_TRUE(o.error) << answer.toStdString();
        EXPECT_EQ(o.error->message, "Unable to create public file URL.");
        EXPECT_TRUE(o.link.isEmpty());
    }
}

TEST_F(Pcloud, DeletionNeedsTheAnswerToMarkTheFileDeleted) {
    auto c = std::make_shared<PcloudApiClient>(m_fake.token(), m_fake.hostname());
    for (const auto& [id, ok] : QList<QPair<QString, bool>>{{"111", true}, {"404", false}}) {
        std::optional<std::optional<Error>> result;
        c->deleteFileWithHash(id, [&](const std::optional<Error>& e) { result = e; });
        ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
        EXPECT_EQ(!result->has_value(), ok) << id.toStdString();
        if (!ok) {
            EXPECT_EQ((*result)->message, "Unable to delete file.");
        }
    }
    EXPECT_EQ(m_fake.deleted(), (QStringList{"111", "404"}));
}

TEST_F(Pcloud, AStoredHostThatIsNoApiHostGetsNoToken) {
    // The host is the record's: one that is not on the list (another name for the same server
    // too) is sent nothing, neither an upload nor a deletion.
    const QString port = m_fake.hostname().section(':', 1);
    for (const QString& host : {"localhost:" + port, QStringLiteral("evil.test")}) {
        SCOPED_TRACE(host.toStdString());
        auto c = std::make_shared<PcloudApiClient>(m_fake.token(), host);
        std::optional<Outcome> uploaded;
        c->uploadFileWithPath(
            m_file, "shot.png",
            [&](const std::optional<Error>& e, const QString& link, const QString& id) {
                uploaded = Outcome{e, link, id};
            },
            {});
        ASSERT_TRUE(spinUntil([&] { return uploaded.has_value(); }));
        ASSERT_TRUE(uploaded->error);
        EXPECT_EQ(uploaded->error->domain, "pCloud");
        std::optional<std::optional<Error>> deleted;
        c->deleteFileWithHash("111", [&](const std::optional<Error>& e) { deleted = e; });
        ASSERT_TRUE(spinUntil([&] { return deleted.has_value(); }));
        EXPECT_TRUE(deleted->has_value());
    }
    EXPECT_EQ(m_server.requestCount(), 0);
}

TEST_F(Pcloud, ASignInRedirectIsCheckedDecodedAndStored) {
    auto keyring = std::make_shared<MemoryKeyring>();
    Keyring::setShared(keyring);
    SecureDefaults::standard().setSecret(makeApplicationSecret());
    const auto run = [](const Dict& redirect) {
        std::optional<Result<QString>> out;
        pcloudsignin::finish({}, redirect, [&](const Result<QString>& r) { out = r; });
        EXPECT_TRUE(spinUntil([&] { return out.has_value(); }));
        return out.value_or(Result<QString>(Error{}));
    };
    const QString encodedToken = QString::fromLatin1(QUrl::toPercentEncoding(m_fake.token()));
    // A host off the list: refused before anything is asked.
    auto r = run({{"access_token", encodedToken}, {"hostname", "api.evil.example"}});
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.contains("api.evil.example"));
    EXPECT_TRUE(m_fake.calls().isEmpty());

    r = run({{"access_token", encodedToken}, {"hostname", m_fake.hostname()}});
    ASSERT_TRUE(r) << r.error().message.toStdString();
    EXPECT_EQ(m_fake.calls(), QStringList{"userinfo"});
    const Dict record = VXCoreDataService::sharedInstance().getConnections().value(*r).toMap();
    EXPECT_EQ(record.value("pcloud_userid").toString(), m_fake.email());
    EXPECT_EQ(record.value("pcloud_hostname").toString(), m_fake.hostname());
    auto stored = keyring->read(kKeyringService, "connection-" + *r + "-pcloud");
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ(**stored, m_fake.token()) << "the redirect's value is decoded";
    Keyring::setShared(nullptr);
}

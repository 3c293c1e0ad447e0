// The cloud-drive clients against a service that takes each request and then keeps silent:
// every one of them gives up after the one idle limit of their calls, not after a limit of its
// own (the service here would answer only after half a minute).

#include "DriveTestSupport.h"
#include "fakes/TestCertificate.h"
#include "platform/UserDefaults.h"
#include "providers/drives/BoxClient.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/KDriveService.h"
#include "providers/drives/KoofrService.h"
#include "providers/drives/WeTransferClient.h"
#include "providers/drives/ZohoWorkDriveService.h"

#include <QSemaphore>

using namespace sv;
using namespace sv::test;

namespace {

class DriveIdleLimit : public ::testing::Test {
protected:
    void SetUp() override {
        const auto cert = makeSelfSignedCertificate(home() + "/idle-tls");
        ASSERT_TRUE(cert);
        qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
        ASSERT_TRUE(m_server.startTls(cert->certificatePath, cert->keyPath));
        FakeHttpResponse silent = FakeHttpResponse::json(200, "{}");
        silent.delayMs = 30000;
        m_server.route("*", "*", silent);
        auto& d = UserDefaults::standard();
        for (const driveaddresses::Address* a :
             {&driveaddresses::koofrApi(), &driveaddresses::kdriveApi(), &driveaddresses::boxApi(),
              &driveaddresses::boxUpload(), &driveaddresses::weTransferApi()})
            d.setString(a->key, m_server.baseUrl());
        d.setObject(driveaddresses::kZohoAllowedOrigins, QVariantList{m_server.baseUrl()});
        ServiceCalls::setIdleLimitSeconds(1);
    }
    void TearDown() override {
        ServiceCalls::setIdleLimitSeconds(ServiceCalls::kIdleLimitSeconds);
        qunsetenv("SV_EXTRA_CA_BUNDLE");
    }

    FakeHttpServer m_server;
};

} // namespace

TEST(DriveIdleLimitValue, IsOneMinuteForEveryClient) {
    EXPECT_EQ(ServiceCalls::idleLimitSeconds(), 60);
}

TEST_F(DriveIdleLimit, EveryClientGivesUpOnASilentService) {
    const QString file = writeFile("idle/a.png", "picture");
    // Each row starts the client's first call and reports whether it failed.
    using Ended = std::function<void(bool failed)>;
    struct Row {
        const char* client;
        std::function<void(Ended)> start;
    };
    std::shared_ptr<void> keep; // the client of the running row
    const auto serviceDone = [](Ended ended) {
        return [ended](bool ok, const QString&, const QString&, const QString&) { ended(!ok); };
    };
    const Row rows[] = {
        {"Koofr",
         [&](Ended ended) {
             auto c = std::make_shared<KoofrService>("pw", "me@example.com", nullptr);
             keep = c;
             c->uploadFileWithFilename("a.png", file, serviceDone(ended));
         }},
        {"kDrive",
         [&](Ended ended) {
             auto c = std::make_shared<KDriveService>("key", "42", "Skyvessel", nullptr);
             keep = c;
             c->uploadFileWithFilename("a.png", file, serviceDone(ended));
         }},
        {"Zoho WorkDrive",
         [&](Ended ended) {
             ZohoCredentials credentials;
             credentials.accessToken = "token";
             credentials.refreshToken = "refresh";
             credentials.domain = m_server.baseUrl();
             credentials.apiDomain = m_server.baseUrl();
             credentials.expiry = QDateTime::currentDateTimeUtc().addDays(1);
             auto c = std::make_shared<ZohoWorkDriveService>(credentials, nullptr, nullptr);
             keep = c;
             c->uploadFileWithPath(file, serviceDone(ended));
         }},
        {"Box",
         [&](Ended ended) {
             auto c = std::make_shared<BoxClient>("token", "refresh");
             keep = c;
             c->me([ended](const BoxClient::Failure& failure, const QString&) {
                 ended(failure.has_value());
             });
         }},
        {"WeTransfer",
         [&](Ended ended) {
             auto c = std::make_shared<WeTransferClient>("key");
             keep = c;
             c->authorize([ended](const WeTransferClient::Failure& failure) {
                 ended(failure.has_value());
             });
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.client);
        m_server.clearRequests();
        QSemaphore done;
        std::atomic<bool> failed{false};
        row.start([&](bool f) {
            failed = f;
            done.release();
        });
        ASSERT_TRUE(done.tryAcquire(1, 15000)) << "still waiting for the silent service";
        EXPECT_TRUE(failed.load());
        EXPECT_GE(m_server.requestCount(), 1) << "the service was asked";
        keep.reset();
    }
}

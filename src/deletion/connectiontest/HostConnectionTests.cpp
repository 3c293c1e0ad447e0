// The connection tests whose transfer is a client's own: the image hosts ImgBB, vgy and Lensdump
// and the user-defined HTTP API upload the test image as "Skyvessel-Test-Connection.png" and
// report the page link (the API's link); Bunny, Koofr and kDrive run their service's own test
// and report its link; Horizon checks the upload key and reports a success without a link, so
// the clipboard stays as it was. A message from a service marks a failure whatever its flag
// says. Their icons follow the panel's appearance and every failure ends with the clean-up.

#include "deletion/connectiontest/ConnectionTest.h"
#include "deletion/connectiontest/ProviderTestTexts.h"
#include "platform/Log.h"
#include "providers/drives/KDriveService.h"
#include "providers/drives/KoofrService.h"
#include "providers/drives/LegacyDrive.h"
#include "providers/hosts/CustomApiClient.h"
#include "providers/hosts/HorizonClient.h"
#include "providers/hosts/ImageHostTableClient.h"
#include "transports/bunny/BunnyService.h"

#include <QFile>
#include <QFileInfo>

namespace sv {

namespace {

using Run = std::shared_ptr<ConnectionTestRun>;
namespace texts = providertesttexts;

bool carryOn(double) {
    return true;
}

// The test image copied under the name it is sent as, so the file part carries it too; empty
// when it cannot be made.
QString testImage(const Run& run) {
    const QString copy = run->testFile(QStringLiteral("png"));
    if (copy.isEmpty())
        return {};
    const QString named =
        QFileInfo(copy).absolutePath() + QLatin1Char('/') + texts::testImageName();
    if (!QFile::rename(copy, named)) {
        SV_LOG_ERROR(
            QStringLiteral("Unable to name the test image %1").arg(texts::testImageName()));
        return {};
    }
    return named;
}

void failAndCleanUp(const Run& run, const QString& log, const QString& sentence) {
    SV_LOG_ERROR(log);
    run->fail(sentence);
    run->cleanup();
}

// ---- the image hosts

void testImageHost(const Run& run) {
    const QString type = run->uploadMethod();
    const ImageHostSpec* spec = imageHostSpec(type);
    if (!spec)
        return;
    const QString sentence = texts::imageHostFailed(spec->displayName);
    const QString image = testImage(run);
    if (image.isEmpty())
        return failAndCleanUp(run, QStringLiteral("Error: Failed to locate test file."), sentence);
    auto client = std::make_shared<ImageHostTableClient>(*spec, run->secret(type));
    client->uploadFileWithPath(
        image, texts::testImageName(),
        [run, client, sentence](const std::optional<Error>& error, const QString& page,
                                const QString&, const QString&) {
            if (error)
                return failAndCleanUp(run, QStringLiteral("Error: %1").arg(error->toString()),
                                      sentence);
            run->succeed(page);
        });
}

// ---- the user-defined HTTP API

void testCustomApi(const Run& run) {
    const QString image = testImage(run);
    if (image.isEmpty())
        return failAndCleanUp(
            run, QStringLiteral("Error: Failed to locate test file."),
            texts::customApiFailed(QStringLiteral("Failed to locate test file.")));
    Dict record = run->record();
    CustomApiSettings settings = CustomApiSettings::fromConnection(record);
    settings.basicPassword = run->secret(QStringLiteral("customapi"));
    auto client = std::make_shared<CustomApiClient>(settings);
    client->uploadFileWithPath(
        image, texts::testImageName(), [run, client](const APIUploadResult& result) {
            if (result.error)
                return failAndCleanUp(run,
                                      QStringLiteral("Error: %1, %2")
                                          .arg(result.error->toString(), result.failureMessage),
                                      texts::customApiFailed(result.failureMessage));
            run->succeed(result.link);
        });
}

// ---- the service clients' own tests

// A failure when the service says why, whatever its flag says; a flag of failure without a
// reason is no success either.
std::function<void(bool, const QString&, const QString&)>
serviceAnswer(const Run& run, std::function<QString(const QString&)> sentence,
              std::shared_ptr<void> client) {
    return [run, sentence = std::move(sentence), client](bool ok, const QString& message,
                                                         const QString& url) {
        if (!message.isEmpty() || !ok)
            return failAndCleanUp(run, QStringLiteral("Error: %1").arg(message), sentence(message));
        run->succeed(url);
    };
}

void testBunny(const Run& run) {
    const BunnyService service(run->secret(QStringLiteral("bunny")).trimmed(),
                               run->field("storageZoneName").trimmed(),
                               run->field("region").trimmed(), run->field("pullZoneHost"), carryOn);
    service.testConnectionWithCompletion(serviceAnswer(run, texts::bunnyFailed, nullptr));
}

void testKoofr(const Run& run) {
    auto service = std::make_shared<KoofrService>(run->secret(QStringLiteral("koofr")),
                                                  run->field("username"), carryOn);
    service->testConnectionWithCompletion(serviceAnswer(run, texts::koofrFailed, service));
}

void testKDrive(const Run& run) {
    auto service =
        std::make_shared<KDriveService>(run->secret(QStringLiteral("kdrive")),
                                        run->field("driveId"), run->field("folderName"), carryOn);
    service->testConnectionWithCompletion(serviceAnswer(run, texts::kdriveFailed, service));
}

void testHorizon(const Run& run) {
    auto service = std::make_shared<HorizonClient>(run->secret(QStringLiteral("horizon")), carryOn);
    service->testConnectionWithCompletion([run, service](bool ok, const QString& message) {
        if (!message.isEmpty() || !ok)
            return failAndCleanUp(run, QStringLiteral("Error: %1").arg(message),
                                  texts::horizonFailed(message));
        run->succeedWithoutLink(texts::horizonValidated());
    });
}

} // namespace

void registerHostConnectionTests() {
    // The clients answer on their own queues: the steps only start them.
    const auto caller = ConnectionTest::Queue::Caller;
    ConnectionTest::registerStep(
        {QStringLiteral("imgbb"), QStringLiteral("vgy"), QStringLiteral("lensdump")}, caller,
        testImageHost);
    ConnectionTest::registerStep({QStringLiteral("api")}, caller, testCustomApi);
    ConnectionTest::registerStep({QStringLiteral("bunny")}, caller, testBunny);
    ConnectionTest::registerStep({QStringLiteral("koofr")}, caller, testKoofr);
    ConnectionTest::registerStep({QStringLiteral("kdrive")}, caller, testKDrive);
    ConnectionTest::registerStep({QStringLiteral("horizon")}, caller, testHorizon);
    // The older Google Drive kind can no longer upload: its test fails at once.
    ConnectionTest::registerStep({legacydrive::kUploadMethod}, caller, [](Run run) {
        run->cleanup();
        run->fail(legacydrive::unsupportedText());
    });
}

} // namespace sv

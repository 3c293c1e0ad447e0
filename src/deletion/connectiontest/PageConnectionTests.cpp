// The connection tests that upload through the clients the connection pages hold: WebDAV and
// Fastmail Files (the test page), Nextcloud (the test image, shared), Google Cloud Storage (the
// test page, linked through the record's alias), and WeTransfer's transfer (authorise, announce
// one file, upload it). They report with the fixed icons and run no clean-up; the page clients'
// failures stay silent once the run was aborted. The older Google Drive type has no test: its
// client never answers.

#include "deletion/connectiontest/ConnectionTest.h"
#include "deletion/connectiontest/ProviderTestTexts.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "providers/drives/NextcloudClient.h"
#include "providers/drives/WeTransferClient.h"
#include "providers/drives/WebDavClient.h"
#include "transports/gcs/GoogleCloudStorageClient.h"

#include <QFileInfo>

namespace sv {

namespace {

using Run = std::shared_ptr<ConnectionTestRun>;
namespace texts = providertesttexts;

const QString kNoTestFile = QStringLiteral("Failed to locate test file.");

// The page clients' answer: the link, or the client's message with its error beneath.
void answered(const Run& run, const std::optional<Error>& error, const QString& message,
              const QString& link) {
    if (!error) {
        run->succeed(link, ReportIcon::Fixed);
        return;
    }
    if (run->isAborted())
        return;
    SV_LOG_ERROR(QStringLiteral("Error: %1 (%2)").arg(message, error->message));
    run->fail(message, error->message, ReportIcon::Fixed);
}

PageUploadCompletion pageCompletion(const Run& run) {
    return [run](const std::optional<Error>& error, const QString& message, const QString& link,
                 const QString&, const QString&) { answered(run, error, message, link); };
}

bool carryOn(double) {
    return true;
}

void testPage(const Run& run) {
    const QString type = run->uploadMethod();
    const bool nextcloud = type == QLatin1String("nextcloud");
    const QString local = run->testFile(nextcloud ? QStringLiteral("png") : QStringLiteral("html"));
    if (local.isEmpty())
        return answered(run, Error{kNoTestFile, 0, kNoTestFile, {}}, kNoTestFile, {});
    // The secret as the page has it: typed, else the stored one.
    const QString password = run->secret(type);
    if (nextcloud) {
        NextcloudClient(run->record(), password)
            .uploadFileAtPath(local, pageCompletion(run), carryOn);
        return;
    }
    WebDavClient(type == QLatin1String("fastmail") ? WebDavClient::Kind::Fastmail
                                                   : WebDavClient::Kind::WebDav,
                 run->record(), password)
        .uploadFileAtPath(local, pageCompletion(run), carryOn);
}

void testGoogleCloud(const Run& run) {
    const QString local = run->testFile(QStringLiteral("html"));
    if (local.isEmpty())
        return answered(run, Error{kNoTestFile, 0, kNoTestFile, {}}, kNoTestFile, {});
    GoogleCloudStorageClient client(run->record());
    const PageClientUploadResult result =
        client.uploadFileAtPath(local, carryOn, run->field("alias"));
    answered(run, result.error, result.message, result.url);
}

// ---- WeTransfer

void weTransferFailed(const Run& run, const QString& text, const std::optional<Error>& error) {
    dispatch::main(
        [run, text, original = error ? std::optional<QString>(error->message) : std::nullopt] {
            run->fail(text, original, ReportIcon::Fixed);
        });
}

void testWeTransfer(const Run& run) {
    const QString local = run->testFile(QStringLiteral("html"));
    if (local.isEmpty())
        return weTransferFailed(run, texts::weTransferNotUploaded(),
                                Error{kAppErrorDomain, 0, kNoTestFile, {}});
    const QFileInfo file(local);
    const qint64 size = file.size();
    auto client = std::make_shared<WeTransferClient>(run->secret(QStringLiteral("wetransfer")));
    client->authorize(
        [run, client, local, name = file.fileName(), size](const WeTransferClient::Failure& error) {
            if (error)
                return weTransferFailed(run, texts::weTransferNotConnected(), error);
            client->createTransferWithFile(
                name, size,
                [run, client, local, size](const WeTransferClient::Failure& error,
                                           const WeTransferClient::Transfer& transfer) {
                    if (error)
                        return weTransferFailed(run, texts::weTransferNotConnected(), error);
                    client->uploadWithPath(
                        local, size, transfer,
                        [run, client](const WeTransferClient::Failure& error, const QString& link) {
                            if (!error && !link.isEmpty()) {
                                run->succeed(link, ReportIcon::Fixed);
                                return;
                            }
                            weTransferFailed(run, texts::weTransferNotUploaded(), error);
                        });
                });
        });
}

} // namespace

void registerPageConnectionTests() {
    // The page clients block until their transfer ends: they run on a worker.
    ConnectionTest::registerStep(
        {QStringLiteral("webdav"), QStringLiteral("fastmail"), QStringLiteral("nextcloud")},
        ConnectionTest::Queue::Low, testPage);
    ConnectionTest::registerStep({QStringLiteral("googlecloud")}, ConnectionTest::Queue::Low,
                                 testGoogleCloud);
    ConnectionTest::registerStep({QStringLiteral("wetransfer")}, ConnectionTest::Queue::Caller,
                                 testWeTransfer);
}

} // namespace sv

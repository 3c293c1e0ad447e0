// The connection tests of the object stores: the S3 family (addressed and signed as the type's
// row of the family table says, the store's refusal turned into one of four sentences), Rackspace
// Cloud Files (sign-in, containers, CDN containers, upload), Azure (the container address with
// its token, the blob and its content type) and B2 (authorisation, then the upload).

#include "deletion/S3DeleteMember.h"
#include "deletion/connectiontest/ConnectionTest.h"
#include "deletion/connectiontest/ObjectStoreTestTexts.h"
#include "platform/Log.h"
#include "transports/azure/AzureContainer.h"
#include "transports/azure/AzureTexts.h"
#include "transports/azure/AzureUploadBranch.h"
#include "transports/b2/B2Texts.h"
#include "transports/b2/VXB2Client.h"
#include "transports/rackspace/RackspaceCloudFiles.h"
#include "transports/s3/OstrelS3Manager.h"
#include "transports/s3family/S3FamilySetup.h"
#include "upload/UploadFileFacts.h"
#include "upload/UploadNaming.h"

namespace sv {

namespace {

using Run = std::shared_ptr<ConnectionTestRun>;

QString numberedName() {
    return QStringLiteral("test-connection-%1.html").arg(genRandStringLength(5));
}

// `text` itself when it names its scheme, else behind https:// or http://.
QString withScheme(const QString& text, bool ssl) {
    if (S3FamilySetup::hasHttpScheme(text))
        return text;
    return (ssl ? QStringLiteral("https://") : QStringLiteral("http://")) + text;
}

// ---- the S3 family

// The endpoint value the log names.
QString loggedRegion(const QString& type, const ConnectionFields& f, const S3FamilySetup& s) {
    if (type == QLatin1String("customs3"))
        return f.s3Region;
    if (type == QLatin1String("minio"))
        return f.customs3Region.isEmpty() ? f.customs3Server : f.customs3Region;
    return s.endpointHost;
}

void testS3(const Run& run) {
    const QString type = run->uploadMethod();
    ConnectionFields fields = readConnectionFields(run->record(), run->connectionKey());
    fields.s3SecretKey = run->secret(QStringLiteral("s3"));
    fields.s3Presigned = false;
    const Result<S3FamilySetup> setup = S3FamilySetup::resolve(type, fields);
    const QString display = setup ? setup->serviceLabel : objecttexts::s3DisplayName(type, fields);
    auto manager = std::make_shared<OstrelS3Manager>(fields.s3AccessKey, fields.s3SecretKey);
    manager->setConnectionKey(run->connectionKey());
    OstrelS3RequestSerializer& signer = manager->requestSerializer();
    const Status configured = configureS3Delete(type, fields, signer);
    if (!setup || !configured) {
        const QString why = setup ? configured.error().message : setup.error().message;
        run->fail(objecttexts::s3NotConnected(display, why), std::nullopt, ReportIcon::Fixed);
        return;
    }
    SV_LOG_INFO(QStringLiteral("using region: %1").arg(loggedRegion(type, fields, *setup)));
    signer.setValue(QStringLiteral("text/html; charset=utf-8"), QStringLiteral("Content-Type"));
    if (setup->publicRead)
        signer.setValue(QStringLiteral("public-read"), QStringLiteral("x-amz-acl"));
    signer.setValue(QStringLiteral("max-age=%1").arg(QStringLiteral("31536000")),
                    QStringLiteral("Cache-Control"));

    const QString name = numberedName();
    const QString key = setup->prefix.isEmpty() ? name : setup->prefix + QLatin1Char('/') + name;
    // MEGA links and aliases are the family table's; otherwise the address the client used.
    const bool ownBase =
        setup->type.linkBase == S3FamilyType::LinkBase::MegaPublic || !setup->alias.isEmpty();
    const QString base = ownBase ? setup->linkBase : signer.endpointURL();
    const QString local = run->testFile(QStringLiteral("html"));
    if (local.isEmpty()) {
        run->fail(
            objecttexts::s3NotConnected(display, QStringLiteral("Failed to locate test file.")),
            std::nullopt, ReportIcon::Fixed);
        return;
    }
    manager->putObject(
        local, key, {}, {},
        [run, url = QStringLiteral("%1/%2").arg(base, key)](const S3Response&) {
            run->succeed(url, ReportIcon::Fixed);
        },
        [run, display](const S3Failure& failure) {
            if (run->isAborted())
                return;
            const QString description = failure.error.message;
            const QVariant original = failure.error.info.value(QStringLiteral("originalError"));
            run->fail(objecttexts::s3Failure(display, description),
                      original.isValid() ? std::optional<QString>(original.toString())
                                         : std::nullopt,
                      ReportIcon::Fixed);
        });
}

// ---- Rackspace Cloud Files

QString describe(const Error& error) {
    if (!error.message.isEmpty())
        return error.message;
    return objecttexts::refusedWithStatus(error.code);
}

void testRackspace(const Run& run) {
    const QString container = run->field("rackspace_container");
    const bool ssl = run->flag("rackspace_ssl");
    const QString alias = run->field("rackspace_alias");
    RackspaceCloudFiles client(
        run->field("rackspace_region") == QLatin1String("uk") ? RackspaceCloudFiles::Provider::UK
                                                              : RackspaceCloudFiles::Provider::US,
        run->field("rackspace_username"), run->secret(QStringLiteral("rackspace")));
    const QString name = numberedName();
    auto failed = [&run](const QString& text, const Error& error) {
        if (!run->isAborted())
            run->fail(text, describe(error), ReportIcon::Fixed);
    };

    if (Status signedIn = client.authenticate(); !signedIn)
        return failed(objecttexts::rackspaceAuthFailed(), signedIn.error());
    const auto containers = client.containers();
    if (!containers)
        return failed(objecttexts::rackspaceNoContainers(), containers.error());
    if (std::none_of(containers->cbegin(), containers->cend(),
                     [&](const RackspaceContainer& c) { return c.name == container; }))
        return run->fail(objecttexts::rackspaceMissingContainer(container), std::nullopt,
                         ReportIcon::Fixed);
    const auto cdn = client.cdnContainers();
    if (!cdn)
        return failed(objecttexts::rackspaceCdnQueryFailed(), cdn.error());
    const auto public_ =
        std::find_if(cdn->cbegin(), cdn->cend(), [&](const RackspaceCdnContainer& c) {
            return c.name == container && c.cdnEnabled;
        });
    if (public_ == cdn->cend())
        return run->fail(objecttexts::rackspaceMissingCdnContainer(container),
                         objecttexts::rackspaceCdnHint(), ReportIcon::Fixed);

    const QString local = run->testFile(QStringLiteral("html"));
    const Status uploaded =
        local.isEmpty()
            ? Status(makeError(kAppErrorDomain, 1, QStringLiteral("Failed to locate test file.")))
            : client.uploadObject(container, name, QStringLiteral("text/html"), local);
    if (!uploaded)
        return failed(objecttexts::rackspaceUploadFailed(), uploaded.error());
    const QString base = !alias.isEmpty() ? withScheme(alias, ssl)
                         : ssl            ? public_->cdnSslUri
                                          : public_->cdnUri;
    run->succeed(QStringLiteral("%1/%2").arg(base, name), ReportIcon::Fixed);
}

// ---- Azure

void testAzure(const Run& run) {
    const QString address = AzureUploadBranch::containerAddress(
        run->field("azure_storageAccount").trimmed(), run->field("azure_container").trimmed(),
        run->field("azure_domain").trimmed(), run->flag("azure_ssl"),
        run->secret(QStringLiteral("azure")).trimmed());
    auto container = AzureContainer::open(address);
    const Status reached = container ? container->check() : Status(container.error());
    if (!reached) {
        SV_LOG_ERROR(azuretexts::logConnectFailed(reached.error().message));
        run->fail(azuretexts::connectFailed(), reached.error().message, ReportIcon::Fixed);
        return;
    }
    const QString name = numberedName();
    const QString url = container->blobAddress(name);
    const QString local = run->testFile(QStringLiteral("html"));
    const Status uploaded = local.isEmpty()
                                ? Status(makeError(AzureContainer::kErrorDomain, 0,
                                                   QStringLiteral("Failed to locate test file.")))
                                : container->uploadBlob(name, local, QStringLiteral("text/html"));
    if (run->isAborted())
        return;
    if (!uploaded) {
        const Error& e = uploaded.error();
        SV_LOG_ERROR(azuretexts::logUploadFailed(e.message));
        const QString message = e.info.value(QStringLiteral("Message")).toString();
        run->fail(message.isEmpty() ? e.message : message, objecttexts::azureCredentialsHint(),
                  ReportIcon::Fixed);
        return;
    }
    const Status properties = container->setContentType(name, QStringLiteral("text/html"));
    if (run->isAborted())
        return;
    if (!properties)
        SV_LOG_ERROR(
            QStringLiteral("Failed to update properties: %1").arg(properties.error().message));
    run->succeed(url, ReportIcon::Fixed);
}

// ---- B2

void testB2(const Run& run) {
    QString bucketName = run->field("b2_bucketName");
    if (bucketName.contains(QLatin1Char('%')))
        bucketName = pathByReplacingPlaceholders(bucketName);
    const bool strip = run->flag("b2_strip");
    const QString alias = run->field("b2_alias");
    // The run lives until the client's last callback.
    VXB2Client::clientWithAccountId(
        run->field("b2_accountId"), run->secret(QStringLiteral("b2")), run->field("b2_bucketId"),
        bucketName,
        [run, strip, alias](std::shared_ptr<VXB2Client> client, const QString& errorText) {
            if (!client) {
                run->fail(objecttexts::b2NotAuthorised(),
                          errorText.isEmpty() ? std::nullopt : std::optional<QString>(errorText));
                run->cleanup();
                VXB2Client::sharedClient().deleteClient(nullptr);
                return;
            }
            if (strip)
                client->setStrip(true);
            run->progress(objecttexts::b2Uploading());
            const QString local = run->testFile(QStringLiteral("html"));
            if (local.isEmpty()) {
                run->fail(b2texts::uploadFailed(), QStringLiteral("Failed to locate test file."),
                          ReportIcon::Fixed);
                VXB2Client::sharedClient().deleteClient(client);
                return;
            }
            client->uploadFileAtPath(
                local, QString(),
                [run, client](const B2UploadResult& result) {
                    // The client leaves the registry however the upload ended.
                    VXB2Client::sharedClient().deleteClient(client);
                    if (!result.failed()) {
                        run->succeed(result.link, ReportIcon::Fixed);
                        return;
                    }
                    if (run->isAborted())
                        return;
                    run->fail(result.errorText, result.error ? result.error->message : QString(),
                              ReportIcon::Fixed);
                },
                {}, alias);
        });
}

} // namespace

void registerObjectStoreConnectionTests() {
    QStringList s3Types;
    for (const S3FamilyType& type : S3FamilyTypes::all())
        s3Types << type.uploadMethod;
    ConnectionTest::registerStep(s3Types, ConnectionTest::Queue::Low, testS3);
    ConnectionTest::registerStep({QStringLiteral("rackspace")}, ConnectionTest::Queue::Low,
                                 testRackspace);
    // The container client's calls block, so they run on a worker rather than the caller.
    ConnectionTest::registerStep({QStringLiteral("azure")}, ConnectionTest::Queue::Low, testAzure);
    ConnectionTest::registerStep({QStringLiteral("b2")}, ConnectionTest::Queue::Caller, testB2);
}

} // namespace sv

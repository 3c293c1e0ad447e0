#include "connections/pages/WizardObjectStoreViewController.h"

#include "connections/pages/PageFields.h"
#include "connections/pages/PageTexts.h"

namespace sv {

using namespace pagefields;

PageDescriptor azurePageDescriptor() {
    PageDescriptor d;
    d.identifier = QStringLiteral("WizardAzure");
    d.uploadMethod = QStringLiteral("azure");
    d.title = pagetexts::azureTitle();
    d.subtitle = pagetexts::azureSubtitle();
    d.helpPath = QStringLiteral("/set-up-an-upload-connection/"
                                "how-to-set-up-a-microsoft-azure-blob-storage-connection.html");
    d.fields = {
        text(QStringLiteral("storageAccount"), pagetexts::storageAccount(),
             QStringLiteral("azure_storageAccount")),
        secret(QStringLiteral("sasToken"), pagetexts::sasToken()),
        text(QStringLiteral("container"), pagetexts::container(),
             QStringLiteral("azure_container")),
        text(QStringLiteral("domain"), pagetexts::customDomain(), QStringLiteral("azure_domain")),
        check(QStringLiteral("ssl"), pagetexts::linksWithHttps(), QStringLiteral("azure_ssl")),
    };
    d.required = {QStringLiteral("sasToken"), QStringLiteral("storageAccount"),
                  QStringLiteral("container")};
    d.recordName = nameOf(QStringLiteral("container"));
    return d;
}

PageDescriptor rackspacePageDescriptor() {
    PageDescriptor d;
    d.identifier = QStringLiteral("WizardRackspace");
    d.uploadMethod = QStringLiteral("rackspace");
    d.title = pagetexts::rackspaceTitle();
    d.subtitle = pagetexts::rackspaceSubtitle();
    d.helpPath = QStringLiteral(
        "/set-up-an-upload-connection/how-to-set-up-rackspace-cloud-files-upload.html");
    d.fields = {
        text(QStringLiteral("container"), pagetexts::container(),
             QStringLiteral("rackspace_container")),
        text(QStringLiteral("username"), pagetexts::username(),
             QStringLiteral("rackspace_username")),
        secret(QStringLiteral("apiKey"), pagetexts::apiKey()),
        text(QStringLiteral("alias"), pagetexts::alias(), QStringLiteral("rackspace_alias")),
        choice(QStringLiteral("region"), pagetexts::region(), QStringLiteral("rackspace_region"),
               {{pagetexts::rackspaceUk(), QStringLiteral("uk")},
                {pagetexts::rackspaceUs(), QStringLiteral("us")}}),
        check(QStringLiteral("ssl"), pagetexts::ssl(), QStringLiteral("rackspace_ssl")),
    };
    d.required = {QStringLiteral("username"), QStringLiteral("apiKey"),
                  QStringLiteral("container")};
    d.recordName = nameOf(QStringLiteral("container"));
    return d;
}

PageDescriptor backblazePageDescriptor() {
    PageDescriptor d;
    d.identifier = QStringLiteral("WizardB2");
    d.uploadMethod = QStringLiteral("b2");
    d.title = pagetexts::b2Title();
    d.subtitle = pagetexts::b2Subtitle();
    d.helpPath = QStringLiteral(
        "/set-up-an-upload-connection/how-to-set-up-a-backblaze-b2-cloud-storage-connection.html");
    d.placeholdersHelp = true;
    d.placeholdersPath = QStringLiteral("/how-to/how-to-use-placeholders-in-upload-paths.html");
    d.fields = {
        text(QStringLiteral("bucketId"), pagetexts::bucketId(), QStringLiteral("b2_bucketId")),
        text(QStringLiteral("bucketName"), pagetexts::bucketName(),
             QStringLiteral("b2_bucketName")),
        text(QStringLiteral("accountId"), pagetexts::accountId(), QStringLiteral("b2_accountId")),
        secret(QStringLiteral("appKey"), pagetexts::applicationKey()),
        text(QStringLiteral("alias"), pagetexts::customDomain(), QStringLiteral("b2_alias")),
        check(QStringLiteral("strip"), pagetexts::b2Strip(), QStringLiteral("b2_strip")),
    };
    d.required = {QStringLiteral("appKey"), QStringLiteral("accountId"),
                  QStringLiteral("bucketName"), QStringLiteral("bucketId")};
    d.recordName = nameOf(QStringLiteral("bucketName"));
    return d;
}

} // namespace sv

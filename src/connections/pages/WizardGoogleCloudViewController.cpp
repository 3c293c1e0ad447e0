#include "connections/pages/WizardGoogleCloudViewController.h"

#include "connections/pages/PageFields.h"
#include "connections/pages/PageTexts.h"

namespace sv {

PageDescriptor googleCloudPageDescriptor() {
    using namespace pagefields;
    PageDescriptor d;
    d.identifier = QStringLiteral("WizardGoogleCloud");
    d.uploadMethod = QStringLiteral("googlecloud");
    d.title = pagetexts::googleCloudTitle();
    d.subtitle = pagetexts::googleCloudSubtitle();
    d.helpPath = QStringLiteral("/set-up-an-upload-connection/google-cloud-storage.html");
    PageField key =
        sshKeyFile(QStringLiteral("privateKey"), pagetexts::jsonPrivateKey(),
                   QStringLiteral("privateKeyBookmarkUrl"), pagetexts::selectJsonPrivateKey(),
                   pagetexts::selectJsonPrivateKeyMessage());
    key.panelFolder = QStringLiteral("~");
    d.fields = {text(QStringLiteral("bucket"), pagetexts::bucket(), QStringLiteral("bucketName")),
                text(QStringLiteral("alias"), pagetexts::alias(), QStringLiteral("alias"),
                     pagetexts::aliasPlaceholder()),
                key};
    d.required = {QStringLiteral("bucket"), QStringLiteral("privateKey")};
    d.recordName = nameOf(QStringLiteral("bucket"));
    return d;
}

} // namespace sv

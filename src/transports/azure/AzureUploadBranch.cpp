#include "transports/azure/AzureUploadBranch.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "transports/ObjectStoreSteps.h"
#include "transports/ProviderHosts.h"
#include "transports/azure/AzureContainer.h"
#include "transports/azure/AzureTexts.h"
#include "upload/StagingCopy.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"

#include <QUrl>

namespace sv {

namespace {

QString withExtension(const QString& name, const QString& extension) {
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

void postErrorIcon() {
    dispatch::mainOrNow([] {
        NotificationCenter::defaultCenter().post(
            notes::setStatusMenubarIcon,
            {{QStringLiteral("iconName"), QStringLiteral("menu-error")}});
    });
}

// One Azure upload on the low-priority queue, from opening the container to its end.
class AzureUpload {
public:
    AzureUpload(std::shared_ptr<VXSSHUpload> upload, UploadContext context)
        : m_upload(std::move(upload))
        , m_context(std::move(context)) {
        // An abort stops the running request; the transfer then ends without a report.
        const CancelToken cancel = m_cancel;
        m_abortObserver = NotificationCenter::defaultCenter().addObserver(
            notes::abortUpload, [cancel](const Notification&) { cancel.cancel(); });
    }
    ~AzureUpload() { NotificationCenter::defaultCenter().removeObserver(m_abortObserver); }

    void run();

private:
    bool open();
    bool progress(qint64 expected, qint64 uploaded);
    void failTransfer(const Error& error);

    std::shared_ptr<VXSSHUpload> m_upload;
    UploadContext m_context;
    std::optional<AzureContainer> m_container;
    CancelToken m_cancel;
    NotificationCenter::Token m_abortObserver = 0;
};

bool AzureUpload::open() {
    const Dict& record = m_context.connection;
    const QString address = AzureUploadBranch::containerAddress(
        dict::getString(record, QStringLiteral("azure_storageAccount")).trimmed(),
        dict::getString(record, QStringLiteral("azure_container")).trimmed(),
        dict::getString(record, QStringLiteral("azure_domain")).trimmed(),
        dict::getBool(record, QStringLiteral("azure_ssl")),
        objectstore::connectionSecret(m_context, QStringLiteral("azure")).trimmed());
    auto container = AzureContainer::open(address);
    Status reached = container ? container->check() : Status(container.error());
    if (reached) {
        m_container = std::move(*container);
        return true;
    }
    const Error& e = reached.error();
    SV_LOG_ERROR(azuretexts::logConnectFailed(e.message));
    postErrorIcon();
    NotificationCenter::defaultCenter().post(
        notes::testProgressNotification,
        {{QStringLiteral("failure"), true},
         {QStringLiteral("progressText"), azuretexts::connectFailed()},
         {QStringLiteral("originalError"), e.message}});
    // The upload ends like every failed one, so the user learns why nothing arrived.
    if (!m_upload->isAborted())
        UploadCompletion::fail(m_upload, azuretexts::alertTitle(),
                               azuretexts::connectFailed() + QStringLiteral(".\n\n") + e.message);
    return false;
}

bool AzureUpload::progress(qint64 expected, qint64 uploaded) {
    const int percent = AzureUploadBranch::percentage(expected, uploaded);
    NotificationCenter::defaultCenter().post(notes::setUploadPercentage,
                                             {{QStringLiteral("percentage"), qint64(percent)}});
    if (percent > 0)
        dispatch::mainOrNow([percent] {
            NotificationCenter::defaultCenter().post(
                notes::updateMenuBarIconWithPercentage,
                {{QStringLiteral("percentage"), QString::number(percent)}});
        });
    if (m_upload->isAborted()) {
        postErrorIcon();
        m_cancel.cancel();
        return false;
    }
    return true;
}

void AzureUpload::failTransfer(const Error& error) {
    if (m_upload->isAborted())
        return; // the abort ended the upload already
    SV_LOG_ERROR(azuretexts::logUploadFailed(error.message));
    const QString message = error.info.value(QStringLiteral("Message")).toString();
    UploadCompletion::fail(m_upload, azuretexts::alertTitle(),
                           message.isEmpty() ? error.message : message);
}

void AzureUpload::run() {
    if (m_upload->isAborted() || !open())
        return;
    const AzureContainer& container = *m_container;
    const UploadContext& c = m_context;
    const QString F = objectstore::landingPageName(*m_upload, c);
    const QString NE = withExtension(c.preparedName, c.extension);
    const bool landingPage = c.flags.landingPage;
    const QString pageName = F;
    const QString fileName =
        landingPage ? F + QLatin1Char('/') + NE : withExtension(F, c.extension);
    const QString fileLink = container.blobAddress(fileName);

    if (c.flags.copyBeforeComplete)
        objectstore::copyLinkEarly(*m_upload, c,
                                   landingPage ? container.blobAddress(pageName) : fileLink);

    Result<objectstore::Staged> staged = objectstore::Staged{};
    if (landingPage) {
        LandingPageInput in = objectstore::pageInput(c);
        const QString filePath = QUrl(fileLink).path(QUrl::FullyEncoded);
        in.path = filePath;
        in.imageSource = filePath;
        in.mediaSource = filePath;
        in.previewUrl = fileLink;
        in.landingPageUrl = container.blobAddress(pageName);
        staged = objectstore::stagePage(*m_upload, c, in, F);
    } else {
        // The local copy is named N.E; the blob is F.E.
        staged = objectstore::stageCopy(*m_upload, c, NE, azuretexts::stagingCopyText());
    }
    if (!staged) {
        StagingCopy::fail(m_upload, staged.error());
        return;
    }
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);

    if (landingPage) {
        Status page = container.uploadBlob(pageName, staged->pagePath, QStringLiteral("text/html"),
                                           {}, m_cancel);
        if (!page)
            return failTransfer(page.error());
        if (m_upload->isAborted())
            return;
    }
    Status sent = container.uploadBlob(
        fileName, staged->sendPath, c.mimeType,
        [this](qint64 expected, qint64 uploaded) { return progress(expected, uploaded); },
        m_cancel);
    if (!sent)
        return failTransfer(sent.error());

    BranchResult result;
    result.stagedPath = staged->stagedPath;
    if (landingPage) {
        result.url = container.blobAddress(pageName);
        result.directUrl = fileLink;
        result.uploadedTo = NE;
        result.extras.insert(QStringLiteral("landingPageFolder"), F);
    } else {
        result.url = fileLink;
        result.uploadedTo = fileName;
    }
    UploadCompletion::succeed(m_upload, c, std::move(result));
}

} // namespace

void registerAzureUploadBranch() {
    UploadBranchRegistry::shared().registerBranch(QStringLiteral("azure"), &AzureUploadBranch::run);
}

void AzureUploadBranch::run(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    if (upload->isAborted())
        return;
    dispatch::global(dispatch::QoS::Low,
                     [upload = std::move(upload), context] { AzureUpload(upload, context).run(); });
}

QString AzureUploadBranch::containerAddress(const QString& account, const QString& container,
                                            const QString& domain, bool ssl, const QString& sas) {
    // The portal shows the token with its "?", the connection page takes it either way.
    const QString token = sas.isEmpty() || sas.startsWith(QLatin1Char('?'))
                              ? sas
                              : QLatin1Char('?') + sas;
    if (!domain.isEmpty())
        return QStringLiteral("%1://%2/%3%4")
            .arg(ssl ? QStringLiteral("https") : QStringLiteral("http"), domain, container, token);
    return providerhosts::value(providerhosts::azureBlobEndpoint()).arg(account) +
           QLatin1Char('/') + container + token;
}

int AzureUploadBranch::percentage(qint64 chunksExpected, qint64 chunksUploaded) {
    if (chunksExpected <= 0)
        return 0;
    return int(float(chunksUploaded) / float(chunksExpected) * 100.0f);
}

} // namespace sv

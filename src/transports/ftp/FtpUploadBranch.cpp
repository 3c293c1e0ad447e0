#include "transports/ftp/FtpUploadBranch.h"

#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "store/ConnectionSecrets.h"
#include "transports/ftp/FtpClient.h"
#include "transports/ftp/FtpServerAddress.h"
#include "transports/ftp/FtpTexts.h"
#include "transports/ftp/FtpUploadPlan.h"
#include "transports/ftp/VXFTPProgress.h"
#include "upload/EarlyLinkCopy.h"
#include "upload/LandingPageFiller.h"
#include "upload/StagingCopy.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFileFacts.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

namespace sv {

namespace {

// Everything the transfer needs, prepared before it starts.
struct FtpJob {
    std::shared_ptr<VXSSHUpload> upload;
    UploadContext context;
    FtpConnectionSettings settings;
    QString password;
    FtpUploadPlan plan;
    QString fileToSend; // the staging copy, or the file to send itself with a landing page
    QString pagePath;   // the staged index.html, with a landing page
    BranchResult result;
};

QString readPassword(const UploadContext& context) {
    const QString account =
        ConnectionSecrets::account(context.connectionKey, QStringLiteral("ftp"));
    auto secret = Keyring::shared().read(kKeyringService, account);
    if (!secret) {
        SV_LOG_WARNING(
            QStringLiteral("The FTP password could not be read: %1").arg(secret.error().message));
        return {};
    }
    return secret->value_or(QString());
}

// The last component of the starting path without its extension.
QString startingStem(const QString& givenPath) {
    return fileBaseNameOf(givenPath.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty));
}

LandingPageInput pageInput(const UploadContext& context, const FtpUploadPlan& plan) {
    const QString& U = plan.publicBase;
    const QString fileInFolder = QStringLiteral("%1/%2/%3").arg(U, plan.folderName, plan.fileName);
    LandingPageInput in;
    in.templateHtml = context.landingPageTemplate;
    in.baseName = plan.baseName;
    in.extension = plan.extension;
    in.fileToUpload = context.pathToUpload;
    in.previewSource = context.convertedPath;
    in.typeIdentifier = mime::typeIdentifierForPath(context.convertedPath);
    in.path = fileInFolder;
    // The page lives on the server: none of its addresses carries the decryption key.
    in.previewUrl = fileInFolder;
    in.landingPageUrl = QStringLiteral("%1/%2").arg(U, plan.folderName);
    in.imageSource = fileInFolder;
    in.mediaSource = fileInFolder;
    in.encrypted = context.flags.encrypt;
    in.isImage = context.flags.isImage;
    in.codePreview = context.flags.codePreview;
    in.codePreviewHtml = context.codePreviewHtml;
    return in;
}

// The failure ending of the transfer: always logged; after a user abort nothing else happens
// (the abort has cleaned up already), otherwise the FTP alert.
void failTransfer(const FtpJob& job, const QString& detail, const QString& text) {
    SV_LOG_ERROR(ftptexts::logError(detail));
    if (job.upload->isAborted())
        return;
    UploadCompletion::fail(job.upload, ftptexts::alertTitle(), text);
}

// The levels of a dated folder that do not exist yet are created one by one from the login
// directory. Failures are only logged: changing into the folder then fails with its own alert.
void createMissingLevels(FtpClient& client, const QString& remoteDirectory) {
    for (const QString& level : FtpUploadPlan::cumulativeLevels(remoteDirectory)) {
        if (client.changeRemoteDir(level)) {
            client.resetRemoteDir();
            continue;
        }
        SV_LOG_INFO(ftptexts::logCreatingLevel(level));
        if (!client.createRemoteDir(level))
            SV_LOG_INFO(ftptexts::logError(client.lastErrorText()));
    }
}

void transfer(const FtpJob& job) {
    VXSSHUpload& upload = *job.upload;
    const FtpUploadPlan& plan = job.plan;

    auto address = FtpServerAddress::parse(job.settings.server);
    if (!address)
        return failTransfer(job, address.error().message, ftptexts::connectFailed());
    FtpClientSettings settings = FtpClientSettings::defaults();
    settings.host = address->host;
    settings.port = address->port;
    settings.username = job.settings.username;
    settings.password = job.password;
    settings.passive = job.settings.passive;
    settings.authTls = job.settings.tls;
    settings.connectTimeoutSeconds = 15;
    FtpClient client(settings);
    // Until the file itself moves, only a user abort is watched for.
    client.setProgress([&upload](qint64, qint64) { return !upload.isAborted(); });

    if (Status s = client.connect(); !s)
        return failTransfer(job, s.error().message, ftptexts::connectFailed());

    const QString& R = plan.remoteDirectory;
    if (!R.isEmpty()) {
        if (!FtpUploadPlan::isSendable(R))
            return failTransfer(job,
                                QStringLiteral("The folder under 'path' contains a line break"),
                                ftptexts::directoryFailed());
        if (plan.createMissingLevels)
            createMissingLevels(client, R);
        if (upload.isAborted())
            return failTransfer(job, QStringLiteral("The upload was aborted"), QString());
        if (Status s = client.changeRemoteDir(R); !s)
            return failTransfer(job, s.error().message, ftptexts::directoryFailed());
    }

    if (plan.landingPage) {
        const QString& F = plan.folderName;
        if (Status made = client.createRemoteDir(F); !made) {
            // The folder may exist already, from an earlier upload of the same name.
            SV_LOG_ERROR(ftptexts::logError(made.error().message));
            if (upload.isAborted())
                return failTransfer(job, QStringLiteral("The upload was aborted"), QString());
        }
        if (Status s = client.changeRemoteDir(F); !s)
            return failTransfer(job, s.error().message, ftptexts::landingPageDirectoryFailed());
        if (Status s = client.putFile(job.pagePath, QStringLiteral("index.html")); !s)
            return failTransfer(job, s.error().message, ftptexts::landingPageFailed());
    }

    // Reports before the size is known (and of an empty file) only watch for an abort.
    VXFTPProgress progress(upload);
    client.setProgress([&progress](qint64 sent, qint64 total) {
        return total > 0 ? progress.bytesSent(sent, total)
                         : !progress.abort() && !progress.aborted();
    });
    if (Status s = client.largeFileUpload(job.fileToSend, plan.remoteFileName, plan.chunkSize); !s)
        return failTransfer(job, s.error().message, ftptexts::transferFailed());
    client.setProgress({});

    // A transfer that completed after the user aborted is no success; succeed() checks too.
    if (upload.isAborted())
        return failTransfer(job, QStringLiteral("The upload was aborted"), QString());
    UploadCompletion::succeed(job.upload, job.context, job.result);
    client.disconnect();
}

} // namespace

void registerFtpUploadBranch() {
    UploadBranchRegistry::shared().registerBranch(QStringLiteral("ftp"), &FtpUploadBranch::run);
}

void FtpUploadBranch::run(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    if (upload->isAborted())
        return; // the abort has ended the upload already
    FtpJob job;
    job.upload = upload;
    job.context = context;
    job.settings = FtpConnectionSettings::fromRecord(context.connection);
    job.password = readPassword(context);
    const QString folderName =
        prepareFilename(startingStem(context.givenPath), true, context.connectionKey,
                        optionalExtension(context.extension), upload->ignoreFilenamePreference());
    job.plan = FtpUploadPlan::make(job.settings, context.preparedName, context.extension,
                                   folderName, context.flags.landingPage);
    const FtpUploadPlan& plan = job.plan;

    if (context.flags.copyBeforeComplete)
        EarlyLinkCopy::copy(*upload, context, UploadCompletion::linkWithKey(plan.url, context));

    job.result.url = plan.url;
    job.result.directUrl = plan.directUrl;
    job.result.uploadedTo = plan.uploadedTo;
    if (plan.landingPage) {
        const QString page = LandingPageFiller::fill(pageInput(context, plan));
        auto staged = LandingPageFiller::stage(page, context.pathToUpload, plan.folderName,
                                               plan.baseName, plan.extension);
        if (!staged) {
            StagingCopy::fail(upload, staged.error());
            return;
        }
        upload->setTempFilePath(staged->folder);
        job.fileToSend = context.pathToUpload;
        job.pagePath = staged->pagePath;
        job.result.stagedPath = staged->folder;
        job.result.extras.insert(QStringLiteral("landingPageFolder"), plan.folderName);
    } else {
        auto copy = StagingCopy::make(*upload, context, plan.fileName, ftptexts::stagingCopyText());
        if (!copy) {
            StagingCopy::fail(upload, copy.error());
            return;
        }
        job.fileToSend = copy->path;
        if (copy->copied) {
            upload->setTempFilePath(copy->owned);
            job.result.stagedPath = copy->owned;
        }
    }

    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
    dispatch::global(dispatch::QoS::Low, [job = std::move(job)] { transfer(job); });
}

} // namespace sv

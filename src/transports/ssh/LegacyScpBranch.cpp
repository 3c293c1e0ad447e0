#include "transports/ssh/LegacyScpBranch.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SshSession.h"
#include "store/services/FilenameTemplate.h"
#include "transports/ssh/SftpPartRecord.h"
#include "transports/ssh/SshHostAddress.h"
#include "transports/ssh/SshHostKeyCheck.h"
#include "transports/ssh/SshRemotePath.h"
#include "transports/ssh/SshStaging.h"
#include "transports/ssh/SshTimeouts.h"
#include "upload/EarlyLinkCopy.h"
#include "upload/LandingPageFiller.h"
#include "upload/StagingCopy.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>
#include <QUrl>

namespace sv {

namespace {

// The alerts of this branch.
namespace texts {

QString lastError(const QString& description) {
    return QStringLiteral("Last error message received: %1").arg(description);
}

const QString temporaryFolderTitle = QStringLiteral("Unable to create temporary folder");
const QString temporaryFolderText = QStringLiteral(
    "Please disable upload landing pages to work around this error, or reinstall Skyvessel. Most "
    "probably, a reboot will fix this issue. (Error: Sandbox denied access to temoporary folder.)");
const QString unresolvableTitle = QStringLiteral("Unable to resolve host.");
QString unresolvableText(const QString& hostname) {
    return QStringLiteral("Skyvessel cannot resolve %1, make sure the hostname is correct.")
        .arg(hostname);
}
const QString connectionTitle = QStringLiteral("Unable to connect to server.");
QString connectionText(const QString& description) {
    return QStringLiteral("Make sure the hostname is correct, and you specified the correct SSH "
                          "port if other than 22. Last error message received: %1")
        .arg(description);
}
const QString missingPasswordTitle = QStringLiteral(
    "Unable to authenticate with server using keyboard-interactive/password authentication.");
const QString missingPasswordText = QStringLiteral("Please enter a password in the settings.");
QString authenticationTitle(bool keyMode) {
    return QStringLiteral("Unable to authenticate with server using %1 authentication. %2")
        .arg(keyMode ? QStringLiteral("public-key") : QStringLiteral("password"),
             keyMode ? QStringLiteral("Make sure you supplied the correct SSH key pair in the "
                                      "settings, and public key authentication is enabled on "
                                      "the server")
                     : QStringLiteral("Make sure you supplied the correct SSH password in the "
                                      "settings, and keyboard-interactive/password "
                                      "authentication is enabled on the server."));
}
const QString remoteFolderTitle =
    QStringLiteral("Unable to create directory on server. Make sure the given user is allowed to "
                   "create a directory on your server.");
const QString transferTitle =
    QStringLiteral("Unable to upload file to server. Please make sure the given directory exists "
                   "and given user is allowed to create a file in that directory.");

} // namespace texts

// The staging of the landing page gives its own texts; only the folder's ending reads
// differently in this branch.
void failStaging(const std::shared_ptr<VXSSHUpload>& upload, const Error& error) {
    if (error.code == 1)
        UploadCompletion::fail(upload, texts::temporaryFolderTitle, texts::temporaryFolderText);
    else
        StagingCopy::fail(upload, error);
}

// Where the files come from and go to, and the links, once staging is done.
struct Plan {
    QString link;       // unescaped, with the key fragment of an encrypted upload
    QString directUrl;  // unescaped
    QString uploadedTo; // the remote file, or the landing page's folder
    QString localFile;  // the staged copy that is sent
    QString localPage;  // the staged page ("" without a landing page)
    QString remoteFolder, remotePage, remoteFile;
    QString stagedPath; // removed after a successful upload
};

// Steps before connecting: link, early copy, fill-in and staging. False when an ending ran.
bool prepare(const std::shared_ptr<VXSSHUpload>& upload, const UploadContext& c, Plan& plan) {
    const ConnectionFields& f = c.fields;
    const QString fileName = FilenameTemplate::withExtension(c.preparedName, c.extension);
    const QString support = StagingCopy::folder();
    if (support.isEmpty()) {
        UploadCompletion::fail(upload, texts::temporaryFolderTitle, texts::temporaryFolderText);
        return false;
    }

    if (!c.flags.landingPage) {
        plan.link = LegacyScpBranch::joinUrl(f.url, fileName);
        plan.directUrl = plan.link;
        if (c.flags.copyBeforeComplete)
            EarlyLinkCopy::copy(*upload, c, plan.link);
        Result<StagedCopy> staged = SshStaging::stageCopy(*upload, c, support, fileName);
        if (!staged) {
            StagingCopy::fail(upload, staged.error());
            return false;
        }
        const QString owned = staged->copied ? staged->owned : staged->path;
        upload->setTempFilePath(owned);
        plan.localFile = staged->path;
        plan.stagedPath = owned;
        plan.remoteFile = SshRemotePath::join(f.savePath, fileName);
        plan.uploadedTo = plan.remoteFile;
        return true;
    }

    const QString folder =
        prepareFilename(QFileInfo(c.originalFilename).completeBaseName(), true, c.connectionKey);
    QString link = LegacyScpBranch::joinUrl(f.url, folder);
    if (!link.endsWith(QLatin1Char('/')))
        link += QLatin1Char('/');
    plan.link = UploadCompletion::linkWithKey(link, c);
    plan.directUrl = link + fileName;

    LandingPageInput in;
    in.templateHtml = c.landingPageTemplate;
    in.baseName = c.preparedName;
    in.extension = c.extension;
    in.fileToUpload = c.pathToUpload;
    in.previewSource = c.convertedPath;
    in.typeIdentifier = mime::typeIdentifierForPath(c.convertedPath);
    in.path = fileName;
    in.previewUrl = QStringLiteral("%1/%2/%3").arg(f.url, folder, fileName);
    in.landingPageUrl = link;
    in.imageSource = fileName;
    in.mediaSource = fileName;
    in.encrypted = c.flags.encrypt;
    in.isImage = c.flags.isImage;
    in.codePreview = c.flags.codePreview;
    in.codePreviewHtml = c.codePreviewHtml;
    in.audioAnyCase = true;
    if (c.flags.copyBeforeComplete)
        EarlyLinkCopy::copy(*upload, c, plan.link);
    Result<LandingPageStaging> staged = LandingPageFiller::stage(
        LandingPageFiller::fill(in), c.pathToUpload, folder, c.preparedName, c.extension);
    if (!staged) {
        failStaging(upload, staged.error());
        return false;
    }
    upload->setTempFilePath(staged->folder);
    plan.localFile = staged->filePath;
    plan.localPage = staged->pagePath;
    plan.stagedPath = staged->folder;
    plan.remoteFolder = SshRemotePath::join(f.savePath, folder);
    plan.remotePage = SshRemotePath::join(plan.remoteFolder, QStringLiteral("index.html"));
    plan.remoteFile = SshRemotePath::join(plan.remoteFolder, fileName);
    plan.uploadedTo = plan.remoteFolder;
    return true;
}

// Connects, checks the host key and logs in. False when an ending ran.
bool openSession(const std::shared_ptr<VXSSHUpload>& upload, const UploadContext& c,
                 SshSession& session) {
    const ConnectionFields& f = c.fields;
    const SshHostAddress address = SshHostAddress::parseLegacy(f.hostname);
    Status connected =
        address.port == 0
            ? Status(makeError(kSshErrorDomain, SshErrorInvalidArgument,
                               QStringLiteral("The port of %1 is not valid.").arg(f.hostname)))
            : session.connect(
                  address.host, static_cast<quint16>(address.port),
                  SshConnectOptions{sshtimeouts::kLegacyConnectMs, sshtimeouts::kIdleMs});
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
    if (!connected) {
        SV_LOG_INFO(QStringLiteral("error: %1").arg(connected.error().message));
        if (connected.error().code == SshErrorCannotResolveHost ||
            (connected.error().code == SshErrorInvalidArgument && address.host.isEmpty()))
            UploadCompletion::fail(upload, texts::unresolvableTitle,
                                   texts::unresolvableText(f.hostname));
        else
            UploadCompletion::fail(upload, texts::connectionTitle,
                                   texts::connectionText(connected.error().message));
        return false;
    }

    QString detail;
    switch (SshHostKeyCheck::check(session, &detail)) {
    case SshHostKeyVerdict::Trusted:
        break;
    case SshHostKeyVerdict::Changed:
        session.disconnect();
        SshHostKeyCheck::endWithChangedKey(upload, address.host);
        return false;
    case SshHostKeyVerdict::Unverifiable:
        session.disconnect();
        UploadCompletion::fail(upload, texts::connectionTitle, texts::connectionText(detail));
        return false;
    }

    const bool keyMode = !f.publicKeyBookmarkUrl.isEmpty() && !f.privateKeyBookmarkUrl.isEmpty();
    Status authenticated;
    if (keyMode) {
        authenticated = session.authenticatePublicKey(f.username, f.privateKeyBookmarkUrl,
                                                      f.publicKeyBookmarkUrl, f.scpPassword);
    } else {
        if (f.scpPassword.isEmpty()) {
            session.disconnect();
            UploadCompletion::fail(upload, texts::missingPasswordTitle, texts::missingPasswordText);
            return false;
        }
        // Password when the server offers it, then keyboard-interactive with the same secret.
        authenticated = session.authenticate(SshCredentials{f.username, f.scpPassword, {}, {}});
    }
    if (!authenticated || !session.isAuthenticated()) {
        const QString description =
            authenticated ? session.lastErrorText() : authenticated.error().message;
        session.disconnect();
        UploadCompletion::fail(upload, texts::authenticationTitle(keyMode),
                               texts::lastError(description));
        return false;
    }
    return true;
}

} // namespace

int LegacyScpBranch::percentage(qint64 sent, qint64 size) {
    if (size <= 0)
        return 100;
    const float quotient = static_cast<float>(sent) / static_cast<float>(size);
    return static_cast<int>(static_cast<double>(quotient) * 100.0 + 0.5);
}

QString LegacyScpBranch::joinUrl(const QString& url, const QString& name) {
    return url.endsWith(QLatin1Char('/')) ? url + name : url + QLatin1Char('/') + name;
}

QString LegacyScpBranch::escapedLink(const QString& link) {
    static const QByteArray kept = ";/?:@&=+$,!*'()";
    const qsizetype fragment = link.lastIndexOf(QLatin1String("#dec="));
    if (fragment < 0)
        return QString::fromLatin1(QUrl::toPercentEncoding(link, kept));
    return QString::fromLatin1(QUrl::toPercentEncoding(link.left(fragment), kept)) +
           QLatin1Char('#') +
           QString::fromLatin1(QUrl::toPercentEncoding(link.mid(fragment + 1), kept));
}

void LegacyScpBranch::start(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    SV_LOG_INFO(QStringLiteral("Uploading with SCP…"));
    dispatch::global(dispatch::QoS::Low, [upload, context] { run(upload, context); });
}

void LegacyScpBranch::run(const std::shared_ptr<VXSSHUpload>& upload,
                          const UploadContext& context) {
    const ConnectionFields& f = context.fields;
    if (f.publicKeyBookmarkUrl.isEmpty() || f.privateKeyBookmarkUrl.isEmpty())
        SV_LOG_INFO(QStringLiteral("Not using key files as bookmarks are nil"));

    Plan plan;
    if (!prepare(upload, context, plan))
        return;
    SshSession session;
    if (!openSession(upload, context, session))
        return;
    dispatch::main([] { NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon); });
    SftpPartRecord::removeStale(session, context.connectionKey);
    const SftpChannel::PartWatch parts = SftpPartRecord::watch(context.connectionKey);

    Status sent;
    if (!plan.localPage.isEmpty()) {
        Result<SftpChannel> sftp = session.openSftp();
        Status folder = sftp ? Status() : Status(sftp.error());
        if (sftp) {
            SftpChannel& channel = sftp.value();
            Result<bool> exists = channel.isDirectory(plan.remoteFolder);
            if (!exists || !*exists)
                folder = channel.makeDirectory(plan.remoteFolder, 0755);
            channel.close();
        }
        if (!folder) {
            session.disconnect();
            UploadCompletion::fail(upload, texts::remoteFolderTitle,
                                   texts::lastError(folder.error().message));
            return;
        }
        // A page that did not arrive would leave the link pointing at nothing.
        sent = session.scpSendReplacing(plan.localPage, SshRemotePath::forScp(plan.remotePage),
                                        0644, {}, parts);
    }
    if (sent) {
        sent = session.scpSendReplacing(
            plan.localFile, SshRemotePath::forScp(plan.remoteFile), 0644,
            [&upload](qint64 done, qint64 total) {
                const int p = percentage(done, total);
                return UploadCompletion::progress(*upload, (p + 0.5) / 100.0);
            },
            parts);
    }
    session.disconnect();
    if (upload->isAborted()) {
        // The user stopped the upload, which has already been cleaned up.
        SV_LOG_INFO(QStringLiteral("The SCP upload was stopped"));
        return;
    }
    if (!sent) {
        UploadCompletion::fail(upload, texts::transferTitle,
                               texts::lastError(sent.error().message));
        return;
    }

    UploadContext end = context;
    end.uploadMethod = QStringLiteral("scp"); // also for records without a type
    UploadCompletion::succeed(
        upload, end,
        BranchResult{escapedLink(plan.link), plan.directUrl, plan.uploadedTo, {}, plan.stagedPath});
}

} // namespace sv

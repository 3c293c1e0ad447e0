#include "transports/ssh/SftpBranch.h"

#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SshSession.h"
#include "transports/ssh/SftpPartRecord.h"
#include "transports/ssh/SshTimeouts.h"
#include "transports/ssh/SshUploadSteps.h"
#include "transports/ssh/VXSFTPProgress.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>
#include <future>

namespace sv {

namespace {

// The alerts of this branch.
namespace texts {
const QString connectionTitle = QStringLiteral("Unable to upload file to SFTP server");
const QString connectionText = QStringLiteral(
    "The connection to the SFTP server could not be established. Check log files for more "
    "details.");
const QString folderTitle =
    QStringLiteral("Unable to upload file to SFTP server (cannot create directory)");
const QString folderText =
    QStringLiteral("Uploading the file has failed. Creating the landing page directory was not "
                   "successful. Check log files for details.");
const QString pageTitle =
    QStringLiteral("Unable to upload file to SFTP server (uploading landing page failed)");
const QString fileTitle =
    QStringLiteral("Unable to upload file to SFTP server (uploading file failed)");
const QString transferText =
    QStringLiteral("Uploading the file has failed. Check log files for details.");
} // namespace texts

// A failed step of the transfer, logged with what failed.
void endTransfer(const std::shared_ptr<VXSSHUpload>& upload, SshSession& session,
                 const Error& error, const QString& title, const QString& text) {
    SV_LOG_ERROR(QStringLiteral("SFTP Error: %1").arg(error.message));
    SshUploadSteps::endTransfer(upload, session, title, text);
}

} // namespace

void SftpBranch::start(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    SV_LOG_INFO(QStringLiteral("Uploading with SFTP…"));
    dispatch::global(dispatch::QoS::Low, [upload, context] {
        // A keyring look-up is a call over the session bus: it runs while the file is staged
        // and the connection made, and the login waits for it.
        const std::shared_future<QString> password =
            std::async(std::launch::async, [account = QStringLiteral("connection-%1-sftp")
                                                          .arg(context.connectionKey)] {
                const auto secret = Keyring::shared().read(kKeyringService, account);
                return secret && secret->has_value() ? **secret : QString();
            }).share();
        run(upload, context, [password] { return password.get(); });
    });
}

void SftpBranch::run(const std::shared_ptr<VXSSHUpload>& upload, const UploadContext& context,
                     const std::function<QString()>& secret) {
    const SshUploadLayout layout = SshUploadLayout::make(context);
    // The page names the file by its public address.
    const std::optional<SshStagedFiles> staged = SshUploadSteps::stage(
        upload, context, layout,
        QStringLiteral("%1/%2/%3").arg(layout.url, layout.folderName, layout.fileName));
    if (!staged)
        return;

    SshSession session;
    const std::optional<SshLoginResult> login =
        SshUploadSteps::logIn(upload, session, context.fields, secret,
                              SshConnectOptions{sshtimeouts::kSftpConnectMs, sshtimeouts::kIdleMs});
    if (!login)
        return;
    Result<SftpChannel> opened =
        login->outcome == SshLoginResult::Outcome::LoggedIn
            ? session.openSftp()
            : Result<SftpChannel>(makeError(kSshErrorDomain, SshErrorFailed, login->detail));
    if (!opened) {
        SV_LOG_ERROR(QStringLiteral("SFTP Error: %1").arg(opened.error().message));
        session.disconnect();
        UploadCompletion::fail(upload, texts::connectionTitle, texts::connectionText);
        return;
    }
    dispatch::main([] { NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon); });

    SftpChannel& sftp = opened.value();
    VXSFTPProgress progress(*upload);
    SftpPartRecord::removeStale(sftp, context.connectionKey);
    const SftpChannel::PartWatch parts = SftpPartRecord::watch(context.connectionKey);
    if (layout.savePathHasPlaceholders) {
        // Every missing folder of the expanded path; a failure shows in the upload that follows.
        if (Status made = sftp.makePath(layout.savePath); !made)
            SV_LOG_INFO(QStringLiteral("SFTP Error: %1").arg(made.error().message));
    }
    if (layout.landingPage) {
        if (Status made = sftp.makeDirectory(layout.remoteFolder, 0755); !made)
            return endTransfer(upload, session, made.error(), texts::folderTitle,
                               texts::folderText);
        if (Status page = sftp.upload(staged->localPage, layout.remotePage, 0644, {}, parts); !page)
            return endTransfer(upload, session, page.error(), texts::pageTitle,
                               texts::transferText);
    }
    if (Status sent =
            sftp.upload(staged->localFile, layout.remoteFile, 0644, progress.callback(), parts);
        !sent)
        return endTransfer(upload, session, sent.error(), texts::fileTitle, texts::transferText);
    // The file is closed and in its place on the server: the link goes out while the session
    // shuts down.
    SshUploadSteps::succeed(upload, context, layout, *staged,
                            QFileInfo(context.pathToUpload).fileName());
    sftp.close();
    session.disconnect();
}

} // namespace sv

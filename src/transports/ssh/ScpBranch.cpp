#include "transports/ssh/ScpBranch.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SshSession.h"
#include "transports/ssh/SftpPartRecord.h"
#include "transports/ssh/SshRemotePath.h"
#include "transports/ssh/SshTimeouts.h"
#include "transports/ssh/SshUploadSteps.h"
#include "transports/ssh/VXSCPProgress.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>

namespace sv {

namespace {

// The alerts of this branch.
namespace texts {
const QString connectionTitle = QStringLiteral("Unable to upload file to SCP server");
const QString connectionText = QStringLiteral(
    "The connection to the SCP server could not be established. Check log files for more "
    "details.");
const QString folderTitle =
    QStringLiteral("Unable to upload file to SCP server (cannot create directory)");
QString placeholderFolderText(const QString& path) {
    return QStringLiteral("Unable to create the target directory on the server: %1.\n\nPlease "
                          "make sure the parent directory exists and given user is allowed to "
                          "create a folder in that directory.")
        .arg(path);
}
const QString landingFolderText =
    QStringLiteral("Uploading the file has failed. Creating the landing page directory was not "
                   "successful. Check log files for details.");
const QString pageTitle =
    QStringLiteral("Unable to upload file to SCP server (uploading landing page failed)");
const QString fileTitle =
    QStringLiteral("Unable to upload file to SCP server (uploading file failed)");
const QString transferText =
    QStringLiteral("Uploading the file has failed. Check log files for details.");
} // namespace texts

// Runs mkdir for one folder; the error carries what the command printed. A command that ran
// but failed (non-zero exit) is an error as well as one that could not run.
Status makeFolder(SshSession& session, const QString& path, bool withParents) {
    return session.executeFileCommand(
        QStringLiteral("mkdir"), withParents ? QStringList{QStringLiteral("-p")} : QStringList(),
        {path});
}

} // namespace

void ScpBranch::start(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    SV_LOG_INFO(QStringLiteral("Uploading with SCP (new)…"));
    dispatch::global(dispatch::QoS::Low, [upload, context] { run(upload, context); });
}

void ScpBranch::run(const std::shared_ptr<VXSSHUpload>& upload, const UploadContext& context) {
    const SshUploadLayout layout = SshUploadLayout::make(context);
    // The page names the file relative to itself.
    const std::optional<SshStagedFiles> staged =
        SshUploadSteps::stage(upload, context, layout, layout.fileName);
    if (!staged)
        return;

    SshSession session;
    const std::optional<SshLoginResult> login =
        SshUploadSteps::logIn(upload, session, context.fields, context.fields.scpPassword,
                              SshConnectOptions{sshtimeouts::kScpConnectMs, sshtimeouts::kIdleMs});
    if (!login)
        return;
    if (login->outcome != SshLoginResult::Outcome::LoggedIn) {
        SV_LOG_ERROR(QStringLiteral("SCP New Error: %1").arg(login->detail));
        session.disconnect();
        UploadCompletion::fail(upload, texts::connectionTitle, texts::connectionText);
        return;
    }
    dispatch::main([] { NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon); });
    SftpPartRecord::removeStale(session, context.connectionKey);
    const SftpChannel::PartWatch parts = SftpPartRecord::watch(context.connectionKey);

    if (layout.savePathHasPlaceholders) {
        if (Status made = makeFolder(session, layout.savePath, true); !made) {
            SV_LOG_ERROR(
                QStringLiteral("SCP Error while creating dir: %1").arg(made.error().message));
            return SshUploadSteps::endTransfer(upload, session, texts::folderTitle,
                                               texts::placeholderFolderText(layout.savePath));
        }
    }
    VXSCPProgress progress(*upload);
    if (layout.landingPage) {
        if (Status made = makeFolder(session, layout.remoteFolder, false); !made) {
            SV_LOG_ERROR(
                QStringLiteral("SCP Error while creating dir: %1").arg(made.error().message));
            return SshUploadSteps::endTransfer(upload, session, texts::folderTitle,
                                               texts::landingFolderText);
        }
        // Both files report their progress, so the display runs to 100 twice.
        if (Status page = session.scpSendReplacing(staged->localPage,
                                                   SshRemotePath::forScp(layout.remotePage), 0644,
                                                   progress.callback(), parts);
            !page) {
            SV_LOG_ERROR(QStringLiteral("SCP Error: %1").arg(page.error().message));
            return SshUploadSteps::endTransfer(upload, session, texts::pageTitle,
                                               texts::transferText);
        }
        progress.restart();
    }
    if (Status sent =
            session.scpSendReplacing(staged->localFile, SshRemotePath::forScp(layout.remoteFile),
                                     0644, progress.callback(), parts);
        !sent) {
        SV_LOG_ERROR(QStringLiteral("SCP Error: %1").arg(sent.error().message));
        return SshUploadSteps::endTransfer(upload, session, texts::fileTitle, texts::transferText);
    }
    session.disconnect();
    SshUploadSteps::succeed(upload, context, layout, *staged,
                            QFileInfo(context.convertedPath).fileName());
}

} // namespace sv

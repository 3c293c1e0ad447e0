#include "transports/ssh/SshHostKeyCheck.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "upload/CredentialsCheck.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadKeys.h"

namespace sv {

SshHostKeyVerdict SshHostKeyCheck::check(SshSession& session, QString* detail) {
    if (UserDefaults::standard().boolForKey(uploadkeys::disableSSHHostKeyValidation)) {
        SV_LOG_INFO(QStringLiteral("SSH host key validation is switched off; %1 is not checked")
                        .arg(session.host()));
        return SshHostKeyVerdict::Trusted;
    }
    // The session logs the outcome ("match", "missmatch", "not found…", "failure…").
    Result<HostKeyOutcome> outcome = session.checkHostKey(CredentialsCheck::knownHostFile());
    if (outcome)
        return SshHostKeyVerdict::Trusted;
    if (detail)
        *detail = outcome.error().message;
    if (outcome.error().code == SshErrorHostKeyChanged)
        return SshHostKeyVerdict::Changed;
    return SshHostKeyVerdict::Unverifiable;
}

QString SshHostKeyCheck::changedKeyTitle() {
    return QStringLiteral("The SSH host key has changed.");
}

QString SshHostKeyCheck::changedKeyText(const QString& host) {
    return QStringLiteral("The host key for %1 has changed. For security reasons, Skyvessel will "
                          "no longer upload to this host until this issue is resolved. Check the "
                          "User Guide for more information.")
        .arg(host);
}

void SshHostKeyCheck::endWithChangedKey(const std::shared_ptr<VXSSHUpload>& upload,
                                        const QString& host) {
    UploadCompletion::fail(upload, changedKeyTitle(), changedKeyText(host));
}

} // namespace sv

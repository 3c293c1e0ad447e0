#pragma once

// The steps the newer SSH connection types ("scp-new", "sftp") share around their transfers:
// the early copy of the link and the local staging (with the filled landing page), the login
// that ends the upload on a changed host key, the ending of a failed transfer step and the
// success with its payload.

#include "platform/SshSession.h"
#include "transports/ssh/SshLogin.h"
#include "transports/ssh/SshUploadLayout.h"
#include "upload/UploadContext.h"

#include <QString>
#include <memory>
#include <optional>

namespace sv {

class VXSSHUpload;

class SshUploadSteps {
public:
    SshUploadSteps() = delete;

    // The link copied early when asked, then the staging; with a landing page the page names
    // the file as `pageFileLocation` (its path, picture and media source). Nothing when the
    // staging ended the upload.
    static std::optional<SshStagedFiles> stage(const std::shared_ptr<VXSSHUpload>& upload,
                                               const UploadContext& context,
                                               const SshUploadLayout& layout,
                                               const QString& pageFileLocation);

    // Connects and logs in (SshLogin). A changed host key ends the upload with its alert and
    // answers nothing; any other outcome is the caller's to handle.
    static std::optional<SshLoginResult> logIn(const std::shared_ptr<VXSSHUpload>& upload,
                                               SshSession& session, const ConnectionFields& fields,
                                               const QString& secret,
                                               const SshConnectOptions& options);
    // The same with the secret asked for when the login needs it (SshLogin).
    static std::optional<SshLoginResult> logIn(const std::shared_ptr<VXSSHUpload>& upload,
                                               SshSession& session, const ConnectionFields& fields,
                                               const std::function<QString()>& secret,
                                               const SshConnectOptions& options);

    // A failed step of the transfer: the session closed, then silence when the user stopped
    // the upload (it is cleaned up already), else the alert.
    static void endTransfer(const std::shared_ptr<VXSSHUpload>& upload, SshSession& session,
                            const QString& title, const QString& text);

    // The upload's success, recorded with `originalFilename` as the file's name.
    static void succeed(const std::shared_ptr<VXSSHUpload>& upload, const UploadContext& context,
                        const SshUploadLayout& layout, const SshStagedFiles& staged,
                        const QString& originalFilename);
};

} // namespace sv

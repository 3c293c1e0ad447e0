#pragma once

// The host-key check every SSH upload makes right after connecting and before logging in: the
// server's key against the application's own known-hosts file. A server met for the first time
// is added without asking; a changed key stops the upload with its own alert; a check that
// cannot be made stops it as a connection failure, so nothing goes to a server whose key was
// not checked. The user default `disableSSHHostKeyValidation` switches the check off.

#include "platform/SshSession.h"

#include <QString>
#include <memory>

namespace sv {

class VXSSHUpload;

enum class SshHostKeyVerdict {
    Trusted,      // known, newly recorded, or the check is switched off
    Changed,      // the file holds another key for this host
    Unverifiable, // the file or the server's key could not be read
};

class SshHostKeyCheck {
public:
    SshHostKeyCheck() = delete;

    // `detail` receives the reason of an unverifiable check, for the log and the alert.
    static SshHostKeyVerdict check(SshSession& session, QString* detail = nullptr);

    // The ending of a changed key: error icon, the alert naming `host`, the upload marked failed
    // and cleaned up. The caller closes the session.
    static void endWithChangedKey(const std::shared_ptr<VXSSHUpload>& upload, const QString& host);
    static QString changedKeyTitle();
    static QString changedKeyText(const QString& host);
};

} // namespace sv

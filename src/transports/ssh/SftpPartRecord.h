#pragma once

// The hidden part files (remoteTemporaryPath: ".NAME.sv-XXXXXX.part") that SFTP and SCP uploads
// are writing on their servers, remembered in the user defaults ("sftpPartsInTransfer": one entry
// per part with its connection's key, its remote path and the process writing it) from before
// the first byte is sent until the part is renamed into place or removed. An upload that did not
// end that way (the process killed, the connection gone) leaves its entry behind; the next
// upload to that connection removes those parts, once logged in, before it sends its own.
//
// A part is stale when the process that wrote it is gone, or is this one and no longer writes
// it. Only paths whose last component has the part's form are ever handed out for removal.

#include "platform/SftpChannel.h"

#include <QString>
#include <QStringList>

namespace sv {

class SshSession;

class SftpPartRecord {
public:
    SftpPartRecord() = delete;

    inline static const QString kKey = QStringLiteral("sftpPartsInTransfer");

    // Remembers `path` as being written for the connection by this process.
    static void begin(const QString& connectionKey, const QString& path);
    // Forgets it: renamed into place, removed, or kept as the only whole copy.
    static void end(const QString& connectionKey, const QString& path);
    // This process writes it no more, and it stays on the server (the connection went).
    static void leave(const QString& connectionKey, const QString& path);
    // begin, end or leave as an upload tells its parts (SftpChannel::upload, scpSendReplacing).
    static SftpChannel::PartWatch watch(const QString& connectionKey);
    // Removes the connection's stale parts over a logged-in session ("rm -f", which succeeds
    // for a part that is gone already), and forgets those removed.
    static void removeStale(SshSession& session, const QString& connectionKey);
    // The same over SFTP (a part already gone counts as removed).
    static void removeStale(SftpChannel& sftp, const QString& connectionKey);
    // The connections that have stale parts.
    static QStringList connectionsWithStaleParts();
    // The stale parts of the connection, oldest first.
    static QStringList stale(const QString& connectionKey);

    // True for a last path component of the form remoteTemporaryName() gives.
    static bool isPartName(const QString& path);
};

} // namespace sv

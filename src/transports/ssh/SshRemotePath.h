#pragma once

// Remote paths of the SSH uploads. Paths are sent as they are (SFTP takes them literally; SCP
// and remote commands quote them for the server's shell), with two guards: a relative path that
// starts with "-" is given "./" for SCP so that the receiving program cannot read it as an
// option, and an empty folder joins a name as the name alone.

#include <QString>

namespace sv {

class SshRemotePath {
public:
    SshRemotePath() = delete;

    // "folder/name" (the "/" always inserted, so a folder ending in "/" doubles it); just
    // "name" when the folder is empty.
    static QString join(const QString& folder, const QString& name);
    // The path as the SCP receiver is told it.
    static QString forScp(const QString& path);
};

} // namespace sv

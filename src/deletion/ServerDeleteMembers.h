#pragma once

// The delete members of the server connections: "scp-new" (one remote rm), "sftp" (unlink, then
// rmdir), "ftp" (DELE, and the silent RMD of an emptied landing-page folder) and the older SSH
// type ("scp", the empty type and every type without a delete of its own: an SFTP listing, its
// entries, then the folder).

#include <QString>

namespace sv {

void registerServerDeleteMembers();

// The older SSH type's texts.
namespace olderssh {
QString cannotResolveTitle(const QString& hostname);
QString notConnectedText(const QString& lastError);
QString notAuthorisedTitle(bool publicKey);
} // namespace olderssh

} // namespace sv

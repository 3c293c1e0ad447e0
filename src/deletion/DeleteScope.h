#pragma once

// The folder a connection's deletions stay inside. A record names the remote path it deletes
// (`uploadedTo`, its landing-page folder), and a record can come from elsewhere (the sync
// folder, another device): whatever it names is deleted only when it lies inside the folder its
// connection uploads to (SFTP, SCP and the local folder: `savePath`; FTP: `ftp_path`; the S3
// family: the key prefix of `s3_bucket`; the WebDAV family: the connection's own address, so
// only relative paths; Dropbox: the application's folder; Koofr: its "/Skyvessel" folder),
// after "." and ".." are resolved. Where uploads lie directly in that folder (the WebDAV family,
// Dropbox, Koofr), a target is also at most one name below it, two for a landing page's folder. The
// folder is the setting up to its first part with a date placeholder; an empty folder is the login
// folder, which holds every relative path and no absolute one.

#include "platform/Dict.h"

#include <QString>
#include <optional>

namespace sv::deletescope {

// The connection's folder for deletions of `uploadType`; nullopt for a type whose targets are
// no paths of a folder (identifiers, links, drives' own paths).
std::optional<QString> folderOf(const QString& uploadType, const Dict& connection);

// How many names below the folder a target of `uploadType` may lie; -1 for any depth.
int depthOf(const QString& uploadType, bool landingPageFolder);

// `path` with "." and empty parts left out and ".." resolved; nullopt when a ".." climbs above
// its start. An absolute path keeps its leading "/".
std::optional<QString> normalized(const QString& path);

// Whether `path` lies strictly inside `folder` (the folder itself is not inside), and at most
// `depth` names below it unless `depth` is -1.
bool isInside(const QString& path, const QString& folder, int depth = -1);

// The same for a path on this computer, symbolic links resolved: the nearest existing folder
// of `path` must lie inside the real `folder`.
bool isInsideLocalFolder(const QString& path, const QString& folder);

// What the user is told when a record names a path outside its connection's folder.
QString outsideFolderText(const QString& path);

} // namespace sv::deletescope

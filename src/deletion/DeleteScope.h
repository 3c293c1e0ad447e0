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
// folder, which holds every relative path and no absolute one. Bunny Storage and Azure keep their
// objects under keys relative to the storage zone or the container: nothing absolute, nothing
// climbing out.
//
// Targets that are no paths are bound to their connection as well: the drives that delete by
// identifier (Google Drive, OneDrive, Box) take only an identifier of the service's form, never
// one with path parts, and the custom API's delete link is followed only on the host of the
// connection's delete address (its request URL where the delete address takes its host from the
// answer).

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

// Whether `uploadType` deletes by the service's file identifier, and whether `identifier` has the
// service's form (letters, digits, "-" and "_", for OneDrive also "!"; nothing that would
// change the request's path, query or fragment).
bool deletesByIdentifier(const QString& uploadType);
bool isServiceIdentifier(const QString& uploadType, const QString& identifier);
QString notAnIdentifierText(const QString& identifier);

// "scheme://host[:port]" of a web link; empty when it is none.
QString originOf(const QString& link);

// The origin the custom API `connection` deletes on: that of its delete address, or of its
// request URL when the delete address takes its host from the upload's answer (or there is
// none); empty when neither names a host.
QString apiDeleteOrigin(const Dict& connection);

// `link` as it is sent when it lies on the connection's delete origin: the same scheme, host
// and port, no user name, in its encoded form; nullopt otherwise.
std::optional<QString> boundApiLink(const QString& link, const Dict& connection);
QString otherHostText(const QString& origin);

} // namespace sv::deletescope

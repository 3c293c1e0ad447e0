#pragma once

// The delete members of the image hosts and the user-defined HTTP API:
// - Flickr: flickr.photos.delete with the connection's OAuth token and secret (missing ones end
//   in their own alert, even unattended); a failure posts the error icon and its alert but no
//   activity event, and an unattended success leaves the status line alone;
// - Imgur: the image's DELETE by its delete hash;
// - Horizon: a GET of the delete link the host gave;
// - the HTTP API: the request ApiDeleteRequest builds, any status from 100 to 299 a success,
//   a transport failure status 0; a delete body that cannot be parsed ends in its alert before
//   anything is sent, with nothing else reported.
// Delete hashes and delete links are capabilities: log lines and failure events name the file
// instead.

namespace sv {

void registerHostDeleteMembers();

} // namespace sv

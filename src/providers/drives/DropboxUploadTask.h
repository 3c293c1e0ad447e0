#pragma once

// The Dropbox upload of one staged file with an account's client, as a provider task: an upload
// session (a start with the first piece, appends of the following pieces of 5,000,000 bytes,
// each read from disk when it is sent and awaited before the next, a finish without bytes that
// commits "/N.E" at the top of the account's space), then a public shared link with downloads
// allowed; when Dropbox answers 409 (a link exists) the first link listed for the path is the
// link. With `directLink` the link becomes a direct download ("raw=1").
//
// Every failure has the title "Unable to upload file to Dropbox" and the request error's text,
// except: an empty file ("The file to upload could not be read (length is 0)"), fewer bytes
// than the file holds at the finish ("Failed to finalize the upload to Dropbox" / "Dropbox
// reported receiving less bytes than the original file has.") and a link without an address
// ("Failed to create share link, see log files for details."). Once the upload is aborted (the
// progress callback answers false, or the upload object says so) the running piece is stopped
// and nothing more is sent: no finish, no link.
//
// Progress is the fraction of the file's bytes sent: the pieces acknowledged and what the
// running piece has sent. The task runs on the low-priority global queue and completes there.

#include "providers/drives/DropboxClient.h"
#include "upload/dispatch/ProviderClients.h"

#include <memory>

namespace sv {

class DropboxUploadTask final : public ProviderTask {
public:
    static constexpr qint64 kPieceSize = 5000000;

    explicit DropboxUploadTask(std::shared_ptr<DropboxClient> client);

    void start(const ProviderTaskRequest& request,
               std::function<void(const ProviderTaskOutcome&)> completion) override;

    // "dl=0" in the link's query becomes "raw=1"; without it "raw=1" is added to the query.
    static QString directLinkOf(const QString& link);

private:
    static ProviderTaskOutcome run(DropboxClient& client, const ProviderTaskRequest& request);

    std::shared_ptr<DropboxClient> m_client;
};

} // namespace sv

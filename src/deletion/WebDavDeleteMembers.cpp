// The delete members of the WebDAV family: one DELETE with Basic authentication for the path
// the upload stored, through the family's client of the connection's type (plain WebDAV,
// Fastmail Files, Nextcloud's files area). The client answers on the deletion's worker; any
// 2xx is a success. A failure after an abort reports nothing.

#include "deletion/WebDavDeleteMembers.h"

#include "deletion/MemberSupport.h"
#include "providers/drives/NextcloudClient.h"
#include "providers/drives/WebDavClient.h"

namespace sv {

namespace {

using namespace deletemember;

DeleteResult answered(const std::optional<Error>& error, const QString& message,
                      const DeleteJob& job) {
    if (!error)
        return DeleteResult::succeeded();
    return DeleteResult::failed(
        QStringLiteral("%1 %2: %3")
            .arg(message.isEmpty() ? error->domain : message, job.step.target, error->message));
}

template <class Client> DeleteResult removeWith(Client& client, const DeleteJob& job) {
    DeleteResult result;
    client.deleteFileWithIdentifier(job.step.target,
                                    [&](const std::optional<Error>& error, const QString& message) {
                                        result = answered(error, message, job);
                                    });
    return result;
}

DeleteResult deleteFromWebDav(const DeleteJob& job) {
    WebDavClient client(WebDavClient::Kind::WebDav, job.connection);
    DeleteResult r = removeWith(client, job);
    // The sentence names the server its own way.
    if (!r.success)
        r.alert = DeleteFrame::errorAlert(
            QStringLiteral("The shared file could not be deleted from WebDAV Server."));
    return r;
}

DeleteResult deleteFromFastmail(const DeleteJob& job) {
    WebDavClient client(WebDavClient::Kind::Fastmail, job.connection);
    return removeWith(client, job);
}

DeleteResult deleteFromNextcloud(const DeleteJob& job) {
    NextcloudClient client(job.connection);
    return removeWith(client, job);
}

} // namespace

void registerWebDavDeleteMembers() {
    add("webdav", member(deleteFromWebDav, true));
    add("fastmail", member(deleteFromFastmail, true));
    add("nextcloud", member(deleteFromNextcloud, true));
}

} // namespace sv

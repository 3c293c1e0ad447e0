#pragma once

// The WebDAV family's part of an upload once the branch has chosen the client and staged the
// file under its name without spaces: the early link (not for Nextcloud, whose link exists
// only after its share), the landing page filled and staged in its own folder (WebDAV and
// Fastmail), the client's transfer, and the outcome with the family's failure alert
// ("Unable to upload file to WebDAV Server" with the client's message).

#include "upload/dispatch/ProviderClients.h"

namespace sv {

class WebDavUploadTask : public ProviderTask {
public:
    WebDavUploadTask(QString uploadMethod, Dict connection);

    void start(const ProviderTaskRequest& request,
               std::function<void(const ProviderTaskOutcome&)> completion) override;

    static QString failureTitle() {
        return QStringLiteral("Unable to upload file to WebDAV Server");
    }

private:
    QString m_type;
    Dict m_connection;
};

// Registers the family's clients with ProviderClients (once).
void registerWebDavClients();

} // namespace sv

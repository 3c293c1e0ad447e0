#include "providers/drives/PcloudClients.h"

#include "providers/drives/PcloudApiClient.h"
#include "upload/dispatch/ProviderClients.h"

namespace sv {

void registerPcloudClient() {
    ProviderClients::shared().update([](ProviderClientFactories& f) {
        f.pcloud = [](const QString& apiKey,
                      const QString& hostname) -> std::shared_ptr<PcloudClient> {
            return std::make_shared<PcloudApiClient>(apiKey, hostname);
        };
    });
}

} // namespace sv

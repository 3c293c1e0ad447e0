#include "providers/hosts/ImageHostClients.h"

#include "providers/hosts/CustomApiClient.h"
#include "providers/hosts/FlickrApiClient.h"
#include "providers/hosts/HorizonClient.h"
#include "providers/hosts/ImageHostTableClient.h"
#include "providers/hosts/ImgurApiClient.h"
#include "upload/dispatch/ProviderClients.h"

namespace sv {

void registerImageHostClients() {
    ProviderClients::shared().update([](ProviderClientFactories& f) {
        f.imageHost = [](const QString& uploadMethod,
                         const QString& apiKey) -> std::shared_ptr<ImageHostClient> {
            const ImageHostSpec* spec = imageHostSpec(uploadMethod);
            if (!spec)
                return nullptr;
            return std::make_shared<ImageHostTableClient>(*spec, apiKey);
        };
        f.apiUpload = [](const Dict& connection) -> std::shared_ptr<APIUploadClient> {
            return std::make_shared<CustomApiClient>(CustomApiSettings::fromConnection(connection));
        };
        f.horizon = [](const QString& apiKey,
                       ServiceProgressCallback progress) -> std::shared_ptr<HorizonService> {
            return std::make_shared<HorizonClient>(apiKey, std::move(progress));
        };
        f.imgur = []() -> std::shared_ptr<ImgurClient> {
            return std::make_shared<ImgurApiClient>();
        };
        f.flickr = []() -> std::shared_ptr<FlickrClient> {
            return std::make_shared<FlickrApiClient>();
        };
    });
}

} // namespace sv

#include "upload/UploadConversions.h"

#include <mutex>

namespace sv::conversions {

namespace {

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<ClopClient>& registered() {
    static std::shared_ptr<ClopClient> client;
    return client;
}

} // namespace

// No optimiser exists here, and none can appear while we wait, so the default answers at once.
bool ClopClient::waitUntilAvailable(int seconds) {
    return false;
}

Result<ClopResult> ClopClient::optimise(const QString& path) {
    return makeError(kErrorDomain, kConversionFailed,
                     QStringLiteral("No image optimiser is available."),
                     {{QStringLiteral("path"), path}});
}

std::shared_ptr<ClopClient> ClopClient::shared() {
    std::lock_guard lock(registryMutex());
    if (!registered())
        registered() = std::make_shared<ClopClient>();
    return registered();
}

void ClopClient::setShared(std::shared_ptr<ClopClient> client) {
    std::lock_guard lock(registryMutex());
    registered() = std::move(client);
}

} // namespace sv::conversions

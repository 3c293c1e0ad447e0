#include "upload/UploadEnvironment.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <mutex>

namespace sv {

void UploadEnvironment::showConnectionChooser(ConnectionChooserCallback, const QString& filename,
                                              qint64) {
    SV_LOG_INFO(QStringLiteral("No connection chooser is available; not uploading %1").arg(filename));
    NotificationCenter::defaultCenter().post(notes::uploadQueue);
}

bool UploadEnvironment::internetConnection() { return !qEnvironmentVariableIsSet("SV_OFFLINE"); }

void UploadEnvironment::setUploadInProgress(const Dict&) {}

void UploadEnvironment::openConnectionSettings() {
    SV_LOG_INFO(QStringLiteral("Connection settings requested"));
}

void UploadEnvironment::setZippingStatus(const QString&) {}

static std::mutex g_mutex;
static std::shared_ptr<UploadEnvironment> g_environment;

std::shared_ptr<UploadEnvironment> UploadEnvironment::shared() {
    std::lock_guard lock(g_mutex);
    if (!g_environment)
        g_environment = std::make_shared<UploadEnvironment>();
    return g_environment;
}

void UploadEnvironment::setShared(std::shared_ptr<UploadEnvironment> environment) {
    std::lock_guard lock(g_mutex);
    g_environment = std::move(environment);
}

} // namespace sv

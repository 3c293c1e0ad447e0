#include "settings/SettingsPageServices.h"

#include "links/ShortenerSettings.h"
#include "platform/DesktopSession.h"
#include "platform/AlertService.h"
#include "platform/UrlOpener.h"
#include "upload/UploadConversions.h"

#include <QMutex>
#include <memory>

namespace sv {

namespace {

QMutex& lock() {
    static QMutex mutex;
    return mutex;
}

std::unique_ptr<SettingsPageServices>& installed() {
    static std::unique_ptr<SettingsPageServices> services;
    return services;
}

} // namespace

SettingsPageServices SettingsPageServices::standard() {
    SettingsPageServices services = [] {
        QMutexLocker locked(&lock());
        return installed() ? *installed() : SettingsPageServices{};
    }();
    if (!services.urls)
        services.urls = UrlOpener::shared();
    if (!services.alerts)
        services.alerts = AlertService::shared();
    if (!services.openWindow)
        services.openWindow = [](const QString&) {};
    if (!services.setUpWiggle)
        services.setUpWiggle = [] {};
    if (!services.invalidateDraggingWindow)
        services.invalidateDraggingWindow = [] {};
    if (!services.dragsVisible)
        services.dragsVisible = [] { return !DesktopSession::isWayland(); };
    if (!services.reloadObserverStatus)
        services.reloadObserverStatus = [] {};
    if (!services.isCommandAvailable)
        services.isCommandAvailable = [](const QString& command) {
            return conversions::isCommandAvailable(command);
        };
    return services;
}

void SettingsPageServices::setStandard(SettingsPageServices services) {
    QMutexLocker locked(&lock());
    installed() = std::make_unique<SettingsPageServices>(std::move(services));
}

QString knowledgeBaseUrl(const QString& path) {
    QString base = shortener::value(shortener::kKnowledgeBase);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + path;
}

} // namespace sv

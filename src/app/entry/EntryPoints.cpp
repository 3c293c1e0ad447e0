#include "app/entry/EntryPoints.h"

#include "app/entry/EndpointSecret.h"
#include "app/entry/LocalHttpEndpoint.h"
#include "app/entry/SkyvesselDBusService.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QDBusConnection>
#include <memory>

namespace sv::entrypoints {

namespace {

std::unique_ptr<LocalHttpEndpoint>& endpoint() {
    static std::unique_ptr<LocalHttpEndpoint> server;
    return server;
}

} // namespace

void installServicesProvider() {
    static SkyvesselDBusService* service = nullptr;
    if (service)
        return;
    service = new SkyvesselDBusService();
    // SV_DBUS_NAME moves the name aside, so that tests sharing one bus do not meet.
    const QString name = qEnvironmentVariable("SV_DBUS_NAME", kDBusServiceName);
    if (!service->registerOn(QDBusConnection::sessionBus(), name)) {
        delete service;
        service = nullptr;
    }
}

void setUpWebserver() {
    if (endpoint())
        return;
    QString setting = qEnvironmentVariable("SV_LOCAL_ENDPOINT_PORT");
    if (setting.isEmpty())
        setting = UserDefaults::standard().stringForKey(QStringLiteral("localEndpointPort"));
    if (setting == QLatin1String("off"))
        return;
    LocalHttpEndpointOptions options;
    bool isNumber = false;
    const int port = setting.toInt(&isNumber);
    if (isNumber && port >= 0 && port < 65536)
        options.port = port;
    options.useUploadLimitsOfThisMachine();
    auto secret = endpointsecret::loadOrCreate();
    if (!secret) {
        SV_LOG_ERROR(QStringLiteral("Failed to launch interface: %1").arg(secret.error().message));
        return;
    }
    auto server = std::make_unique<LocalHttpEndpoint>(*secret, options);
    if (Status started = server->start(); !started) {
        SV_LOG_ERROR(QStringLiteral("Failed to launch interface: %1").arg(started.error().message));
        return;
    }
    SV_LOG_INFO(QStringLiteral("Local interface on 127.0.0.1:%1").arg(server->port()));
    endpoint() = std::move(server);
}

LocalHttpEndpoint* webServer() {
    return endpoint().get();
}

} // namespace sv::entrypoints

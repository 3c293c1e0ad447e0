#include "platform/DesktopSession.h"

#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <mutex>

namespace sv {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

uint portalVersion(QDBusConnection& bus, const QString& interface) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.portal.") + interface << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    return reply.arguments().first().value<QDBusVariant>().variant().toUInt();
}

DesktopSession::Portals askPortals(bool startPortal) {
    DesktopSession::Portals portals;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return portals;
    if (!startPortal && !bus.interface()->isServiceRegistered(kPortalService).value())
        return portals;
    portals.screenCast = portalVersion(bus, QStringLiteral("ScreenCast"));
    portals.globalShortcuts = portalVersion(bus, QStringLiteral("GlobalShortcuts"));
    portals.screenshot = portalVersion(bus, QStringLiteral("Screenshot"));
    portals.remoteDesktop = portalVersion(bus, QStringLiteral("RemoteDesktop"));
    SV_LOG_INFO(QStringLiteral("Desktop portals: %1").arg(DesktopSession::portalsText(portals)));
    return portals;
}

} // namespace

DesktopSession::Kind DesktopSession::kindOf(const QProcessEnvironment& environment) {
    const QString type = environment.value(QStringLiteral("XDG_SESSION_TYPE")).toLower();
    if (type == QLatin1String("wayland"))
        return Kind::Wayland;
    if (type == QLatin1String("x11"))
        return Kind::X11;
    if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return Kind::Wayland;
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return Kind::X11;
    return Kind::None;
}

DesktopSession::Kind DesktopSession::kind() {
    static const Kind decided = [] {
        const Kind k = kindOf(QProcessEnvironment::systemEnvironment());
        SV_LOG_INFO(QStringLiteral("Desktop session: %1").arg(kindName(k)));
        return k;
    }();
    return decided;
}

DesktopSession::Portals DesktopSession::portals() {
    static std::once_flag once;
    static Portals asked;
    std::call_once(once, [] { asked = askPortals(isWayland()); });
    return asked;
}

QString DesktopSession::kindName(Kind kind) {
    switch (kind) {
    case Kind::X11:
        return QStringLiteral("X11");
    case Kind::Wayland:
        return QStringLiteral("Wayland");
    case Kind::None:
        break;
    }
    return QStringLiteral("none");
}

QString DesktopSession::portalsText(const Portals& portals) {
    QStringList parts;
    const auto add = [&parts](const char* name, uint version) {
        if (version > 0)
            parts << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(version);
    };
    add("ScreenCast", portals.screenCast);
    add("GlobalShortcuts", portals.globalShortcuts);
    add("Screenshot", portals.screenshot);
    add("RemoteDesktop", portals.remoteDesktop);
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

} // namespace sv

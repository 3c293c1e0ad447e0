#include "platform/DoNotDisturb.h"

#include "platform/DoNotDisturbModule.h"
#include "platform/Log.h"
#include "platform/Modules.h"
#include "platform/UserDefaults.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>
#include <mutex>
#include <optional>

namespace sv {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

class InhibitDoNotDisturb final : public DoNotDisturb {
public:
    QString mechanism() const override { return QStringLiteral("inhibit"); }
    bool isEnabled() override {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get.setArguments({kInterface, QStringLiteral("Inhibited")});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return reply.arguments().first().value<QDBusVariant>().variant().toBool();
        return m_cookie.has_value();
    }
    void enable() override {
        if (m_cookie)
            return;
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
        call.setArguments({QStringLiteral("skyvessel"), QStringLiteral("Screen recording"),
                           QVariant::fromValue(QVariantMap())});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            SV_LOG_INFO(QStringLiteral("Do Not Disturb: the notification server cannot inhibit "
                                       "(%1)")
                            .arg(reply.errorMessage()));
            return;
        }
        m_cookie = reply.arguments().first().toUInt();
    }
    void disable() override {
        if (!m_cookie)
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                           QStringLiteral("UnInhibit"));
        call.setArguments({QVariant::fromValue(*m_cookie)});
        m_cookie.reset();
        QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    }

private:
    std::optional<uint> m_cookie;
};

class NoDoNotDisturb final : public DoNotDisturb {
public:
    QString mechanism() const override { return QStringLiteral("none"); }
    bool isEnabled() override { return false; }
    void enable() override { SV_LOG_INFO(QStringLiteral("Do Not Disturb is not available here")); }
    void disable() override {}
};

std::mutex g_mutex;
std::shared_ptr<DoNotDisturb> g_shared;

} // namespace

std::unique_ptr<DoNotDisturb> DoNotDisturb::detect() {
    // GNOME's settings are read through gio, in a module loaded with the first question.
    if (const auto* module = modules::load<DoNotDisturbModule>("gsettings"))
        if (auto gsettings = module->gsettingsSwitch())
            return gsettings;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService))
        return std::make_unique<InhibitDoNotDisturb>();
    return std::make_unique<NoDoNotDisturb>();
}

std::shared_ptr<DoNotDisturb> DNDHelper::shared() {
    std::lock_guard lock(g_mutex);
    if (!g_shared)
        g_shared = DoNotDisturb::detect();
    return g_shared;
}

void DNDHelper::setShared(std::shared_ptr<DoNotDisturb> backend) {
    std::lock_guard lock(g_mutex);
    g_shared = std::move(backend);
}

bool DNDHelper::DNDenabled() {
    return shared()->isEnabled();
}
void DNDHelper::enableDND() {
    shared()->enable();
}
void DNDHelper::disableDND() {
    shared()->disable();
}
QString DNDHelper::mechanism() {
    return shared()->mechanism();
}

bool DNDHelper::enableDNDForRecording() {
    return UserDefaults::standard().boolForKey(QStringLiteral("enableDNDForRecording"));
}

void DNDHelper::setEnableDNDForRecording(bool enable) {
    UserDefaults::standard().setBool(QStringLiteral("enableDNDForRecording"), enable);
}

} // namespace sv

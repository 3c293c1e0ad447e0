#include "platform/PortalHotKeyMonitor.h"

#include "platform/Log.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QVariantMap>
#include <map>
#include <xkbcommon/xkbcommon.h>

namespace sv {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// One entry of the portal's a(sa{sv}) lists.
struct PortalShortcut {
    QString id;
    QVariantMap options;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

QString newToken() {
    return QStringLiteral("skyvessel%1").arg(QRandomGenerator::global()->generate());
}

} // namespace

} // namespace sv

Q_DECLARE_METATYPE(sv::PortalShortcut)
Q_DECLARE_METATYPE(QList<sv::PortalShortcut>)

namespace sv {

class PortalHotKeyMonitor::Impl : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QString id;
        QString description;
        Action action;
    };
    std::map<Shortcut, Entry> entries;
    std::map<Shortcut, std::pair<QString, QString>> descriptions;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString session;
    QString pendingRequest;
    const char* pendingSlot = nullptr;
    bool scheduled = false;
    bool binding = false;

    QString requestPath(const QString& token) const {
        QString sender = bus.baseService().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return QStringLiteral("%1/request/%2/%3").arg(kPath, sender, token);
    }

    void schedule() {
        if (scheduled)
            return;
        scheduled = true;
        QTimer::singleShot(0, this, [this] {
            scheduled = false;
            rebind();
        });
    }

    // The whole set again, in a fresh session: the portal binds a session's shortcuts once.
    void rebind() {
        if (binding) {
            schedule();
            return;
        }
        if (!session.isEmpty()) {
            bus.call(QDBusMessage::createMethodCall(kService, session, kSession,
                                                    QStringLiteral("Close")),
                     QDBus::NoBlock);
            session.clear();
        }
        if (entries.empty())
            return;
        binding = true;
        const QString token = newToken();
        listen(requestPath(token), SLOT(onSessionCreated(uint, QVariantMap)));
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                           QStringLiteral("CreateSession"));
        call << QVariantMap{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("session_handle_token"), newToken()}};
        send(call, SLOT(onSessionCreated(uint, QVariantMap)));
    }

    void listen(const QString& path, const char* slot) {
        if (!pendingRequest.isEmpty())
            bus.disconnect(kService, pendingRequest, kRequest, QStringLiteral("Response"), this,
                           pendingSlot);
        pendingRequest = path;
        pendingSlot = slot;
        bus.connect(kService, path, kRequest, QStringLiteral("Response"), this, slot);
    }

    // Calls the portal; an older portal may answer with a request path of its own.
    void send(const QDBusMessage& call, const char* slot) {
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 30000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, slot](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    QDBusPendingReply<QDBusObjectPath> reply = *w;
                    if (reply.isError()) {
                        SV_LOG_WARNING(QStringLiteral("The global shortcuts portal failed: %1")
                                           .arg(reply.error().message()));
                        binding = false;
                        return;
                    }
                    if (reply.value().path() != pendingRequest)
                        listen(reply.value().path(), slot);
                });
    }

public Q_SLOTS:
    void onSessionCreated(uint response, const QVariantMap& results) {
        if (response != 0) {
            SV_LOG_WARNING(QStringLiteral("The desktop refused a global shortcuts session (%1)")
                               .arg(response));
            binding = false;
            return;
        }
        session = results.value(QStringLiteral("session_handle")).toString();
        QList<PortalShortcut> list;
        for (const auto& [shortcut, entry] : entries)
            list << PortalShortcut{entry.id,
                                   {{QStringLiteral("description"), entry.description},
                                    {QStringLiteral("preferred_trigger"), trigger(shortcut)}}};
        const QString token = newToken();
        listen(requestPath(token), SLOT(onBound(uint, QVariantMap)));
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                           QStringLiteral("BindShortcuts"));
        call << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(list)
             << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
        send(call, SLOT(onBound(uint, QVariantMap)));
    }

    void onBound(uint response, const QVariantMap& results) {
        binding = false;
        if (response != 0) {
            SV_LOG_WARNING(
                QStringLiteral("The desktop did not bind the global shortcuts (%1)").arg(response));
            return;
        }
        QList<PortalShortcut> bound;
        const QVariant value = results.value(QStringLiteral("shortcuts"));
        if (value.canConvert<QDBusArgument>())
            value.value<QDBusArgument>() >> bound;
        QStringList names;
        for (const PortalShortcut& s : bound)
            names << QStringLiteral("%1 (%2)").arg(
                s.id, s.options.value(QStringLiteral("trigger_description")).toString());
        SV_LOG_INFO(QStringLiteral("Global shortcuts bound by the desktop: %1")
                        .arg(names.join(QStringLiteral(", "))));
    }

    void onActivated(const QDBusObjectPath& sessionHandle, const QString& id, qulonglong,
                     const QVariantMap&) {
        if (sessionHandle.path() != session)
            return;
        for (const auto& [shortcut, entry] : entries)
            if (entry.id == id) {
                SV_LOG_INFO(QStringLiteral("Global shortcut %1 pressed").arg(shortcut.text()));
                Action action = entry.action;
                if (action)
                    action();
                return;
            }
    }
};

PortalHotKeyMonitor::PortalHotKeyMonitor()
    : m_impl(std::make_unique<Impl>()) {}

PortalHotKeyMonitor::~PortalHotKeyMonitor() {
    if (!m_impl->session.isEmpty())
        m_impl->bus.call(QDBusMessage::createMethodCall(kService, m_impl->session, kSession,
                                                        QStringLiteral("Close")),
                         QDBus::NoBlock);
}

std::unique_ptr<PortalHotKeyMonitor> PortalHotKeyMonitor::open() {
    if (!QDBusConnection::sessionBus().isConnected())
        return nullptr;
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    std::unique_ptr<PortalHotKeyMonitor> monitor(new PortalHotKeyMonitor());
    Impl* impl = monitor->m_impl.get();
    impl->bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), impl,
                      SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    return monitor;
}

Status PortalHotKeyMonitor::registerShortcut(const Shortcut& shortcut, Action action) {
    if (!shortcut.isValid())
        return makeError(QStringLiteral("net.lumeno.Skyvessel.HotKeys"), 2,
                         QStringLiteral("The shortcut has no key."));
    Impl::Entry entry;
    const auto described = m_impl->descriptions.find(shortcut);
    if (described != m_impl->descriptions.end()) {
        entry.id = described->second.first;
        entry.description = described->second.second;
    } else {
        entry.id = trigger(shortcut);
        entry.description = shortcut.text();
    }
    entry.action = std::move(action);
    auto existing = m_impl->entries.find(shortcut);
    const bool same = existing != m_impl->entries.end() && existing->second.id == entry.id &&
                      existing->second.description == entry.description;
    m_impl->entries[shortcut] = std::move(entry);
    if (!same)
        m_impl->schedule();
    return {};
}

void PortalHotKeyMonitor::unregisterShortcut(const Shortcut& shortcut) {
    if (m_impl->entries.erase(shortcut) > 0)
        m_impl->schedule();
}

bool PortalHotKeyMonitor::isRegistered(const Shortcut& shortcut) const {
    return m_impl->entries.count(shortcut) > 0;
}

void PortalHotKeyMonitor::describe(const Shortcut& shortcut, const QString& id,
                                   const QString& description) {
    m_impl->descriptions[shortcut] = {id, description};
}

QString PortalHotKeyMonitor::trigger(const Shortcut& shortcut) {
    QStringList parts;
    if (shortcut.modifierFlags & Shortcut::kControl)
        parts << QStringLiteral("CTRL");
    if (shortcut.modifierFlags & Shortcut::kOption)
        parts << QStringLiteral("ALT");
    if (shortcut.modifierFlags & Shortcut::kShift)
        parts << QStringLiteral("SHIFT");
    if (shortcut.modifierFlags & Shortcut::kCommand)
        parts << QStringLiteral("LOGO");
    // The key by its key-symbol name, as the desktop's keyboard settings write it.
    char name[64] = {};
    const quint32 keysym = shortcut.keysym();
    QString key = keysym && xkb_keysym_get_name(keysym, name, sizeof name) > 0
                      ? QString::fromLatin1(name)
                      : shortcut.text().section(QLatin1Char('+'), -1);
    parts << key;
    return parts.join(QLatin1Char('+'));
}

} // namespace sv

#include "PortalHotKeyMonitor.moc"

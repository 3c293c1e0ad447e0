#include "platform/Keyring.h"

#include "platform/Log.h"

#include <libsecret/secret.h>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace sv {

namespace {

// Our own schema name, but items are matched on service and account alone, so items made by
// other tools (secret-tool) are found and ours are found by them.
SecretSchema makeSchema() {
    SecretSchema schema{}; // the reserved fields stay zero
    schema.name = "net.lumeno.Skyvessel.Secret";
    schema.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}
const SecretSchema kSchema = makeSchema();

// Each synchronous libsecret call runs a private main loop on the calling thread over one shared
// service object; taking them one at a time keeps threads from racing on its session set-up
// and costs nothing at the rate secrets are used.
std::mutex& serviceMutex() {
    static std::mutex mutex;
    return mutex;
}

struct GDeleter {
    void operator()(SecretService* s) const { g_object_unref(s); }
    void operator()(GList* l) const { g_list_free_full(l, g_object_unref); }
    void operator()(GHashTable* h) const { g_hash_table_unref(h); }
    void operator()(SecretValue* v) const { secret_value_unref(v); }
};
template <typename T> using GPtr = std::unique_ptr<T, GDeleter>;
using ServicePtr = GPtr<SecretService>;
using ItemList = GPtr<GList>; // of SecretItem*
using ValuePtr = GPtr<SecretValue>;

// A GError out-parameter that frees itself.
class GErrorSlot {
public:
    GErrorSlot() = default;
    GErrorSlot(const GErrorSlot&) = delete;
    GErrorSlot& operator=(const GErrorSlot&) = delete;
    ~GErrorSlot() {
        if (m_error)
            g_error_free(m_error);
    }
    GError** out() { return &m_error; }
    const GError* get() const { return m_error; }
    explicit operator bool() const { return m_error != nullptr; }

private:
    GError* m_error = nullptr;
};

QString text(const GError* error) {
    return error ? QString::fromUtf8(error->message) : QStringLiteral("no reason given");
}

Error unavailable(const GError* error) {
    SV_LOG_WARNING(QStringLiteral("Secret Service unavailable: %1").arg(text(error)));
    return makeError(kKeyringErrorDomain, KeyringErrorUnavailable,
                     QStringLiteral("The keyring (Secret Service) is not available: %1. Start a "
                                    "keyring service such as gnome-keyring in your session and "
                                    "try again.")
                         .arg(text(error)));
}

Error locked() {
    return makeError(kKeyringErrorDomain, KeyringErrorLocked,
                     QStringLiteral("The keyring is locked. Unlock your login keyring and try "
                                    "again."));
}

Error failed(const QString& what, const GError* error, const QString& account) {
    SV_LOG_WARNING(QStringLiteral("Keyring item \"%1\": %2").arg(account, what.arg(text(error))));
    return makeError(kKeyringErrorDomain, KeyringErrorFailed, what.arg(text(error)),
                     {{QStringLiteral("account"), account}});
}

Result<ServicePtr> connect() {
    GErrorSlot error;
    ServicePtr service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error.out()));
    if (!service)
        return unavailable(error.get());
    return service;
}

// Every item with this service and account (a null account: every item of the service). Locked ones
// are offered for unlocking (the keyring may prompt); whatever stays locked is reported by the
// caller.
Result<ItemList> search(SecretService* service, const QString& serviceName, const QString& account,
                        bool loadSecrets) {
    const QByteArray s = serviceName.toUtf8();
    const QByteArray a = account.toUtf8();
    GPtr<GHashTable> attributes(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(attributes.get(), const_cast<char*>("service"),
                        const_cast<char*>(s.constData()));
    if (!account.isNull())
        g_hash_table_insert(attributes.get(), const_cast<char*>("account"),
                            const_cast<char*>(a.constData()));
    int flags = SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK;
    if (loadSecrets)
        flags |= SECRET_SEARCH_LOAD_SECRETS;
    GErrorSlot error;
    ItemList items(secret_service_search_sync(service, &kSchema, attributes.get(),
                                              static_cast<SecretSearchFlags>(flags), nullptr,
                                              error.out()));
    if (error)
        return failed(QStringLiteral("The keyring could not be searched: %1"), error.get(),
                      account);
    return items;
}

bool anyLocked(GList* items) {
    for (GList* l = items; l; l = l->next)
        if (secret_item_get_locked(SECRET_ITEM(l->data)))
            return true;
    return false;
}

// The items stored under service and account, on a live connection. A locked item is an error,
// never a missing one: reading it as absent would make callers create or drop secrets that still
// exist, and writing or removing it cannot work.
struct FoundItems {
    ServicePtr connection;
    ItemList items;
};

Result<FoundItems> unlockedItems(const QString& service, const QString& account, bool loadSecrets) {
    auto connection = connect();
    if (!connection)
        return connection.error();
    auto items = search(connection->get(), service, account, loadSecrets);
    if (!items)
        return items.error();
    if (anyLocked(items->get()))
        return locked();
    return FoundItems{std::move(connection.value()), std::move(items.value())};
}

} // namespace

Result<std::optional<QString>> SecretServiceKeyring::read(const QString& service,
                                                          const QString& account) {
    std::lock_guard lock(serviceMutex());
    auto found = unlockedItems(service, account, true);
    if (!found)
        return found.error();
    auto* items = &found->items;
    if (!items->get())
        return std::optional<QString>();
    SecretValue* value = secret_item_get_secret(SECRET_ITEM(items->get()->data));
    if (!value)
        return failed(QStringLiteral("The secret could not be read from the keyring: %1"), nullptr,
                      account);
    ValuePtr owned(value);
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    return std::optional<QString>(QString::fromUtf8(bytes, static_cast<qsizetype>(length)));
}

Status SecretServiceKeyring::write(const QString& service, const QString& account,
                                   const QString& secret) {
    std::lock_guard lock(serviceMutex());
    auto found = unlockedItems(service, account, false);
    if (!found)
        return found.error();
    auto* items = &found->items;
    const QByteArray bytes = secret.toUtf8();
    GErrorSlot error;
    if (items->get()) {
        // Update every existing item in place, so a read finds the new secret whichever it picks
        // and no duplicate appears next to an item another tool created.
        ValuePtr value(secret_value_new(bytes.constData(), bytes.size(), "text/plain"));
        for (GList* l = items->get(); l; l = l->next)
            if (!secret_item_set_secret_sync(SECRET_ITEM(l->data), value.get(), nullptr,
                                             error.out()))
                return failed(QStringLiteral("The secret could not be saved in the keyring: %1"),
                              error.get(), account);
        return {};
    }
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    const QByteArray label = (service + QStringLiteral(": ") + account).toUtf8();
    if (!secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, label.constData(),
                                    bytes.constData(), nullptr, error.out(), "service",
                                    s.constData(), "account", a.constData(), nullptr)) {
        // Without an error libsecret was refused (a dismissed or impossible unlock prompt).
        if (!error || g_error_matches(error.get(), SECRET_ERROR, SECRET_ERROR_IS_LOCKED))
            return locked();
        return failed(QStringLiteral("The secret could not be saved in the keyring: %1"),
                      error.get(), account);
    }
    return {};
}

Status SecretServiceKeyring::remove(const QString& service, const QString& account) {
    std::lock_guard lock(serviceMutex());
    auto found = unlockedItems(service, account, false);
    if (!found)
        return found.error();
    auto* items = &found->items;
    for (GList* l = items->get(); l; l = l->next) {
        GErrorSlot error;
        if (!secret_item_delete_sync(SECRET_ITEM(l->data), nullptr, error.out()))
            return failed(QStringLiteral("The secret could not be removed from the keyring: %1"),
                          error.get(), account);
    }
    return {};
}

Result<QStringList> SecretServiceKeyring::accounts(const QString& service) {
    std::lock_guard lock(serviceMutex());
    // The search finds the item paths first and then asks each item for its attributes; an item
    // another program deletes in between fails the whole search. Such a race ends at once, so a
    // fresh search gets past it; a locked or missing keyring is reported as it is.
    auto found = unlockedItems(service, QString(), false);
    for (int attempt = 1; attempt < 4 && !found && found.error().code == KeyringErrorFailed;
         ++attempt)
        found = unlockedItems(service, QString(), false);
    if (!found)
        return found.error();
    QStringList names;
    for (GList* l = found->items.get(); l; l = l->next) {
        GPtr<GHashTable> attributes(secret_item_get_attributes(SECRET_ITEM(l->data)));
        if (!attributes)
            continue;
        const auto* account =
            static_cast<const char*>(g_hash_table_lookup(attributes.get(), "account"));
        if (account)
            names << QString::fromUtf8(account);
    }
    return names;
}

// --- MemoryKeyring

struct MemoryKeyring::Impl {
    std::mutex mutex;
    std::map<std::pair<QString, QString>, QString> items;
    bool failing = false;
};

MemoryKeyring::MemoryKeyring()
    : m_impl(std::make_unique<Impl>()) {}
MemoryKeyring::~MemoryKeyring() = default;

namespace {
Error memoryFailure() {
    return makeError(kKeyringErrorDomain, KeyringErrorUnavailable,
                     QStringLiteral("The keyring (Secret Service) is not available: the test "
                                    "keyring was told to fail."));
}
} // namespace

Result<std::optional<QString>> MemoryKeyring::read(const QString& service, const QString& account) {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->failing)
        return memoryFailure();
    auto it = m_impl->items.find({service, account});
    if (it == m_impl->items.end())
        return std::optional<QString>();
    return std::optional<QString>(it->second);
}

Status MemoryKeyring::write(const QString& service, const QString& account, const QString& secret) {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->failing)
        return memoryFailure();
    m_impl->items[{service, account}] = secret;
    return {};
}

Status MemoryKeyring::remove(const QString& service, const QString& account) {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->failing)
        return memoryFailure();
    m_impl->items.erase({service, account});
    return {};
}

Result<QStringList> MemoryKeyring::accounts(const QString& service) {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->failing)
        return memoryFailure();
    QStringList names;
    for (const auto& [id, secret] : m_impl->items)
        if (id.first == service)
            names << id.second;
    return names;
}

void MemoryKeyring::setFailing(bool failing) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->failing = failing;
}

Result<QStringList> Keyring::accounts(const QString&) {
    return makeError(kKeyringErrorDomain, KeyringErrorFailed,
                     QStringLiteral("This keyring cannot list its items."));
}

// --- the shared keyring

namespace {
struct SharedKeyring {
    std::mutex mutex;
    std::shared_ptr<Keyring> current;
    // Callers keep references from shared(); a replaced keyring stays alive until exit.
    std::vector<std::shared_ptr<Keyring>> retired;
};
SharedKeyring& sharedKeyring() {
    static SharedKeyring state;
    return state;
}
} // namespace

Keyring& Keyring::shared() {
    SharedKeyring& state = sharedKeyring();
    std::lock_guard lock(state.mutex);
    if (!state.current)
        state.current = std::make_shared<SecretServiceKeyring>();
    return *state.current;
}

void Keyring::setShared(std::shared_ptr<Keyring> keyring) {
    SharedKeyring& state = sharedKeyring();
    std::lock_guard lock(state.mutex);
    if (state.current)
        state.retired.push_back(std::move(state.current));
    state.current = keyring ? std::move(keyring) : std::make_shared<SecretServiceKeyring>();
}

} // namespace sv

#include "platform/Keyring.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace sv {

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

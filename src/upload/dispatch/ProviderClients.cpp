#include "upload/dispatch/ProviderClients.h"

namespace sv {

ProviderTaskOutcome ProviderTaskOutcome::failure(const QString& title, const QString& text) {
    ProviderTaskOutcome outcome;
    outcome.failureTitle = title;
    outcome.failureText = text;
    return outcome;
}

ProviderClients& ProviderClients::shared() {
    static ProviderClients clients;
    return clients;
}

void ProviderClients::update(const std::function<void(ProviderClientFactories&)>& change) {
    std::lock_guard lock(m_mutex);
    change(m_factories);
}

ProviderClientFactories ProviderClients::factories() const {
    std::lock_guard lock(m_mutex);
    return m_factories;
}

} // namespace sv

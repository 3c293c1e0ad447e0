#include "platform/NotificationCenter.h"

namespace sv {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, Handler handler) {
    std::lock_guard lock(m_mutex);
    const Token token = m_next++;
    m_entries.push_back({token, name, std::make_shared<Handler>(std::move(handler))});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::post(const QString& name, const Dict& userInfo, const void* object) {
    std::vector<std::shared_ptr<Handler>> snapshot;
    {
        std::lock_guard lock(m_mutex);
        for (const Entry& e : m_entries)
            if (e.name.isEmpty() || e.name == name)
                snapshot.push_back(e.handler);
    }
    const Notification note{name, object, userInfo};
    for (const auto& handler : snapshot)
        (*handler)(note);
}

ScopedObserver::ScopedObserver(const QString& name, NotificationCenter::Handler handler,
                               NotificationCenter& center)
    : m_center(&center), m_token(center.addObserver(name, std::move(handler))) {}

ScopedObserver::~ScopedObserver() {
    if (m_center)
        m_center->removeObserver(m_token);
}

} // namespace sv

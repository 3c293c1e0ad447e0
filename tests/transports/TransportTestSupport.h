#pragma once

// Recorders the transport branches' end-to-end tests share.

#include "platform/UserNotificationCenter.h"

#include <QStringList>
#include <mutex>

namespace sv::test {

// Every user notification posted, title and body, in order (posted from any thread).
class RecordingNotifications final : public UserNotificationCenter {
public:
    Status add(const UserNotificationRequest& request) override {
        std::lock_guard lock(m_mutex);
        m_titles << request.title;
        m_bodies << request.body;
        return {};
    }
    void setActionHandler(ActionHandler) override {}
    void setClosedHandler(ClosedHandler) override {}
    QStringList titles() const {
        std::lock_guard lock(m_mutex);
        return m_titles;
    }
    QStringList bodies() const {
        std::lock_guard lock(m_mutex);
        return m_bodies;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_titles, m_bodies;
};

} // namespace sv::test

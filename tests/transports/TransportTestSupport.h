#pragma once

// Recorders the transport branches' end-to-end tests share.

#include "platform/UserNotificationCenter.h"

#include <QByteArray>
#include <QStringList>
#include <mutex>

namespace sv::test {

// Deterministic bytes of any length, with line ends a text-mode transfer would rewrite.
inline QByteArray sampleBytes(qsizetype size, quint32 seed = 0x2545f491u) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = seed;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<char>(x);
    }
    if (size >= 5)
        bytes.replace(0, 5, QByteArray("\r\n\n\r\0", 5));
    return bytes;
}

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

#pragma once

// Clients of a server on 127.0.0.1 for load tests, run by python3 in a child process
// (tests/support/loopback_clients.py): idle connections, slow clients that trickle a request
// head, and unsigned upload bodies streamed without end. They may run as another user (nobody),
// which only a test run by root can start.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

namespace sv::test {

class LoopbackClients {
public:
    inline static constexpr uid_t kNobody = 65534;

    // Why clients of another user cannot be started here; nullopt when they can.
    static std::optional<QString> otherUserUnavailable();

    // Starts COUNT clients doing TASK ("idle", "slow", "body", "chunked"; the last two send
    // `bodySize` bytes each time) against the port, as `user` when given.
    LoopbackClients(int port, const QString& task, int count, std::optional<uid_t> user = {},
                    qint64 bodySize = 0);
    ~LoopbackClients();
    LoopbackClients(const LoopbackClients&) = delete;
    LoopbackClients& operator=(const LoopbackClients&) = delete;

    // Waits until the clients are at work (their connections open); false when they failed.
    bool ready();

    struct Report {
        int opened = -1;      // connections made
        qint64 answered = -1; // bytes of answers received
    };
    // Stops them; what they saw.
    Report finish();

    QString errors() const { return m_errors; }

private:
    QProcess m_process;
    QString m_errors;
    bool m_finished = false;
};

} // namespace sv::test

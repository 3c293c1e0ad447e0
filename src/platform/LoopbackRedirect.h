#pragma once

// A one-shot HTTP listener for the redirect of a browser sign-in: 127.0.0.1 only, on a free
// port, for one exact path. Every request is read (headers only, at most 16 KiB); a GET of the
// path whose query the caller accepts (its sign-in's `state`) is answered with a page that
// sends the browser on to `answerUrl` and ends the listener; anything else is answered 400 and
// the listener goes on waiting. It also ends on `cancel()`, when destroyed, or after
// `timeoutSeconds`. The wait blocks in poll() on a thread of its own until a connection, the
// cancel or the deadline; nothing polls on a timer.

#include "platform/Error.h"

#include <QString>
#include <QUrlQuery>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace sv {

class LoopbackRedirect {
public:
    enum class End { Received, Cancelled, TimedOut };
    struct Options {
        QString path = QStringLiteral("/");
        QString answerUrl; // where the answer page sends the browser
        int timeoutSeconds = 60;
        std::function<bool(const QUrlQuery& query)> accept;
        // Exactly once, on the listener's thread: the accepted query with End::Received, or
        // an empty one.
        std::function<void(End end, const QUrlQuery& query)> ended;
    };

    static Result<std::unique_ptr<LoopbackRedirect>> open(Options options);
    ~LoopbackRedirect(); // cancels and waits for the thread

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT/path"
    QString redirectUri() const;
    void cancel();

    // The answer page: a meta refresh to `url`, which is HTML-escaped.
    static QByteArray answerPage(const QString& url);

private:
    LoopbackRedirect() = default;
    void run();

    Options m_options;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    std::atomic<bool> m_cancelled{false};
    std::thread m_thread;
};

} // namespace sv

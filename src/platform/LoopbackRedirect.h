#pragma once

// A one-shot HTTP listener for the redirect of a browser sign-in: 127.0.0.1 only, on a free
// port, for one exact path. Every loopback listener of a sign-in is one of these.
//
// Only connections of this user are taken: the owner of the peer's socket is looked up in the
// kernel's socket table (LoopbackPeer) as the connection is accepted, and a connection of
// another user, or of no user the table tells, is closed before anything of it is read. Several
// clients are served at once, each within a deadline for its whole request head (at most
// 16 KiB), so a client that sends slowly, or nothing, holds up no other, and when all places are
// taken the longest waiting one makes room. A GET of the path whose query the caller accepts (its
// sign-in's `state`) is answered with a page that sends the browser on to `answerUrl` and ends
// the listener; anything else is answered 400 and the listener goes on waiting. It also ends on
// `cancel()`, when destroyed, or after `timeoutSeconds`.
//
// The wait runs on a thread of its own that blocks in poll() until a connection, a client's
// bytes, the cancel or a deadline; nothing polls on a timer. Neither cancel() nor the destructor
// waits for that thread: it ends on its own a moment later.

#include "platform/Error.h"

#include <QString>
#include <QUrlQuery>
#include <functional>
#include <memory>

namespace sv {

class LoopbackRedirect {
public:
    enum class End { Received, Cancelled, TimedOut };
    struct Options {
        QString path = QStringLiteral("/");
        QString answerUrl; // where the answer page sends the browser
        int timeoutSeconds = 60;
        // A client's request head must have arrived whole within this, from its connection.
        int headSeconds = 10;
        // Clients served at once; when one more comes, the one that has waited longest for
        // its head is closed.
        int maximumClients = 16;
        // On the listener's thread; never after the listener was destroyed.
        std::function<bool(const QUrlQuery& query)> accept;
        // Exactly once: on the listener's thread with the accepted query and End::Received, or
        // with an empty one when cancelled or timed out; when the listener is destroyed before
        // it ended, by the destructor with End::Cancelled.
        std::function<void(End end, const QUrlQuery& query)> ended;
    };

    static Result<std::unique_ptr<LoopbackRedirect>> open(Options options);
    ~LoopbackRedirect(); // cancels; never waits for the thread

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT/path"
    QString redirectUri() const;
    void cancel();

    // The answer page: a meta refresh to `url`, which is HTML-escaped.
    static QByteArray answerPage(const QString& url);

    struct Shared;

private:
    LoopbackRedirect() = default;

    std::shared_ptr<Shared> m_shared;
    quint16 m_port = 0;
    QString m_path;
};

} // namespace sv

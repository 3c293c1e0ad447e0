#pragma once

// One request to the desktop portal (org.freedesktop.portal.Desktop): the method is called with
// a handle token of ours in its options, and the answer comes on the request object's Response
// signal. Blocks (with an event loop of its own) until the answer or the time-out: call it off
// the main thread or where a nested loop does no harm.

#include <QDBusMessage>
#include <QString>
#include <QVariantMap>

namespace sv::portal {

inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

struct Answer {
    bool answered = false; // false: the call failed (`error`) or no Response came in time
    uint response = 2;     // 0 done, 1 cancelled by the user, 2 otherwise ended
    QVariantMap results;
    QString error;
};

// A token for handle_token and session_handle_token.
QString newToken();

// Calls `call` (its last argument the options map, to which handle_token is added) and waits
// for the Response.
Answer request(QDBusMessage call, QVariantMap options, int timeoutMs);

} // namespace sv::portal

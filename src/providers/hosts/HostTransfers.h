#pragma once

// How the image-host and HTTP-API clients send: each request on the HTTP client with its 60 s
// idle limit (never a total one), its progress relayed as the fraction of the body sent, and
// its cancel token kept in a list under a mutex so `cancelAllOperations` (from any thread, a
// progress callback included) stops every request started so far. A cancelled request ends
// through its completion with the client's cancellation error.

#include "platform/CancelToken.h"
#include "platform/HttpClient.h"

#include <QList>
#include <functional>
#include <mutex>

namespace sv {

class HostTransfers {
public:
    using Progress = std::function<void(double fraction)>;

    // Sends on the low-priority global queue; `completion` runs there.
    void start(HttpRequest request, Progress progress, HttpClient::Completion completion);
    // Cancels every request started, in order, and empties the list. Harmless when nothing
    // was started or on a second call.
    void cancelAllOperations();

private:
    std::mutex m_mutex;
    QList<CancelToken> m_tasks;
    HttpClient m_client;
};

// A header value from outside (a key, a template): CR, LF and NUL are refused.
bool isSafeHeaderValue(const QString& value);

// The text the platform gives an error without a message of its own:
// "The operation couldn’t be completed. (<domain> error <code>.)"
QString plainErrorDescription(const QString& domain, int code);

} // namespace sv

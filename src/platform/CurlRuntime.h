#pragma once

// What every libcurl user in the process shares: the one-time global initialisation, a share
// handle for the DNS cache and TLS sessions, and one easy handle per thread. Keeping the easy
// handle alive between requests keeps its connection cache, so requests from the same thread to
// the same host reuse their connection. Connections are not put in the share handle because
// libcurl does not support sharing them between threads that transfer at the same time.

#include <QByteArray>
#include <curl/curl.h>

namespace sv::curl {

// curl_global_init, once per process, from any thread.
void ensureInitialised();

// An easy handle for one transfer: the calling thread's cached handle, freshly reset and
// joined to the share handle, or (when that one is busy, e.g. a request made from inside a
// callback of another) a new handle freed afterwards. get() is null when libcurl had no memory.
class EasyHandle {
public:
    EasyHandle();
    ~EasyHandle();
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;

    CURL* get() const { return m_handle; }

private:
    CURL* m_handle = nullptr;
    bool m_cached = false;
};

// The CA bundle libcurl uses when none is set (Debian: /etc/ssl/certs/ca-certificates.crt).
QByteArray defaultCaBundlePath();

} // namespace sv::curl

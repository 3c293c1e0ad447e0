#include "platform/CurlRuntime.h"

#include <array>
#include <mutex>
#include <openssl/crypto.h>

namespace sv::curl {

namespace {

std::array<std::mutex, CURL_LOCK_DATA_LAST>& shareLocks() {
    static std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
    return locks;
}

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
    shareLocks()[size_t(data)].lock();
}

void unlockShare(CURL*, curl_lock_data data, void*) {
    shareLocks()[size_t(data)].unlock();
}

// Never freed: thread-local easy handles that still point at it may be cleaned up during exit.
CURLSH* share() {
    static CURLSH* const handle = [] {
        CURLSH* sh = curl_share_init();
        if (sh) {
            curl_share_setopt(sh, CURLSHOPT_LOCKFUNC, lockShare);
            curl_share_setopt(sh, CURLSHOPT_UNLOCKFUNC, unlockShare);
            curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
            curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        }
        return sh;
    }();
    return handle;
}

struct ThreadHandle {
    CURL* handle = nullptr;
    bool busy = false;
    ~ThreadHandle() {
        if (handle)
            curl_easy_cleanup(handle);
    }
};

thread_local ThreadHandle t_handle;

// The worker pools' threads end while the process exits, and each releases its cached handle
// and the TLS sessions in it then. OpenSSL would by default have freed its own state in an
// exit handler already (a heap corrupted at exit, now and then); it is told before anything
// else uses it to leave that to the end of the process.
[[gnu::constructor]] void keepOpenSslUntilTheProcessEnds() {
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

} // namespace

void ensureInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

EasyHandle::EasyHandle() {
    ensureInitialised();
    if (!t_handle.busy) {
        if (t_handle.handle)
            curl_easy_reset(t_handle.handle);
        else
            t_handle.handle = curl_easy_init();
        if (t_handle.handle) {
            t_handle.busy = true;
            m_cached = true;
            m_handle = t_handle.handle;
        }
    } else {
        m_handle = curl_easy_init();
    }
    if (m_handle && share())
        curl_easy_setopt(m_handle, CURLOPT_SHARE, share());
}

EasyHandle::~EasyHandle() {
    if (m_cached)
        t_handle.busy = false;
    else if (m_handle)
        curl_easy_cleanup(m_handle);
}

QByteArray defaultCaBundlePath() {
    ensureInitialised();
    static const QByteArray path = [] {
        QByteArray out;
        if (CURL* h = curl_easy_init()) {
            char* value = nullptr;
            if (curl_easy_getinfo(h, CURLINFO_CAINFO, &value) == CURLE_OK && value)
                out = value;
            curl_easy_cleanup(h);
        }
        return out;
    }();
    return path;
}

} // namespace sv::curl

#include "platform/FileReadAhead.h"

#include <algorithm>
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

namespace sv {

namespace {

// `size` bytes of memory followed by the same bytes again; nullptr when it cannot be had.
char* mapRingTwice(qint64 size) {
    const int fd = ::memfd_create("sv-read-ahead", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    char* ring = nullptr;
    if (::ftruncate(fd, size) == 0) {
        void* area =
            ::mmap(nullptr, size_t(2 * size), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area != MAP_FAILED) {
            char* base = static_cast<char*>(area);
            if (::mmap(base, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) !=
                    MAP_FAILED &&
                ::mmap(base + size, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED,
                       fd, 0) != MAP_FAILED)
                ring = base;
            else
                ::munmap(area, size_t(2 * size));
        }
    }
    ::close(fd);
    return ring;
}

} // namespace

FileReadAhead::FileReadAhead(int fd, qint64 size)
    : m_fd(fd)
    , m_size(size)
    , m_ring(mapRingTwice(kRing)) {
    if (m_ring)
        m_thread = std::thread([this] { run(); });
}

FileReadAhead::~FileReadAhead() {
    if (!m_ring)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_released.notify_all();
    m_thread.join();
    ::munmap(m_ring, size_t(2 * kRing));
}

size_t FileReadAhead::readable(qint64 offset, size_t most) {
    std::unique_lock lock(m_mutex);
    m_read.wait(lock, [&] { return m_loaded > offset || m_failed; });
    return m_loaded > offset ? size_t(std::min<qint64>(m_loaded - offset, qint64(most))) : 0;
}

void FileReadAhead::release(qint64 offset) {
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_done = std::max(m_done, offset);
        // The reading thread waits for room for a whole piece: one wake-up per piece.
        wake = m_waitingForRoom && kRing - (m_loaded - m_done) >= kPiece;
        if (wake)
            m_waitingForRoom = false;
    }
    if (wake)
        m_released.notify_one();
}

void FileReadAhead::run() {
    std::unique_lock lock(m_mutex);
    while (m_loaded < m_size) {
        const auto room = [&] { return kRing - (m_loaded - m_done); };
        if (room() < std::min(kPiece, m_size - m_loaded)) {
            m_waitingForRoom = true;
            m_released.wait(lock, [&] { return m_stop || !m_waitingForRoom; });
        }
        if (m_stop)
            return;
        const qint64 loaded = m_loaded;
        const size_t want = size_t(std::min({room(), kPiece, m_size - loaded}));
        lock.unlock();
        ssize_t n;
        do
            n = ::pread(m_fd, m_ring + loaded % kRing, want, loaded);
        while (n < 0 && errno == EINTR);
        lock.lock();
        if (n <= 0) {
            m_failed = true; // an error, or the file shrank while it was sent
            break;
        }
        m_loaded += n;
        m_read.notify_one();
    }
    m_read.notify_one();
}

} // namespace sv

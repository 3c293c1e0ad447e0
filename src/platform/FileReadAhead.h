#pragma once

// Reads an open file ahead of a transfer on a thread of its own, into a ring of memory mapped
// twice end to end: every stretch of the ring up to its size is contiguous, so the transfer
// hands out what was read where it lies, without copying it. Not part of the platform
// interface.

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace sv {

class FileReadAhead {
public:
    // Reads `size` bytes of `fd` from its start; `fd` stays open as long as this lives.
    FileReadAhead(int fd, qint64 size);
    ~FileReadAhead();
    FileReadAhead(const FileReadAhead&) = delete;
    FileReadAhead& operator=(const FileReadAhead&) = delete;

    // The ring could not be set up: nothing is read.
    bool failed() const { return m_ring == nullptr; }

    // How many bytes from `offset` on (at most `most`) are read and lie at data(offset), waiting
    // while none are; 0 when the file could not be read (or shrank) before `offset`.
    size_t readable(qint64 offset, size_t most);
    const char* data(qint64 offset) const { return m_ring + offset % kRing; }
    // The bytes before `offset` are no longer needed: the ring may take new ones in their place.
    void release(qint64 offset);

private:
    static constexpr qint64 kRing = 8 * 1024 * 1024;
    static constexpr qint64 kPiece = 1024 * 1024;

    void run();

    int m_fd;
    qint64 m_size;
    char* m_ring = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_read;     // to the transfer
    std::condition_variable m_released; // to the reading thread
    qint64 m_loaded = 0;                // read so far
    qint64 m_done = 0;                  // no longer needed
    bool m_failed = false;              // the file could not be read to its end
    bool m_waitingForRoom = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace sv

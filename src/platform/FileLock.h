#pragma once

// An exclusive advisory lock (flock) held for the life of the object, so that a step which reads
// shared state and then writes it (the settings file, the keyring's install secret) cannot be
// interleaved with the same step in another process. Threads of one process that share a
// descriptor are not kept apart by it: they need their own mutex as well.

#include <QString>

namespace sv {

// Opens (creating it with mode 0600) the lock file at `path`; -1 when that fails.
int openLockFile(const QString& path);

class FileLock {
public:
    // Locks an open descriptor, which stays the caller's; a negative one locks nothing.
    explicit FileLock(int fd);
    // Opens (creating it 0600) and locks the file at the path; when it cannot be opened the
    // reason is logged and nothing is locked.
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    void lock();

    int m_fd = -1;
    bool m_owned = false;
};

} // namespace sv

#pragma once

// An exclusive advisory lock (flock) held for a scope, so that another process cannot interleave
// its own read, change and write of the same file. The lock lives on a companion file beside the
// guarded one ("<file>.lock"), which stays in place: replacing the guarded file by rename would
// otherwise drop a lock taken on it. Locks of two descriptors exclude each other within one
// process too, but a thread must not take a second lock on the same file.

#include <QString>

namespace sv {

// Opens (creating it with mode 0600) the lock file at `path`; -1 when that fails.
int openLockFile(const QString& path);

class FileLock {
public:
    explicit FileLock(int fd); // waits for the lock; a descriptor of -1 locks nothing
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

} // namespace sv

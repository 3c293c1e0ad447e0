#pragma once

// Makes a file and its folder impossible to write for the user running the test: their write
// permissions taken away, or for root (who writes past permissions) the immutable flag set on
// both. Undone by the same call with `on` false.

#include <QFile>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv::test {

// Sets or clears the immutable flag (which only root may set).
inline bool setImmutable(const QString& path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

inline bool setPermissionsReadOnly(const QString& file, const QString& folder, bool on) {
    return ::chmod(QFile::encodeName(file).constData(), on ? 0444 : 0600) == 0 &&
           ::chmod(QFile::encodeName(folder).constData(), on ? 0555 : 0700) == 0;
}

inline bool makeReadOnly(const QString& file, const QString& folder, bool on) {
    if (::geteuid() != 0)
        return setPermissionsReadOnly(file, folder, on);
    // The file first when locking, last when unlocking: a locked folder cannot be searched
    // for changes to it otherwise.
    return on ? setImmutable(file, true) && setImmutable(folder, true)
              : setImmutable(folder, false) && setImmutable(file, false);
}

} // namespace sv::test

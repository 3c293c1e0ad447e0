#include "platform/FileLock.h"

#include "platform/Log.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sv {

int openLockFile(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                  0600);
}

FileLock::FileLock(int fd)
    : m_fd(fd) {
    lock();
}

FileLock::FileLock(const QString& path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                  0600))
    , m_owned(true) {
    if (m_fd < 0)
        SV_LOG_WARNING(QStringLiteral("Cannot open the lock file %1: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    lock();
}

void FileLock::lock() {
    if (m_fd < 0)
        return;
    while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FileLock::~FileLock() {
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    if (m_owned)
        ::close(m_fd);
}

} // namespace sv

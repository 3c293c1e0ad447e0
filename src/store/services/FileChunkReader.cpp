#include "store/services/FileChunkReader.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace sv {

FileChunkReader::FileChunkReader(const QString& path) {
    if (path.isEmpty()) {
        m_error = ENOENT;
        return;
    }
    const QByteArray native = QFile::encodeName(path);
    do {
        m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

FileChunkReader::~FileChunkReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

qsizetype FileChunkReader::read(char* buffer, qsizetype capacity) {
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, static_cast<size_t>(capacity));
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            m_error = errno;
            return -1;
        }
    }
}

} // namespace sv

#include "store/services/AtomicFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace sv {

AtomicFileWriter::AtomicFileWriter(const QString& destination)
    : m_destination(destination) {
    const QFileInfo info(destination);
    // A short fixed prefix keeps the temporary name within NAME_MAX whatever the file is called.
    m_temporaryPath = QFile::encodeName(info.path() + QStringLiteral("/.sv-part-XXXXXX"));
    m_fd = ::mkostemp(m_temporaryPath.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        m_temporaryPath.clear();
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!m_committed)
        discard();
}

void AtomicFileWriter::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaryPath.isEmpty()) {
        ::unlink(m_temporaryPath.constData());
        m_temporaryPath.clear();
    }
}

bool AtomicFileWriter::write(const char* data, qsizetype length) {
    if (m_fd < 0)
        return false;
    while (length > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(length));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            return false;
        }
        if (n == 0) {
            m_error = EIO;
            return false;
        }
        data += n;
        length -= n;
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (m_fd < 0)
        return false;
    // close() is where a delayed write error (network file systems, quotas) shows up.
    const int rc = ::close(m_fd);
    m_fd = -1;
    if (rc != 0) {
        m_error = errno;
        discard();
        return false;
    }
    if (::rename(m_temporaryPath.constData(), QFile::encodeName(m_destination).constData()) != 0) {
        m_error = errno;
        discard();
        return false;
    }
    m_temporaryPath.clear();
    m_committed = true;
    return true;
}

} // namespace sv

#pragma once

// Writing a whole buffer to an open file and flushing it to disk, as the atomic replacements do
// before they rename their hidden file into place.

#include <QByteArray>
#include <cerrno>
#include <unistd.h>

namespace sv {

// 0 once every byte is written and flushed; otherwise the error (EIO for a write that took none).
inline int writeWholeAndSync(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        left -= n;
    }
    return ::fsync(fd) != 0 ? errno : 0;
}

} // namespace sv

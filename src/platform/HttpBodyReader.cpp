#include "platform/HttpBodyReader.h"

#include "platform/HttpError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {
Error fileError(const QString& path, int err) {
    return makeError(kHttpErrorDomain, HttpErrorFileRead,
                     QStringLiteral("The file %1 could not be read: %2.")
                         .arg(path, QString::fromLocal8Bit(std::strerror(err))),
                     {{QStringLiteral("path"), path}});
}
} // namespace

std::unique_ptr<HttpBodyReader> HttpBodyReader::fromData(QByteArray data) {
    std::unique_ptr<HttpBodyReader> reader(new HttpBodyReader);
    reader->m_kind = Kind::Data;
    reader->m_size = data.size();
    reader->m_data = std::move(data);
    return reader;
}

Result<std::unique_ptr<HttpBodyReader>> HttpBodyReader::fromFile(const QString& path, qint64 offset,
                                                                 qint64 length) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fileError(path, errno);
    std::unique_ptr<HttpBodyReader> reader(new HttpBodyReader);
    reader->m_kind = Kind::File;
    reader->m_fd = fd;
    reader->m_path = path;
    // The range is checked against the open file, so a file replaced meanwhile cannot slip in.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fileError(path, errno);
    if (!S_ISREG(st.st_mode))
        return makeError(
            kHttpErrorDomain, HttpErrorFileRead,
            QStringLiteral("The file %1 could not be read: it is not a regular file.").arg(path),
            {{QStringLiteral("path"), path}});
    Result<qint64> size = HttpBody::rangeLength(path, qint64(st.st_size), offset, length);
    if (!size)
        return size.error();
    reader->m_offset = offset;
    reader->m_size = *size;
    return reader;
}

std::unique_ptr<HttpBodyReader> HttpBodyReader::fromStream(HttpBody::Stream stream, qint64 size) {
    std::unique_ptr<HttpBodyReader> reader(new HttpBodyReader);
    reader->m_kind = Kind::Stream;
    reader->m_stream = std::move(stream);
    reader->m_size = size;
    return reader;
}

Result<std::unique_ptr<HttpBodyReader>> HttpBodyReader::open(const HttpBody& body) {
    switch (body.kind()) {
    case HttpBody::Kind::File:
        return fromFile(body.path(), body.offset(), body.length());
    case HttpBody::Kind::Stream:
        return fromStream(body.stream(), body.length());
    case HttpBody::Kind::Data:
    case HttpBody::Kind::None:
    case HttpBody::Kind::Form:
        break;
    }
    return fromData(body.data());
}

HttpBodyReader::~HttpBodyReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 HttpBodyReader::read(char* buffer, qint64 maxLength) {
    if (m_error)
        return -1;
    switch (m_kind) {
    case Kind::Data: {
        const qint64 n = std::min<qint64>(maxLength, m_size - m_position);
        std::memcpy(buffer, m_data.constData() + m_position, size_t(n));
        m_position += n;
        return n;
    }
    case Kind::File: {
        const qint64 wanted = std::min<qint64>(maxLength, m_size - m_position);
        if (wanted <= 0)
            return 0;
        ssize_t n;
        do {
            n = ::pread(m_fd, buffer, size_t(wanted), off_t(m_offset + m_position));
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            m_error = fileError(m_path, errno);
            return -1;
        }
        if (n == 0) {
            m_error = makeError(
                kHttpErrorDomain, HttpErrorFileRead,
                QStringLiteral("The file %1 became shorter while it was being sent.").arg(m_path),
                {{QStringLiteral("path"), m_path}});
            return -1;
        }
        m_position += n;
        return n;
    }
    case Kind::Stream: {
        qint64 wanted = maxLength;
        if (m_size >= 0)
            wanted = std::min<qint64>(wanted, m_size - m_position);
        if (wanted <= 0)
            return 0;
        Result<qint64> n = m_stream(buffer, wanted);
        if (!n) {
            m_error = n.error();
            return -1;
        }
        if (*n < 0 || *n > wanted || (*n == 0 && m_size >= 0 && m_position < m_size)) {
            m_error =
                makeError(kHttpErrorDomain, HttpErrorFileRead,
                          QStringLiteral("The data to send ended before its announced size."));
            return -1;
        }
        m_position += *n;
        return *n;
    }
    }
    return -1;
}

bool HttpBodyReader::seek(qint64 position) {
    if (m_kind == Kind::Stream)
        return position == m_position;
    if (position < 0 || position > m_size)
        return false;
    m_position = position;
    return true;
}

} // namespace sv

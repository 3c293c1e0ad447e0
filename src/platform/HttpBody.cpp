#include "platform/HttpBody.h"

#include "platform/HttpError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace sv {

HttpBody HttpBody::fromData(QByteArray data) {
    HttpBody body;
    body.m_kind = Kind::Data;
    body.m_data = std::move(data);
    return body;
}

HttpBody HttpBody::fromFile(QString path, qint64 offset, qint64 length) {
    HttpBody body;
    body.m_kind = Kind::File;
    body.m_path = std::move(path);
    body.m_offset = offset;
    body.m_length = length;
    return body;
}

HttpBody HttpBody::fromStream(Stream stream, qint64 size) {
    HttpBody body;
    body.m_kind = Kind::Stream;
    body.m_stream = std::move(stream);
    body.m_length = size < 0 ? -1 : size;
    return body;
}

HttpBody HttpBody::fromForm(MultipartForm form) {
    HttpBody body;
    body.m_kind = Kind::Form;
    body.m_form = std::make_shared<const MultipartForm>(std::move(form));
    return body;
}

Result<qint64> HttpBody::contentLength() const {
    switch (m_kind) {
    case Kind::None:
        return qint64(0);
    case Kind::Data:
        return qint64(m_data.size());
    case Kind::File:
        return fileRangeLength(m_path, m_offset, m_length);
    case Kind::Stream:
        return m_length;
    case Kind::Form:
        return qint64(-1);
    }
    return qint64(-1);
}

Result<qint64> HttpBody::fileRangeLength(const QString& path, qint64 offset, qint64 length) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        const int err = errno;
        return makeError(kHttpErrorDomain, HttpErrorFileRead,
                         QStringLiteral("The file %1 could not be read: %2.")
                             .arg(path, QString::fromLocal8Bit(std::strerror(err))),
                         {{QStringLiteral("path"), path}});
    }
    if (!S_ISREG(st.st_mode))
        return makeError(
            kHttpErrorDomain, HttpErrorFileRead,
            QStringLiteral("The file %1 could not be read: it is not a regular file.").arg(path),
            {{QStringLiteral("path"), path}});
    return rangeLength(path, qint64(st.st_size), offset, length);
}

Result<qint64> HttpBody::rangeLength(const QString& path, qint64 size, qint64 offset,
                                     qint64 length) {
    if (offset < 0 || offset > size || length < -1 || (length >= 0 && length > size - offset))
        return makeError(kHttpErrorDomain, HttpErrorInvalidRequest,
                         QStringLiteral("The part of the file %1 to send (%2 bytes from byte %3) "
                                        "lies outside the file, which has %4 bytes.")
                             .arg(path)
                             .arg(length)
                             .arg(offset)
                             .arg(size),
                         {{QStringLiteral("path"), path}});
    return length < 0 ? size - offset : length;
}

} // namespace sv

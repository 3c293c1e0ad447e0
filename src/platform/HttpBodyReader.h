#pragma once

// Feeds a request body (or one multipart file part) to libcurl: bytes from memory, a byte range
// of a file read with pread() as the transfer asks, or a caller's stream. Rewindable except for
// streams. A read failure is kept in error() and ends the transfer.

#include "platform/Error.h"
#include "platform/HttpBody.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace sv {

class HttpBodyReader {
public:
    static std::unique_ptr<HttpBodyReader> fromData(QByteArray data);
    // Opens the file and checks that the range lies inside it.
    static Result<std::unique_ptr<HttpBodyReader>> fromFile(const QString& path, qint64 offset,
                                                            qint64 length);
    static std::unique_ptr<HttpBodyReader> fromStream(HttpBody::Stream stream, qint64 size);
    // Data, File and Stream bodies.
    static Result<std::unique_ptr<HttpBodyReader>> open(const HttpBody& body);

    ~HttpBodyReader();
    HttpBodyReader(const HttpBodyReader&) = delete;
    HttpBodyReader& operator=(const HttpBodyReader&) = delete;

    qint64 size() const { return m_size; } // -1 when unknown
    // Up to `maxLength` bytes into `buffer`; 0 at the end; -1 on failure (see error()).
    qint64 read(char* buffer, qint64 maxLength);
    // Back to byte `position` of the body; false when the body cannot be rewound.
    bool seek(qint64 position);
    const std::optional<Error>& error() const { return m_error; }

private:
    enum class Kind { Data, File, Stream };
    HttpBodyReader() = default;

    Kind m_kind = Kind::Data;
    QByteArray m_data;
    QString m_path;
    int m_fd = -1;
    qint64 m_offset = 0;
    qint64 m_size = -1;
    qint64 m_position = 0;
    HttpBody::Stream m_stream;
    std::optional<Error> m_error;
};

} // namespace sv

#pragma once

// What a request sends: nothing, bytes in memory, a byte range of a file (read while sending,
// never loaded whole; sizes are 64-bit so files of 4 GiB and more work), bytes pulled from a
// caller's stream, or a multipart form.

#include "platform/Error.h"
#include "platform/MultipartForm.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace sv {

class HttpBody {
public:
    // Fills `buffer` with up to `maxLength` bytes and returns how many; 0 ends the body. Called
    // on the transfer thread. A stream cannot be rewound, so a request with one is never
    // retried or re-sent on a redirect.
    using Stream = std::function<Result<qint64>(char* buffer, qint64 maxLength)>;

    enum class Kind { None, Data, File, Stream, Form };

    HttpBody() = default;
    static HttpBody fromData(QByteArray data);
    // `length` -1 sends from `offset` to the end of the file.
    static HttpBody fromFile(QString path, qint64 offset = 0, qint64 length = -1);
    // `size` -1: unknown, sent with chunked transfer coding over HTTP/1.1.
    static HttpBody fromStream(Stream stream, qint64 size = -1);
    static HttpBody fromForm(MultipartForm form);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::None; }
    const QByteArray& data() const { return m_data; }
    const QString& path() const { return m_path; }
    qint64 offset() const { return m_offset; }
    qint64 length() const { return m_length; }
    const Stream& stream() const { return m_stream; }
    const MultipartForm& form() const { return *m_form; }

    // Bytes the body sends: data size, the checked file range, the stream's size (-1 when
    // unknown), 0 for no body. Forms are measured by the transfer itself (-1 here).
    Result<qint64> contentLength() const;

    // The length of the range [offset, offset+length) of the file, `length` -1 meaning to its
    // end; an Error when the file cannot be read or the range does not lie inside it.
    static Result<qint64> fileRangeLength(const QString& path, qint64 offset, qint64 length);
    // The same check for a file already opened and found to hold `fileSize` bytes.
    static Result<qint64> rangeLength(const QString& path, qint64 fileSize, qint64 offset,
                                      qint64 length);

private:
    Kind m_kind = Kind::None;
    QByteArray m_data;
    QString m_path;
    qint64 m_offset = 0;
    qint64 m_length = -1;
    Stream m_stream;
    std::shared_ptr<const MultipartForm> m_form;
};

} // namespace sv

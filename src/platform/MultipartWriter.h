#pragma once

// A multipart/form-data body written byte for byte as the image hosts expect it, streamed from
// disk: a prefix in memory, the file's bytes (or a byte range of them) read while sending, and
// a suffix in memory, with the whole length known before the first byte goes, so no file is
// held in memory however large it is.
//
// Two layouts:
// - Standard: every part is "--B\r\n", its headers, a blank line, its bytes and "\r\n"; the
//   body ends with "--B--\r\n". Boundaries are "Boundary-" and an upper-case UUID.
// - LeadingBreak: every part starts with "\r\n--B\r\n" and its bytes end it; the body ends with
//   "\r\n--B--\r\n". Boundaries are a bare upper-case UUID.
// Field names and file names go between quotes: `"`, CR and LF in them are written %22, %0D
// and %0A, so an outside name can never end the header line or the quoted text.

#include "platform/Error.h"
#include "platform/HttpBody.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace sv {

class MultipartWriter {
public:
    enum class Layout { Standard, LeadingBreak };

    explicit MultipartWriter(QByteArray boundary, Layout layout = Layout::Standard);

    // "Boundary-XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (45 characters), new on every call.
    static QByteArray generateBoundaryString();
    // The bare upper-case UUID (36 characters).
    static QByteArray generateUuidBoundary();
    // `"`, CR and LF written as %22, %0D, %0A.
    static QByteArray quotedText(const QString& text);

    const QByteArray& boundary() const { return m_boundary; }
    // "multipart/form-data; boundary=B"
    QByteArray contentType() const;

    // Parts in the order added.
    void addField(const QString& name, const QString& value);
    // A file part: `filename` in the header, `mimeType` as its Content-Type, the bytes of
    // [offset, offset+length) of `path` (-1: to the end) as its body.
    void addFile(const QString& name, const QString& path, const QString& filename,
                 const QString& mimeType, qint64 offset = 0, qint64 length = -1);
    // A file part whose bytes are given (small files, tests).
    void addFileData(const QString& name, const QByteArray& data, const QString& filename,
                     const QString& mimeType);

    // The body's length; an Error when a file cannot be read or its range lies outside it.
    Result<qint64> contentLength() const;
    // The whole body in memory (svtool, tests, small bodies).
    Result<QByteArray> toBytes() const;
    // The body streamed while it is sent. A file that has become shorter than measured ends
    // the body with an Error instead of sending fewer bytes than announced.
    Result<HttpBody> body() const;

private:
    struct Piece {
        Piece() = default;
        Piece(QByteArray b) // NOLINT: a piece in memory
            : bytes(std::move(b)) {}
        QByteArray bytes; // in memory
        QString path;     // or a byte range of a file
        qint64 offset = 0;
        qint64 length = -1;
    };
    void addHead(const QByteArray& disposition, const QString& mimeType);
    QList<Piece> pieces() const;
    Result<QList<Piece>> measuredPieces() const;

    QByteArray m_boundary;
    Layout m_layout;
    QList<Piece> m_parts;
};

} // namespace sv

#include "platform/MultipartWriter.h"

#include <QFile>
#include <QUuid>
#include <cstring>
#include <memory>

namespace sv {

MultipartWriter::MultipartWriter(QByteArray boundary, Layout layout)
    : m_boundary(std::move(boundary))
    , m_layout(layout) {}

QByteArray MultipartWriter::generateUuidBoundary() {
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper();
}

QByteArray MultipartWriter::generateBoundaryString() {
    return "Boundary-" + generateUuidBoundary();
}

QByteArray MultipartWriter::quotedText(const QString& text) {
    QByteArray out = text.toUtf8();
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return out;
}

QByteArray MultipartWriter::contentType() const {
    return "multipart/form-data; boundary=" + m_boundary;
}

void MultipartWriter::addHead(const QByteArray& disposition, const QString& mimeType) {
    QByteArray head = m_layout == Layout::LeadingBreak ? QByteArray("\r\n") : QByteArray();
    head += "--" + m_boundary + "\r\n" + disposition + "\r\n";
    if (!mimeType.isNull())
        head += "Content-Type: " + mimeType.toUtf8() + "\r\n";
    head += "\r\n";
    m_parts.append(Piece(head));
}

void MultipartWriter::addField(const QString& name, const QString& value) {
    addHead("Content-Disposition: form-data; name=\"" + quotedText(name) + "\"", QString());
    m_parts.append(Piece(value.toUtf8() + (m_layout == Layout::Standard ? "\r\n" : "")));
}

void MultipartWriter::addFile(const QString& name, const QString& path, const QString& filename,
                              const QString& mimeType, qint64 offset, qint64 length) {
    addHead("Content-Disposition: form-data; name=\"" + quotedText(name) + "\"; filename=\"" +
                quotedText(filename) + "\"",
            mimeType.isNull() ? QStringLiteral("") : mimeType);
    Piece file;
    file.path = path;
    file.offset = offset;
    file.length = length;
    m_parts.append(file);
    if (m_layout == Layout::Standard)
        m_parts.append(Piece("\r\n"));
}

void MultipartWriter::addFileData(const QString& name, const QByteArray& data,
                                  const QString& filename, const QString& mimeType) {
    addHead("Content-Disposition: form-data; name=\"" + quotedText(name) + "\"; filename=\"" +
                quotedText(filename) + "\"",
            mimeType.isNull() ? QStringLiteral("") : mimeType);
    m_parts.append(Piece(data + (m_layout == Layout::Standard ? "\r\n" : "")));
}

QList<MultipartWriter::Piece> MultipartWriter::pieces() const {
    QList<Piece> all = m_parts;
    all.append(Piece((m_layout == Layout::LeadingBreak ? "\r\n--" : "--") + m_boundary + "--\r\n"));
    return all;
}

Result<QList<MultipartWriter::Piece>> MultipartWriter::measuredPieces() const {
    QList<Piece> all = pieces();
    for (Piece& p : all) {
        if (p.path.isEmpty())
            continue;
        auto length = HttpBody::fileRangeLength(p.path, p.offset, p.length);
        if (!length)
            return length.error();
        p.length = *length;
    }
    return all;
}

Result<qint64> MultipartWriter::contentLength() const {
    auto all = measuredPieces();
    if (!all)
        return all.error();
    qint64 total = 0;
    for (const Piece& p : *all)
        total += p.path.isEmpty() ? p.bytes.size() : p.length;
    return total;
}

namespace {

// Where a streamed body is: the piece, the bytes of it already sent, the open file.
struct StreamState {
    QList<QByteArray> bytes;
    QStringList paths;
    QList<qint64> offsets, lengths;
    qsizetype index = 0;
    qint64 sent = 0;
    std::unique_ptr<QFile> file;
};

} // namespace

Result<HttpBody> MultipartWriter::body() const {
    auto all = measuredPieces();
    if (!all)
        return all.error();
    auto state = std::make_shared<StreamState>();
    qint64 total = 0;
    for (const Piece& p : *all) {
        state->bytes << p.bytes;
        state->paths << p.path;
        state->offsets << p.offset;
        state->lengths << (p.path.isEmpty() ? p.bytes.size() : p.length);
        total += state->lengths.last();
    }
    HttpBody::Stream stream = [state](char* buffer, qint64 maxLength) -> Result<qint64> {
        while (state->index < state->lengths.size()) {
            const qsizetype i = state->index;
            const qint64 left = state->lengths[i] - state->sent;
            if (left <= 0) {
                state->file.reset();
                ++state->index;
                state->sent = 0;
                continue;
            }
            const qint64 n = std::min(left, maxLength);
            if (state->paths[i].isEmpty()) {
                std::memcpy(buffer, state->bytes[i].constData() + state->sent, size_t(n));
                state->sent += n;
                return n;
            }
            if (!state->file) {
                state->file = std::make_unique<QFile>(state->paths[i]);
                if (!state->file->open(QIODevice::ReadOnly) ||
                    !state->file->seek(state->offsets[i] + state->sent))
                    return Error{
                        QStringLiteral("file"),
                        1,
                        QStringLiteral("The file %1 could not be read.").arg(state->paths[i]),
                        {}};
            }
            const qint64 got = state->file->read(buffer, n);
            if (got <= 0)
                return Error{QStringLiteral("file"),
                             2,
                             QStringLiteral("The file %1 became shorter while it was sent.")
                                 .arg(state->paths[i]),
                             {}};
            state->sent += got;
            return got;
        }
        return qint64(0);
    };
    return HttpBody::fromStream(std::move(stream), total);
}

Result<QByteArray> MultipartWriter::toBytes() const {
    auto all = measuredPieces();
    if (!all)
        return all.error();
    QByteArray out;
    for (const Piece& p : *all) {
        if (p.path.isEmpty()) {
            out += p.bytes;
            continue;
        }
        QFile f(p.path);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(p.offset))
            return Error{QStringLiteral("file"),
                         1,
                         QStringLiteral("The file %1 could not be read.").arg(p.path),
                         {}};
        const QByteArray data = f.read(p.length);
        if (data.size() != p.length)
            return Error{
                QStringLiteral("file"),
                2,
                QStringLiteral("The file %1 became shorter while it was read.").arg(p.path),
                {}};
        out += data;
    }
    return out;
}

} // namespace sv

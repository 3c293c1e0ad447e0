#pragma once

// The SHA-256 of a byte range of a file, read in small pieces, so that a body sent from the file
// can be signed without ever being held in memory.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace sv {

class S3FileDigest {
public:
    // Asked between pieces; answering true stops the digest with a cancelled error.
    using Stop = std::function<bool()>;

    // Lower-case hex SHA-256 of [offset, offset + length). Fails when the file cannot be read
    // or holds fewer bytes than asked (it changed since its size was taken).
    static Result<QByteArray> sha256Hex(const QString& path, qint64 offset, qint64 length,
                                        const Stop& stop = {});
};

} // namespace sv

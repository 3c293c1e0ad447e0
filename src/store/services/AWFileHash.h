#pragma once

// MD5, SHA-1, SHA-512 and CRC-32 of data in memory (answered as lowercase hex) and of files
// streamed from disk (answered as standard Base64 of the digest bytes, as storage services such
// as the Box upload commit expect). No instances.

#include "store/services/FileHashComputationContext.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace sv {

class AWFileHash {
public:
    AWFileHash() = delete;

    static QString md5HashOfData(const QByteArray& data);
    static QString sha1HashOfData(const QByteArray& data);
    static QString sha512HashOfData(const QByteArray& data);
    static QString crc32HashOfData(const QByteArray& data);

    // nullopt when the file cannot be opened or read; an empty file hashes as empty input.
    static std::optional<QString> md5HashOfFileAtPath(const QString& path);
    static std::optional<QString> sha1HashOfFileAtPath(const QString& path);
    static std::optional<QString> sha512HashOfFileAtPath(const QString& path);
    static std::optional<QString> crc32HashOfFileAtPath(const QString& path);

    // The generic routines: data in slices of 4,096 bytes → lowercase hex; a file streamed
    // through a fixed buffer → Base64 of the digest (no line breaks, "=" padded).
    static QString hashOfNSData(const QByteArray& data,
                                const FileHashComputationContext& computationContext);
    static std::optional<QString>
    hashOfFileAtPath(const QString& path, const FileHashComputationContext& computationContext);

    static constexpr qsizetype kChunkSize = 4096;
};

} // namespace sv

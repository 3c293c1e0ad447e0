#pragma once

// Message digests of strings and of files streamed from disk, as lowercase hex text. Used for
// cache keys and request signatures (MD5 of a string), the file hash carried by an upload and
// content checks asked for by storage services (SHA-1 / SHA-256 of a file).

#include "platform/Crypto.h"

#include <QString>
#include <optional>

namespace sv {

// The chunk size every caller passes; 0 (or less) means this size too.
inline constexpr qsizetype kDefaultDigestChunkSize = 4096;

// MD5 of the text's UTF-8 bytes up to the first NUL, 32 lowercase hex digits.
QString md5(const QString& text);

// The digest of the file streamed through a buffer of `chunkSize` bytes (at least
// 64 KiB, which leaves the digest unchanged), lowercase hex; nullopt when the file
// cannot be opened or a read fails. An empty file gives the digest of empty input.
std::optional<QString> fileHexDigest(crypto::DigestAlgorithm algorithm, const QString& path,
                                     qsizetype chunkSize = kDefaultDigestChunkSize);
std::optional<QString> fileSHA1HexDigest(const QString& path,
                                         qsizetype chunkSize = kDefaultDigestChunkSize);
std::optional<QString> fileSHA256HexDigest(const QString& path,
                                           qsizetype chunkSize = kDefaultDigestChunkSize);

} // namespace sv

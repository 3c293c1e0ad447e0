#include "store/services/Digests.h"

#include "store/services/FileChunkReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace sv {

QString md5(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // Only the bytes before an embedded NUL count, as for a C string.
    const qsizetype length = static_cast<qsizetype>(::strnlen(utf8.constData(), utf8.size()));
    crypto::Digest digest(crypto::DigestAlgorithm::Md5);
    digest.update(utf8.constData(), length);
    return QString::fromLatin1(digest.final().toHex());
}

std::optional<QString> fileHexDigest(crypto::DigestAlgorithm algorithm, const QString& path,
                                     qsizetype chunkSize) {
    if (chunkSize <= 0)
        chunkSize = kDefaultDigestChunkSize;
    // Reading more than a small chunk at a time saves system calls; the digest is the same.
    const qsizetype readSize = std::max(chunkSize, kMinimumFileReadSize);
    FileChunkReader reader(path);
    if (!reader.isOpen())
        return std::nullopt;
    crypto::Digest digest(algorithm);
    const auto buffer = std::make_unique<char[]>(static_cast<size_t>(readSize));
    for (;;) {
        const qsizetype n = reader.read(buffer.get(), readSize);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        digest.update(buffer.get(), n);
    }
    return QString::fromLatin1(digest.final().toHex());
}

std::optional<QString> fileSHA1HexDigest(const QString& path, qsizetype chunkSize) {
    return fileHexDigest(crypto::DigestAlgorithm::Sha1, path, chunkSize);
}

std::optional<QString> fileSHA256HexDigest(const QString& path, qsizetype chunkSize) {
    return fileHexDigest(crypto::DigestAlgorithm::Sha256, path, chunkSize);
}

} // namespace sv

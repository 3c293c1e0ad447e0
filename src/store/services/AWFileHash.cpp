#include "store/services/AWFileHash.h"

#include "platform/Crypto.h"
#include "store/services/Crc32.h"
#include "store/services/FileChunkReader.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace sv {

namespace {

// The running state of one computation, on the caller's stack.
struct DigestState {
    crypto::DigestAlgorithm algorithm;
    std::optional<crypto::Digest> digest;
};

FileHashComputationContext digestContext(DigestState& state) {
    FileHashComputationContext context;
    context.init = [&state] { state.digest.emplace(state.algorithm); };
    context.update = [&state](const char* bytes, quint32 length) {
        state.digest->update(bytes, length);
    };
    context.final = [&state](unsigned char* out) {
        const QByteArray d = state.digest->final();
        std::copy(d.cbegin(), d.cend(), reinterpret_cast<char*>(out));
    };
    context.digestLength = static_cast<quint64>(crypto::Digest::length(state.algorithm));
    return context;
}

FileHashComputationContext crc32Context(Crc32& state) {
    FileHashComputationContext context;
    context.init = [&state] { state.reset(); };
    context.update = [&state](const char* bytes, quint32 length) { state.update(bytes, length); };
    context.final = [&state](unsigned char* out) {
        const QByteArray d = state.bigEndianBytes();
        std::copy(d.cbegin(), d.cend(), reinterpret_cast<char*>(out));
    };
    context.digestLength = 4;
    return context;
}

QString dataHash(crypto::DigestAlgorithm algorithm, const QByteArray& data) {
    DigestState state{algorithm, {}};
    return AWFileHash::hashOfNSData(data, digestContext(state));
}

std::optional<QString> fileHash(crypto::DigestAlgorithm algorithm, const QString& path) {
    DigestState state{algorithm, {}};
    return AWFileHash::hashOfFileAtPath(path, digestContext(state));
}

} // namespace

QString AWFileHash::hashOfNSData(const QByteArray& data,
                                 const FileHashComputationContext& computationContext) {
    computationContext.init();
    for (qsizetype offset = 0; offset < data.size(); offset += kChunkSize) {
        const qsizetype slice = std::min(kChunkSize, data.size() - offset);
        computationContext.update(data.constData() + offset, static_cast<quint32>(slice));
    }
    QByteArray digest(static_cast<qsizetype>(computationContext.digestLength), '\0');
    computationContext.final(reinterpret_cast<unsigned char*>(digest.data()));
    return QString::fromLatin1(digest.toHex());
}

std::optional<QString>
AWFileHash::hashOfFileAtPath(const QString& path,
                             const FileHashComputationContext& computationContext) {
    FileChunkReader reader(path);
    if (!reader.isOpen())
        return std::nullopt;
    computationContext.init();
    const qsizetype readSize = std::max(kChunkSize, kMinimumFileReadSize);
    const auto buffer = std::make_unique<char[]>(static_cast<size_t>(readSize));
    bool ok = false;
    for (;;) {
        const qsizetype n = reader.read(buffer.get(), readSize);
        if (n < 0)
            break;
        if (n == 0) {
            ok = true;
            break;
        }
        computationContext.update(buffer.get(), static_cast<quint32>(n));
    }
    QByteArray digest(static_cast<qsizetype>(computationContext.digestLength), '\0');
    computationContext.final(reinterpret_cast<unsigned char*>(digest.data()));
    if (!ok)
        return std::nullopt;
    return QString::fromLatin1(digest.toBase64());
}

QString AWFileHash::md5HashOfData(const QByteArray& data) {
    return dataHash(crypto::DigestAlgorithm::Md5, data);
}

QString AWFileHash::sha1HashOfData(const QByteArray& data) {
    return dataHash(crypto::DigestAlgorithm::Sha1, data);
}

QString AWFileHash::sha512HashOfData(const QByteArray& data) {
    return dataHash(crypto::DigestAlgorithm::Sha512, data);
}

QString AWFileHash::crc32HashOfData(const QByteArray& data) {
    Crc32 state;
    return hashOfNSData(data, crc32Context(state));
}

std::optional<QString> AWFileHash::md5HashOfFileAtPath(const QString& path) {
    return fileHash(crypto::DigestAlgorithm::Md5, path);
}

std::optional<QString> AWFileHash::sha1HashOfFileAtPath(const QString& path) {
    return fileHash(crypto::DigestAlgorithm::Sha1, path);
}

std::optional<QString> AWFileHash::sha512HashOfFileAtPath(const QString& path) {
    return fileHash(crypto::DigestAlgorithm::Sha512, path);
}

std::optional<QString> AWFileHash::crc32HashOfFileAtPath(const QString& path) {
    Crc32 state;
    return hashOfFileAtPath(path, crc32Context(state));
}

} // namespace sv

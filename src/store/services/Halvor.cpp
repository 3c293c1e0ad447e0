#include "store/services/Halvor.h"

#include "platform/Crypto.h"
#include "store/services/AtomicFileWriter.h"
#include "store/services/CryptoStatusError.h"
#include "store/services/FileChunkReader.h"
#include "store/services/StrictUtf8.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

using Direction = crypto::AesCbc::Direction;

const QString kPathKey = QStringLiteral("path");

QString errnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

Error cocoaError(int code, const QString& message, const QString& path = {}, int err = 0) {
    QVariantMap info;
    if (!path.isEmpty())
        info.insert(kPathKey, path);
    if (err != 0)
        info.insert(QStringLiteral("errno"), err);
    return makeError(kCocoaErrorDomain, code, message, info);
}

Error posixError(const QString& message, const QString& path, int err) {
    return makeError(kPOSIXErrorDomain, err,
                     message + QStringLiteral(": ") + errnoText(err) + QLatin1Char('.'),
                     {{kPathKey, path}});
}

Error writeError(const QString& destination, int err) {
    const bool outOfSpace = err == ENOSPC || err == EDQUOT || err == EFBIG;
    return cocoaError(
        outOfSpace ? cocoaerror::kFileWriteOutOfSpace : cocoaerror::kFileWriteUnknown,
        QStringLiteral("Could not write the destination file: %1.").arg(errnoText(err)),
        destination, err);
}

bool statPath(const QString& path, struct stat& st, bool follow = true) {
    const QByteArray native = QFile::encodeName(path);
    return (follow ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) == 0;
}

bool isReadableFile(const QString& path) {
    struct stat st {};
    return statPath(path, st) && !S_ISDIR(st.st_mode) &&
           ::access(QFile::encodeName(path).constData(), R_OK) == 0;
}

// The path without its last component: "/a/b" → "/a", "/a" → "/", "b" → "".
QString deletingLastPathComponent(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    QString parent = path.left(slash);
    while (parent.size() > 1 && parent.endsWith(QLatin1Char('/')))
        parent.chop(1);
    return parent;
}

bool isDirectory(const QString& path) {
    struct stat st {};
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

// True when both names reach the same file (hard links, symbolic links, "./" spellings).
bool isSameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    return statPath(a, sa) && statPath(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

Status transformFile(Direction direction, const QString& source, const QString& destination,
                     const QString& password) {
    if (source.isEmpty() || destination.isEmpty())
        return cocoaError(cocoaerror::kFileReadInvalidFileName,
                          QStringLiteral("Source and destination paths must be non-empty."));
    if (password.isNull())
        return cocoaError(cocoaerror::kFileReadInvalidFileName,
                          QStringLiteral("Password must not be nil."));
    if (source == destination)
        return cocoaError(cocoaerror::kFileWriteInvalidFileName,
                          QStringLiteral("Source and destination must be different paths."));
    if (!isReadableFile(source))
        return cocoaError(cocoaerror::kFileReadNoSuchFile,
                          QStringLiteral("The source file does not exist or is not readable."),
                          source);
    const QString parent = deletingLastPathComponent(destination);
    if (parent.isEmpty() || !isDirectory(parent))
        return cocoaError(cocoaerror::kFileWriteInvalidFileName,
                          QStringLiteral("The destination directory does not exist."), destination);
    // Different spellings of one file would otherwise replace the source by its own output.
    if (isSameFile(source, destination))
        return cocoaError(cocoaerror::kFileWriteInvalidFileName,
                          QStringLiteral("Source and destination must be different paths."));

    FileChunkReader reader(source);
    if (!reader.isOpen())
        return posixError(QStringLiteral("Could not open the source file"), source, reader.error());

    struct stat existing {};
    if (statPath(destination, existing, false) && S_ISDIR(existing.st_mode))
        return cocoaError(cocoaerror::kFileWriteUnknown,
                          QStringLiteral("Could not create the destination file."), destination,
                          EISDIR);
    // The output goes to a temporary file that replaces the destination only once complete.
    AtomicFileWriter writer(destination);
    if (!writer.isOpen())
        return cocoaError(cocoaerror::kFileWriteUnknown,
                          QStringLiteral("Could not create the destination file."), destination,
                          writer.error());

    crypto::AesCbc cipher(direction, Halvor::keyMaterial(password));
    if (!cipher.isValid())
        return cryptoStatusError(cryptostatus::kParamError);

    QByteArray input(Halvor::kChunkSize, Qt::Uninitialized);
    QByteArray output;
    output.reserve(Halvor::kChunkSize + 16); // reused for every chunk
    qint64 total = 0;
    for (;;) {
        const qsizetype n = reader.read(input.data(), Halvor::kChunkSize);
        if (n < 0)
            return posixError(QStringLiteral("Could not read the source file"), source,
                              reader.error());
        if (n == 0)
            break;
        total += n;
        output.resize(0);
        if (!cipher.update(input.constData(), n, output))
            return cryptoStatusError(cryptostatus::kUnspecifiedError);
        if (!output.isEmpty() && !writer.write(output.constData(), output.size()))
            return writeError(destination, writer.error());
    }
    output.resize(0);
    if (!cipher.finish(output)) {
        if (direction == Direction::Encrypt)
            return cryptoStatusError(cryptostatus::kUnspecifiedError);
        return cryptoStatusError(total % 16 != 0 ? cryptostatus::kAlignmentError
                                                 : cryptostatus::kDecodeError);
    }
    if (!output.isEmpty() && !writer.write(output.constData(), output.size()))
        return writeError(destination, writer.error());
    if (!writer.commit())
        return writeError(destination, writer.error());
    return {};
}

} // namespace

Result<QString> Halvor::randomEncryptionKeyWithError() {
    const std::optional<QByteArray> bytes = crypto::randomBytes(16);
    if (!bytes)
        return makeError(
            kOSStatusErrorDomain, -1,
            QStringLiteral("Could not generate secure random bytes for encryption key."));
    return QString::fromLatin1(bytes->toHex());
}

QByteArray Halvor::keyMaterial(const QString& password) {
    QByteArray key = password.toUtf8();
    const qsizetype size = key.size() < 16 ? 16 : key.size() < 24 ? 24 : 32;
    key.truncate(size);
    key.append(QByteArray(size - key.size(), '\0'));
    return key;
}

Status Halvor::encryptFileAtPath(const QString& source, const QString& destination,
                                 const QString& password) {
    return transformFile(Direction::Encrypt, source, destination, password);
}

Status Halvor::decryptFileAtPath(const QString& source, const QString& destination,
                                 const QString& password) {
    return transformFile(Direction::Decrypt, source, destination, password);
}

Result<QByteArray> Halvor::encryptData(const QByteArray& data, const QString& password) {
    crypto::AesCbc cipher(Direction::Encrypt, keyMaterial(password));
    if (!cipher.isValid())
        return cryptoStatusError(cryptostatus::kParamError);
    QByteArray out;
    out.reserve(data.size() + 16);
    if (!cipher.update(data.constData(), data.size(), out) || !cipher.finish(out))
        return cryptoStatusError(cryptostatus::kUnspecifiedError);
    return out;
}

static QByteArray textKey(const QString& password) {
    return crypto::digest(crypto::DigestAlgorithm::Sha256, password.toUtf8());
}

std::optional<QString> Halvor::encrypt(const QString& text, const QString& password) {
    const std::optional<QByteArray> cipher =
        crypto::aesCbcEncrypt(text.toUtf8(), textKey(password));
    if (!cipher)
        return std::nullopt;
    return QString::fromLatin1(cipher->toBase64());
}

std::optional<QString> Halvor::decrypt(const QString& base64, const QString& password) {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const std::optional<QByteArray> plain = crypto::aesCbcDecrypt(*decoded, textKey(password));
    if (!plain)
        return std::nullopt;
    return decodeUtf8Strictly(*plain);
}

} // namespace sv

#pragma once

// Symmetric encryption of files and texts. The main use is the encrypted upload: a fresh random
// key encrypts the file into "<name>.enc", the key travels to the recipient in the link and the
// landing page decrypts the download. The .enc file is nothing but AES-CBC ciphertext (PKCS#7
// padding, zero initialisation vector, no header), so its format must not change.
// No instances and no state; every operation may run on any thread and blocks its caller.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace sv {

inline const QString kCocoaErrorDomain = QStringLiteral("NSCocoaErrorDomain");
inline const QString kOSStatusErrorDomain = QStringLiteral("NSOSStatusErrorDomain");
inline const QString kPOSIXErrorDomain = QStringLiteral("NSPOSIXErrorDomain");

namespace cocoaerror {
inline constexpr int kFileWriteUnknown = 512;
inline constexpr int kFileReadInvalidFileName = 258;
inline constexpr int kFileReadNoSuchFile = 260;
inline constexpr int kFileWriteInvalidFileName = 514;
inline constexpr int kFileWriteOutOfSpace = 640;
} // namespace cocoaerror

class Halvor {
public:
    Halvor() = delete;

    // 16 secure random bytes as 32 lowercase hex digits. The text itself (its 32 ASCII bytes)
    // is the password of the file encryption, so the cipher is AES-256.
    static Result<QString> randomEncryptionKeyWithError();

    // Streams `source` through AES-CBC into `destination` in 1 MiB chunks. A null password is
    // refused; the key is keyMaterial(password). On any failure nothing is left at the
    // destination (a file that was there before is kept).
    static Status encryptFileAtPath(const QString& source, const QString& destination,
                                    const QString& password);
    // The reverse of encryptFileAtPath, with the same checks; a wrong key or damaged file fails
    // the padding check ("Decode Error") and leaves nothing at the destination.
    static Status decryptFileAtPath(const QString& source, const QString& destination,
                                    const QString& password);

    // The ciphertext of `data` in the .enc format, key from keyMaterial(password).
    static Result<QByteArray> encryptData(const QByteArray& data, const QString& password);

    // Text encryption with SHA-256 of the password as key and a zero vector, as Base64 text;
    // nullopt on any failure (decrypt: bad Base64, wrong password, plaintext not UTF-8).
    static std::optional<QString> encrypt(const QString& text, const QString& password);
    static std::optional<QString> decrypt(const QString& base64, const QString& password);

    // The password's UTF-8 bytes zero-padded or cut to an AES key size: 0-15 bytes → 16,
    // 16-23 → 24, 24 or more → 32.
    static QByteArray keyMaterial(const QString& password);

    static constexpr qsizetype kChunkSize = 1048576;
};

} // namespace sv

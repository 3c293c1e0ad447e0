#pragma once

// The passphrase envelope of the connection and preferences export files: AES-256-CBC with
// PKCS#7 padding over the text's UTF-8 bytes, key = bytes 0-31 and initialisation vector =
// bytes 32-47 of SHA-384 of the passphrase's UTF-8 bytes. No header, salt or tag, so the same
// text and passphrase always give the same envelope.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

namespace sv {

class PassphraseEnvelope {
public:
    PassphraseEnvelope() = delete;

    // The raw ciphertext (the export files).
    static Result<QByteArray> encrypt(const QString& text, const QString& passphrase);
    // The ciphertext as standard Base64 without line breaks.
    static Result<QString> encryptToBase64(const QString& text, const QString& passphrase);
    // Decodes Base64 ignoring every character outside its alphabet (line breaks, spaces), then
    // decrypts. A wrong passphrase or damaged text fails with "Decrypt Error!".
    static Result<QString> decryptBase64(const QString& base64, const QString& passphrase);
    static Result<QString> decrypt(const QByteArray& ciphertext, const QString& passphrase);
};

} // namespace sv

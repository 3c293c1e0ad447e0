#pragma once

// The client's half of the encryption a Secret Service session puts on secrets in transit
// ("dh-ietf1024-sha256-aes128-cbc-pkcs7"): Diffie-Hellman over the 1024-bit IETF Second Oakley
// Group with generator 2, the shared value (as many bytes as the prime) digested by HKDF-SHA256
// with no salt and no info into a 128-bit key, and AES-128-CBC with PKCS#7 padding and a fresh
// 16-byte IV per secret. Every key and intermediate value is wiped when no longer needed.

#include <QByteArray>
#include <memory>
#include <optional>

namespace sv {

class SecretTransferCipher {
public:
    // A fresh key pair; isValid() is false when one could not be made.
    SecretTransferCipher();
    ~SecretTransferCipher();
    SecretTransferCipher(const SecretTransferCipher&) = delete;
    SecretTransferCipher& operator=(const SecretTransferCipher&) = delete;

    bool isValid() const;
    // Ours, as an unsigned big-endian integer of the fewest bytes.
    QByteArray publicKey() const;
    // Derives the session key from the peer's public key; false for a key that is not in
    // (1, p - 1), which would make the shared value guessable.
    bool agree(const QByteArray& peerPublicKey);
    bool hasKey() const;

    struct Sealed {
        QByteArray iv;
        QByteArray cipherText;
    };
    // Needs a key (agree()); nullopt when OpenSSL fails.
    std::optional<Sealed> encrypt(const QByteArray& plain) const;
    // nullopt for a wrong IV size, a cipher text that is not whole blocks, or bad padding.
    std::optional<QByteArray> decrypt(const QByteArray& iv, const QByteArray& cipherText) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// HKDF (extract and expand) with SHA-256, an empty salt and empty info; empty on failure.
QByteArray hkdfSha256(const QByteArray& inputKey, int length);

// Overwrites the bytes in place (in a way the compiler does not drop).
void wipeBytes(QByteArray& bytes);

} // namespace sv

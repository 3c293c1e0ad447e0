#pragma once

// Digests, AES-CBC and secure random bytes on OpenSSL's libcrypto.

#include <QByteArray>
#include <memory>
#include <optional>

namespace sv::crypto {

enum class DigestAlgorithm { Md5, Sha1, Sha256, Sha384, Sha512 };

// Incremental digest. update() may be called any number of times, then final() once.
class Digest {
public:
    explicit Digest(DigestAlgorithm algorithm);
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void update(const char* data, qsizetype length);
    void update(const QByteArray& data) { update(data.constData(), data.size()); }
    QByteArray final();
    static int length(DigestAlgorithm algorithm);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

QByteArray digest(DigestAlgorithm algorithm, const QByteArray& data);
QByteArray hmac(DigestAlgorithm algorithm, const QByteArray& key, const QByteArray& data);

// AES in CBC mode with PKCS#7 padding. The key length picks AES-128/192/256 (16/24/32 bytes);
// an empty iv means 16 zero bytes.
class AesCbc {
public:
    enum class Direction { Encrypt, Decrypt };
    AesCbc(Direction direction, const QByteArray& key, const QByteArray& iv = {});
    ~AesCbc();
    AesCbc(const AesCbc&) = delete;
    AesCbc& operator=(const AesCbc&) = delete;

    bool isValid() const; // false when the key length is not 16, 24 or 32 or the cipher failed
    // Appends the output for `length` more input bytes to `out`; false on a cipher failure.
    bool update(const char* data, qsizetype length, QByteArray& out);
    // Appends the final block; false when padding is wrong (decrypting) or the cipher failed.
    bool finish(QByteArray& out);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

std::optional<QByteArray> aesCbcEncrypt(const QByteArray& plain, const QByteArray& key,
                                        const QByteArray& iv = {});
std::optional<QByteArray> aesCbcDecrypt(const QByteArray& cipher, const QByteArray& key,
                                        const QByteArray& iv = {});

// Bytes from the operating system's cryptographically secure source; nullopt on failure.
std::optional<QByteArray> randomBytes(qsizetype count);
// A uniformly drawn integer in [0, bound) from the secure source, without modulo bias.
std::optional<quint32> randomUniform(quint32 bound);

// Makes libcrypto set up, once, its random generators and its lookups of the digests, the cipher
// and the key derivation used here, which their first use would otherwise pay (milliseconds). Run
// on a thread of its own early, it spares that to whichever code needs them first.
void warmUp();

} // namespace sv::crypto

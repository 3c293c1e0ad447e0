#include "platform/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

namespace sv::crypto {

static const EVP_MD* mdFor(DigestAlgorithm algorithm) {
    switch (algorithm) {
    case DigestAlgorithm::Md5:
        return EVP_md5();
    case DigestAlgorithm::Sha1:
        return EVP_sha1();
    case DigestAlgorithm::Sha256:
        return EVP_sha256();
    case DigestAlgorithm::Sha384:
        return EVP_sha384();
    case DigestAlgorithm::Sha512:
        return EVP_sha512();
    }
    return EVP_sha256();
}

struct Digest::Impl {
    EVP_MD_CTX* ctx = nullptr;
};

Digest::Digest(DigestAlgorithm algorithm) : m_impl(std::make_unique<Impl>()) {
    m_impl->ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(m_impl->ctx, mdFor(algorithm), nullptr);
}

Digest::~Digest() { EVP_MD_CTX_free(m_impl->ctx); }

void Digest::update(const char* data, qsizetype length) {
    if (length > 0)
        EVP_DigestUpdate(m_impl->ctx, data, static_cast<size_t>(length));
}

QByteArray Digest::final() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(m_impl->ctx, out, &n);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(n));
}

int Digest::length(DigestAlgorithm algorithm) { return EVP_MD_get_size(mdFor(algorithm)); }

QByteArray digest(DigestAlgorithm algorithm, const QByteArray& data) {
    Digest d(algorithm);
    d.update(data);
    return d.final();
}

QByteArray hmac(DigestAlgorithm algorithm, const QByteArray& key, const QByteArray& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(mdFor(algorithm), key.constData(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()),
         out, &n);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(n));
}

struct AesCbc::Impl {
    EVP_CIPHER_CTX* ctx = nullptr;
    bool valid = false;
};

AesCbc::AesCbc(Direction direction, const QByteArray& key, const QByteArray& iv)
    : m_impl(std::make_unique<Impl>()) {
    const EVP_CIPHER* cipher = nullptr;
    switch (key.size()) {
    case 16:
        cipher = EVP_aes_128_cbc();
        break;
    case 24:
        cipher = EVP_aes_192_cbc();
        break;
    case 32:
        cipher = EVP_aes_256_cbc();
        break;
    default:
        return;
    }
    QByteArray ivBytes = iv.isEmpty() ? QByteArray(16, '\0') : iv;
    if (ivBytes.size() != 16)
        return;
    m_impl->ctx = EVP_CIPHER_CTX_new();
    if (!m_impl->ctx)
        return;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(ivBytes.constData());
    const int ok = direction == Direction::Encrypt
                       ? EVP_EncryptInit_ex(m_impl->ctx, cipher, nullptr, k, v)
                       : EVP_DecryptInit_ex(m_impl->ctx, cipher, nullptr, k, v);
    m_impl->valid = ok == 1;
}

AesCbc::~AesCbc() {
    if (m_impl->ctx)
        EVP_CIPHER_CTX_free(m_impl->ctx);
}

bool AesCbc::isValid() const { return m_impl->valid; }

bool AesCbc::update(const char* data, qsizetype length, QByteArray& out) {
    if (!m_impl->valid)
        return false;
    if (length <= 0)
        return true;
    const qsizetype start = out.size();
    out.resize(start + length + 16);
    int written = 0;
    const int ok = EVP_CipherUpdate(m_impl->ctx, reinterpret_cast<unsigned char*>(out.data() + start),
                                    &written, reinterpret_cast<const unsigned char*>(data),
                                    static_cast<int>(length));
    out.resize(start + (ok == 1 ? written : 0));
    if (ok != 1)
        m_impl->valid = false;
    return ok == 1;
}

bool AesCbc::finish(QByteArray& out) {
    if (!m_impl->valid)
        return false;
    const qsizetype start = out.size();
    out.resize(start + 16);
    int written = 0;
    const int ok = EVP_CipherFinal_ex(m_impl->ctx,
                                      reinterpret_cast<unsigned char*>(out.data() + start), &written);
    out.resize(start + (ok == 1 ? written : 0));
    m_impl->valid = false;
    return ok == 1;
}

static std::optional<QByteArray> oneShot(AesCbc::Direction direction, const QByteArray& input,
                                         const QByteArray& key, const QByteArray& iv) {
    AesCbc aes(direction, key, iv);
    QByteArray out;
    out.reserve(input.size() + 16);
    if (!aes.update(input.constData(), input.size(), out) || !aes.finish(out))
        return std::nullopt;
    return out;
}

std::optional<QByteArray> aesCbcEncrypt(const QByteArray& plain, const QByteArray& key,
                                        const QByteArray& iv) {
    return oneShot(AesCbc::Direction::Encrypt, plain, key, iv);
}

std::optional<QByteArray> aesCbcDecrypt(const QByteArray& cipher, const QByteArray& key,
                                        const QByteArray& iv) {
    return oneShot(AesCbc::Direction::Decrypt, cipher, key, iv);
}

std::optional<QByteArray> randomBytes(qsizetype count) {
    QByteArray out(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()),
                                static_cast<int>(count)) != 1)
        return std::nullopt;
    return out;
}

std::optional<quint32> randomUniform(quint32 bound) {
    if (bound == 0)
        return std::nullopt;
    // Reject the top values that would make some results more likely than others.
    const quint32 limit = UINT32_MAX - (UINT32_MAX % bound);
    for (;;) {
        quint32 value = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1)
            return std::nullopt;
        if (value < limit)
            return value % bound;
    }
}

void warmUp() {
    unsigned char scratch[1];
    (void)RAND_bytes(scratch, 1);
    (void)RAND_priv_bytes(scratch, 1); // the generator that private keys come from
    (void)digest(DigestAlgorithm::Sha256, QByteArray());
    (void)hmac(DigestAlgorithm::Sha256, QByteArray(32, '\0'), QByteArray());
    (void)aesCbcEncrypt(QByteArray(1, '\0'), QByteArray(16, '\0'));
    EVP_KDF_free(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
}

} // namespace sv::crypto

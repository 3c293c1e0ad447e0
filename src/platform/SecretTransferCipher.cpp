#include "platform/SecretTransferCipher.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

namespace sv {

namespace {

constexpr int kPrimeBytes = 128; // the 1024-bit group
constexpr int kKeyBytes = 16;    // AES-128
constexpr int kBlockBytes = 16;

struct BnFree {
    void operator()(BIGNUM* n) const { BN_clear_free(n); }
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
    void operator()(EVP_KDF* k) const { EVP_KDF_free(k); }
    void operator()(EVP_KDF_CTX* k) const { EVP_KDF_CTX_free(k); }
};
template <typename T> using Owned = std::unique_ptr<T, BnFree>;

const unsigned char* bytes(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}
unsigned char* bytes(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}

} // namespace

void wipeBytes(QByteArray& b) {
    if (!b.isEmpty()) // data() detaches: a copy shared with someone else is theirs to wipe
        OPENSSL_cleanse(b.data(), size_t(b.size()));
}

QByteArray hkdfSha256(const QByteArray& inputKey, int length) {
    Owned<EVP_KDF> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    if (!kdf)
        return {};
    Owned<EVP_KDF_CTX> ctx(EVP_KDF_CTX_new(kdf.get()));
    if (!ctx)
        return {};
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(
            OSSL_KDF_PARAM_KEY, const_cast<char*>(inputKey.constData()), size_t(inputKey.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray out(length, '\0');
    if (EVP_KDF_derive(ctx.get(), bytes(out), size_t(length), params) != 1) {
        wipeBytes(out);
        return {};
    }
    return out;
}

struct SecretTransferCipher::Impl {
    Owned<BIGNUM> prime;
    Owned<BIGNUM> privateKey;
    QByteArray publicKey;
    QByteArray key; // empty until agree()
    ~Impl() { wipeBytes(key); }
};

SecretTransferCipher::SecretTransferCipher()
    : m_impl(std::make_unique<Impl>()) {
    Owned<BN_CTX> ctx(BN_CTX_new());
    Owned<BIGNUM> prime(BN_get_rfc2409_prime_1024(nullptr));
    Owned<BIGNUM> range(BN_new());
    Owned<BIGNUM> secret(BN_secure_new());
    Owned<BIGNUM> generator(BN_new());
    Owned<BIGNUM> pub(BN_new());
    if (!ctx || !prime || !range || !secret || !generator || !pub)
        return;
    // The private exponent is uniform in [2, p - 2].
    if (!BN_copy(range.get(), prime.get()) || !BN_sub_word(range.get(), 3) ||
        !BN_priv_rand_range(secret.get(), range.get()) || !BN_add_word(secret.get(), 2))
        return;
    BN_set_flags(secret.get(), BN_FLG_CONSTTIME);
    if (!BN_set_word(generator.get(), 2) ||
        !BN_mod_exp(pub.get(), generator.get(), secret.get(), prime.get(), ctx.get()))
        return;
    QByteArray encoded(BN_num_bytes(pub.get()), '\0');
    BN_bn2bin(pub.get(), bytes(encoded));
    m_impl->prime = std::move(prime);
    m_impl->privateKey = std::move(secret);
    m_impl->publicKey = encoded;
}

SecretTransferCipher::~SecretTransferCipher() = default;

bool SecretTransferCipher::isValid() const {
    return m_impl->privateKey != nullptr;
}

QByteArray SecretTransferCipher::publicKey() const {
    return m_impl->publicKey;
}

bool SecretTransferCipher::hasKey() const {
    return !m_impl->key.isEmpty();
}

bool SecretTransferCipher::agree(const QByteArray& peerPublicKey) {
    if (!isValid() || peerPublicKey.isEmpty() || peerPublicKey.size() > kPrimeBytes)
        return false;
    Owned<BN_CTX> ctx(BN_CTX_new());
    Owned<BIGNUM> peer(BN_bin2bn(bytes(peerPublicKey), int(peerPublicKey.size()), nullptr));
    Owned<BIGNUM> limit(BN_dup(m_impl->prime.get()));
    Owned<BIGNUM> shared(BN_secure_new());
    if (!ctx || !peer || !limit || !shared || !BN_sub_word(limit.get(), 1))
        return false;
    if (BN_cmp(peer.get(), BN_value_one()) <= 0 || BN_cmp(peer.get(), limit.get()) >= 0)
        return false;
    if (!BN_mod_exp(shared.get(), peer.get(), m_impl->privateKey.get(), m_impl->prime.get(),
                    ctx.get()))
        return false;
    // Both sides digest the value at the prime's full width, leading zero bytes included.
    QByteArray value(kPrimeBytes, '\0');
    if (BN_bn2binpad(shared.get(), bytes(value), kPrimeBytes) != kPrimeBytes) {
        wipeBytes(value);
        return false;
    }
    QByteArray key = hkdfSha256(value, kKeyBytes);
    wipeBytes(value);
    if (key.size() != kKeyBytes)
        return false;
    wipeBytes(m_impl->key);
    m_impl->key = key;
    return true;
}

std::optional<SecretTransferCipher::Sealed>
SecretTransferCipher::encrypt(const QByteArray& plain) const {
    if (!hasKey())
        return std::nullopt;
    Sealed sealed;
    sealed.iv = QByteArray(kBlockBytes, '\0');
    if (RAND_bytes(bytes(sealed.iv), kBlockBytes) != 1)
        return std::nullopt;
    Owned<EVP_CIPHER_CTX> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, bytes(m_impl->key),
                                   bytes(sealed.iv)) != 1)
        return std::nullopt;
    sealed.cipherText = QByteArray((plain.size() / kBlockBytes + 1) * kBlockBytes, '\0');
    int written = 0;
    int last = 0;
    if (EVP_EncryptUpdate(ctx.get(), bytes(sealed.cipherText), &written, bytes(plain),
                          int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), bytes(sealed.cipherText) + written, &last) != 1)
        return std::nullopt;
    sealed.cipherText.truncate(written + last);
    return sealed;
}

std::optional<QByteArray> SecretTransferCipher::decrypt(const QByteArray& iv,
                                                        const QByteArray& cipherText) const {
    if (!hasKey() || iv.size() != kBlockBytes || cipherText.isEmpty() ||
        cipherText.size() % kBlockBytes != 0)
        return std::nullopt;
    Owned<EVP_CIPHER_CTX> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, bytes(m_impl->key),
                                   bytes(iv)) != 1)
        return std::nullopt;
    QByteArray plain(cipherText.size(), '\0');
    int written = 0;
    int last = 0;
    if (EVP_DecryptUpdate(ctx.get(), bytes(plain), &written, bytes(cipherText),
                          int(cipherText.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + written, &last) != 1) {
        wipeBytes(plain);
        return std::nullopt;
    }
    // Shrinking keeps the buffer: clear the padding bytes left past the end first.
    OPENSSL_cleanse(plain.data() + written + last, size_t(plain.size() - written - last));
    plain.truncate(written + last);
    return plain;
}

} // namespace sv

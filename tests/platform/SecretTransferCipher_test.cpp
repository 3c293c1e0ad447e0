#include "platform/SecretTransferCipher.h"

#include <gtest/gtest.h>
#include <memory>
#include <openssl/bn.h>
#include <openssl/evp.h>

using namespace sv;

namespace {

struct BnFree {
    void operator()(BIGNUM* n) const { BN_free(n); }
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

QByteArray bytesOf(const BIGNUM* n) {
    QByteArray out(BN_num_bytes(n), '\0');
    BN_bn2bin(n, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

Bn prime() {
    return Bn(BN_get_rfc2409_prime_1024(nullptr));
}

// The prime plus `delta` (which may be negative), big-endian.
QByteArray primePlus(long delta) {
    Bn p = prime();
    if (delta >= 0)
        BN_add_word(p.get(), static_cast<BN_ULONG>(delta));
    else
        BN_sub_word(p.get(), static_cast<BN_ULONG>(-delta));
    return bytesOf(p.get());
}

std::optional<QByteArray> aesDecrypt(const QByteArray& key, const QByteArray& iv,
                                     const QByteArray& cipherText) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray out(cipherText.size() + 16, '\0');
    int n = 0;
    int last = 0;
    const auto u = [](const QByteArray& b) {
        return reinterpret_cast<const unsigned char*>(b.constData());
    };
    const bool ok =
        EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, u(key), u(iv)) == 1 &&
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n, u(cipherText),
                          int(cipherText.size())) == 1 &&
        EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &last) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    out.truncate(n + last);
    return out;
}

TEST(SecretTransferCipher, HkdfMatchesTheReferenceVectorWithoutSaltOrInfo) {
    // RFC 5869, test case 3 (SHA-256, empty salt and info).
    const QByteArray okm = hkdfSha256(QByteArray(22, '\x0b'), 42);
    EXPECT_EQ(okm.toHex(), QByteArray("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c"
                                      "738d2d9d201395faa4b61a96c8"));
}

TEST(SecretTransferCipher, TwoSidesAgreeAndCarrySecretsOfEverySize) {
    SecretTransferCipher ours;
    SecretTransferCipher theirs;
    ASSERT_TRUE(ours.isValid() && theirs.isValid());
    EXPECT_LE(ours.publicKey().size(), 128);
    EXPECT_NE(ours.publicKey().front(), '\0') << "the key is sent in its fewest bytes";
    EXPECT_FALSE(ours.encrypt("too early")) << "nothing is sealed before a key is agreed";
    ASSERT_TRUE(ours.agree(theirs.publicKey()));
    ASSERT_TRUE(theirs.agree(ours.publicKey()));

    for (int size : {0, 1, 15, 16, 17, 4096}) {
        const QByteArray plain(size, 'x');
        auto sealed = ours.encrypt(plain);
        ASSERT_TRUE(sealed) << size;
        EXPECT_EQ(sealed->iv.size(), 16);
        // PKCS#7 always pads, so a whole block of padding follows a plain text of whole blocks.
        EXPECT_EQ(sealed->cipherText.size(), (size / 16 + 1) * 16) << size;
        auto opened = theirs.decrypt(sealed->iv, sealed->cipherText);
        ASSERT_TRUE(opened) << size;
        EXPECT_EQ(*opened, plain);
    }
    auto first = ours.encrypt("same");
    auto second = ours.encrypt("same");
    EXPECT_NE(first->iv, second->iv) << "every secret gets a fresh IV";
}

TEST(SecretTransferCipher, RefusesPeerKeysThatGiveAGuessableSharedValue) {
    const QByteArray cases[] = {
        QByteArray(),  QByteArray(1, '\0'), QByteArray(1, '\1'), QByteArray(128, '\0'),
        primePlus(-1), primePlus(0),        primePlus(1),        QByteArray(129, '\x01'),
    };
    for (const QByteArray& key : cases) {
        SecretTransferCipher cipher;
        EXPECT_FALSE(cipher.agree(key)) << key.toHex().toStdString();
        EXPECT_FALSE(cipher.hasKey());
    }
    SecretTransferCipher cipher;
    EXPECT_TRUE(cipher.agree(QByteArray(1, '\2')));
}

TEST(SecretTransferCipher, DigestsTheSharedValueAtThePrimesFullWidth) {
    // The service computes the key from the shared value padded to 128 bytes. Find a peer whose
    // shared value with us starts with a zero byte (about one in 256) and check that our key is
    // the one the service derives.
    SecretTransferCipher ours;
    ASSERT_TRUE(ours.isValid());
    std::unique_ptr<BN_CTX, BnFree> ctx(BN_CTX_new());
    Bn p = prime();
    Bn ourPublic(BN_bin2bn(reinterpret_cast<const unsigned char*>(ours.publicKey().constData()),
                           int(ours.publicKey().size()), nullptr));
    Bn two(BN_new());
    BN_set_word(two.get(), 2);
    Bn peerSecret(BN_new());
    Bn peerPublic(BN_new());
    Bn shared(BN_new());
    bool found = false;
    for (int attempt = 0; attempt < 20000 && !found; ++attempt) {
        BN_rand_range(peerSecret.get(), p.get());
        BN_mod_exp(shared.get(), ourPublic.get(), peerSecret.get(), p.get(), ctx.get());
        found = BN_num_bytes(shared.get()) < 128;
    }
    ASSERT_TRUE(found);
    BN_mod_exp(peerPublic.get(), two.get(), peerSecret.get(), p.get(), ctx.get());
    ASSERT_TRUE(ours.agree(bytesOf(peerPublic.get())));

    QByteArray padded(128, '\0');
    BN_bn2binpad(shared.get(), reinterpret_cast<unsigned char*>(padded.data()), 128);
    const QByteArray key = hkdfSha256(padded, 16);
    auto sealed = ours.encrypt("the secret");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(aesDecrypt(key, sealed->iv, sealed->cipherText), QByteArray("the secret"));
}

TEST(SecretTransferCipher, DecryptRefusesMalformedInput) {
    SecretTransferCipher ours;
    SecretTransferCipher theirs;
    ASSERT_TRUE(ours.agree(theirs.publicKey()));
    ASSERT_TRUE(theirs.agree(ours.publicKey()));
    auto sealed = ours.encrypt("payload");
    ASSERT_TRUE(sealed);
    EXPECT_FALSE(theirs.decrypt(sealed->iv.left(15), sealed->cipherText));
    EXPECT_FALSE(theirs.decrypt(sealed->iv, sealed->cipherText.left(15)));
    EXPECT_FALSE(theirs.decrypt(sealed->iv, QByteArray()));
    SecretTransferCipher keyless;
    EXPECT_FALSE(keyless.decrypt(sealed->iv, sealed->cipherText));
}

TEST(SecretTransferCipher, WipesInPlaceWithoutTouchingASharedCopy) {
    QByteArray secret("hunter2");
    const QByteArray copy = secret;
    wipeBytes(secret);
    EXPECT_EQ(secret, QByteArray(7, '\0'));
    EXPECT_EQ(copy, QByteArray("hunter2"));
}

} // namespace

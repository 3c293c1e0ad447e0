#include "OpenSslProcess.h"
#include "TestEnvironment.h"
#include "platform/Crypto.h"
#include "store/services/PassphraseEnvelope.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {
const QString kText = QStringLiteral("0A1B2C3D4E5F \u00e9t\u00e9 \u2603 export payload");
const QString kPassphrase = QStringLiteral("correct horse battery staple");
} // namespace

TEST(PassphraseEnvelope, IsAesCbcKeyedBySha384OfThePassphrase) {
    const Result<QByteArray> cipher = PassphraseEnvelope::encrypt(kText, kPassphrase);
    ASSERT_TRUE(cipher);
    const QByteArray d = crypto::digest(crypto::DigestAlgorithm::Sha384, kPassphrase.toUtf8());
    const QString in = test::writeFile(QStringLiteral("envelope.bin"), *cipher);
    const auto run = test::opensslCipher(QStringLiteral("aes-256-cbc"), true, d.left(32).toHex(),
                                         d.mid(32, 16).toHex(), in);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(run.out), kText);
}

TEST(PassphraseEnvelope, SameTextAndPassphraseGiveTheSameEnvelope) {
    const Result<QString> a = PassphraseEnvelope::encryptToBase64(kText, kPassphrase);
    const Result<QString> b = PassphraseEnvelope::encryptToBase64(kText, kPassphrase);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_NE(*a, *PassphraseEnvelope::encryptToBase64(kText, kPassphrase + QLatin1Char('!')));
    EXPECT_EQ(*a, QString::fromLatin1(PassphraseEnvelope::encrypt(kText, kPassphrase)->toBase64()));
    EXPECT_EQ(PassphraseEnvelope::encrypt(QString(), kPassphrase)->size(), 16);
}

TEST(PassphraseEnvelope, RoundTripsRawAndBase64) {
    const Result<QByteArray> raw = PassphraseEnvelope::encrypt(kText, kPassphrase);
    ASSERT_TRUE(raw);
    EXPECT_EQ(PassphraseEnvelope::decrypt(*raw, kPassphrase).value(), kText);
    const Result<QString> base64 = PassphraseEnvelope::encryptToBase64(kText, kPassphrase);
    ASSERT_TRUE(base64);
    EXPECT_FALSE(base64->contains(QLatin1Char('\n')));
    EXPECT_EQ(PassphraseEnvelope::decryptBase64(*base64, kPassphrase).value(), kText);
}

TEST(PassphraseEnvelope, Base64WithLineBreaksAndSpacesStillDecodes) {
    const QString base64 = *PassphraseEnvelope::encryptToBase64(kText.repeated(5), kPassphrase);
    QString wrapped;
    for (qsizetype i = 0; i < base64.size(); i += 16)
        wrapped += base64.mid(i, 16) + QString::fromLatin1(i % 32 ? "\r\n" : " \t");
    const Result<QString> text = PassphraseEnvelope::decryptBase64(wrapped, kPassphrase);
    ASSERT_TRUE(text) << text.error().message.toStdString();
    EXPECT_EQ(*text, kText.repeated(5));
}

TEST(PassphraseEnvelope, WrongPassphraseOrDamagedTextIsAFailedDecryption) {
    const QByteArray raw = *PassphraseEnvelope::encrypt(kText, kPassphrase);
    QByteArray flipped = raw;
    flipped[flipped.size() - 1] = char(flipped.at(flipped.size() - 1) ^ 0x5a);
    const Result<QString> results[] = {
        PassphraseEnvelope::decrypt(raw, QStringLiteral("wrong passphrase")),
        PassphraseEnvelope::decrypt(raw.left(raw.size() - 1), kPassphrase),
        PassphraseEnvelope::decrypt(flipped, kPassphrase),
        PassphraseEnvelope::decrypt(QByteArray(), kPassphrase),
        PassphraseEnvelope::decryptBase64(QStringLiteral("not an envelope at all"), kPassphrase),
        PassphraseEnvelope::decryptBase64(QString(), kPassphrase),
    };
    for (const Result<QString>& r : results) {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, QStringLiteral("Decrypt Error!"));
    }
}

#include "store/services/PassphraseEnvelope.h"

#include "platform/Crypto.h"
#include "store/services/CryptoStatusError.h"
#include "store/services/StrictUtf8.h"

namespace sv {

namespace {

struct KeyAndIv {
    QByteArray key;
    QByteArray iv;
};

KeyAndIv derive(const QString& passphrase) {
    const QByteArray d = crypto::digest(crypto::DigestAlgorithm::Sha384, passphrase.toUtf8());
    return {d.left(32), d.mid(32, 16)};
}

Error encryptError() {
    return makeError(kCommonCryptoErrorDomain, cryptostatus::kUnspecifiedError,
                     QStringLiteral("Encrypt Error!"));
}

Error decryptError() {
    return makeError(kCommonCryptoErrorDomain, cryptostatus::kDecodeError,
                     QStringLiteral("Decrypt Error!"));
}

bool isBase64Character(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
           u == u'+' || u == u'/' || u == u'=';
}

} // namespace

Result<QByteArray> PassphraseEnvelope::encrypt(const QString& text, const QString& passphrase) {
    const KeyAndIv k = derive(passphrase);
    const std::optional<QByteArray> cipher = crypto::aesCbcEncrypt(text.toUtf8(), k.key, k.iv);
    if (!cipher)
        return encryptError();
    return *cipher;
}

Result<QString> PassphraseEnvelope::encryptToBase64(const QString& text,
                                                    const QString& passphrase) {
    Result<QByteArray> cipher = encrypt(text, passphrase);
    if (!cipher)
        return cipher.error();
    return QString::fromLatin1(cipher->toBase64());
}

Result<QString> PassphraseEnvelope::decryptBase64(const QString& base64,
                                                  const QString& passphrase) {
    QByteArray filtered;
    filtered.reserve(base64.size());
    for (QChar c : base64)
        if (isBase64Character(c))
            filtered.append(char(c.unicode()));
    return decrypt(QByteArray::fromBase64(filtered), passphrase);
}

Result<QString> PassphraseEnvelope::decrypt(const QByteArray& ciphertext,
                                            const QString& passphrase) {
    const KeyAndIv k = derive(passphrase);
    const std::optional<QByteArray> plain = crypto::aesCbcDecrypt(ciphertext, k.key, k.iv);
    if (!plain)
        return decryptError();
    std::optional<QString> text = decodeUtf8Strictly(*plain);
    if (!text)
        return decryptError();
    return *text;
}

} // namespace sv

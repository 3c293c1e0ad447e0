#include "app/entry/VXSignature.h"

#include "platform/Crypto.h"

#include <QDateTime>

namespace sv {

namespace {

constexpr int kBlock = 128; // SHA-512's block size

QString orNull(const QString* value) {
    return value ? *value : QStringLiteral("(null)");
}

} // namespace

VXSignature::VXSignature(const QByteArray& secret)
    : m_inner(std::make_unique<crypto::Digest>(crypto::DigestAlgorithm::Sha512)) {
    QByteArray key =
        secret.size() > kBlock ? crypto::digest(crypto::DigestAlgorithm::Sha512, secret) : secret;
    key.resize(kBlock, '\0');
    QByteArray innerPad(kBlock, '\0');
    m_outerPad.resize(kBlock);
    for (int i = 0; i < kBlock; ++i) {
        innerPad[i] = static_cast<char>(key[i] ^ 0x36);
        m_outerPad[i] = static_cast<char>(key[i] ^ 0x5c);
    }
    m_inner->update(innerPad);
}

VXSignature::~VXSignature() = default;

void VXSignature::addBody(const char* data, qsizetype length) {
    m_inner->update(data, length);
}

QString VXSignature::finish(const QString* filename, const QString* connection,
                            const QString* timestamp) {
    m_inner->update((orNull(filename) + orNull(connection) + orNull(timestamp)).toUtf8());
    crypto::Digest outer(crypto::DigestAlgorithm::Sha512);
    outer.update(m_outerPad);
    outer.update(m_inner->final());
    return QString::fromLatin1(outer.final().toBase64());
}

QString VXSignature::signatureOf(const QByteArray& body, const QMap<QByteArray, QString>& headers,
                                 const QByteArray& secret) {
    VXSignature signature(secret);
    signature.addBody(body.constData(), body.size());
    auto find = [&](const QByteArray& name) -> const QString* {
        auto it = headers.constFind(name);
        return it == headers.cend() ? nullptr : &it.value();
    };
    return signature.finish(find(kFilenameHeader), find(kConnectionHeader), find(kTimestampHeader));
}

double VXSignature::referenceTimeNow() {
    static const qint64 reference =
        QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return double(QDateTime::currentMSecsSinceEpoch() - reference) / 1000.0;
}

} // namespace sv

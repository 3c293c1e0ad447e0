#include "OpenSslProcess.h"
#include "TestEnvironment.h"
#include "platform/Crypto.h"
#include "store/services/AWFileHash.h"
#include "store/services/Digests.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace sv;
using sv::test::opensslFileDigest;

namespace {

QByteArray patternBytes(qsizetype size) {
    QByteArray out(size, '\0');
    quint32 x = 0x12345678u;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        out[i] = char(x >> 24);
    }
    return out;
}

QString hexOfBase64(const std::optional<QString>& base64) {
    if (!base64)
        return QStringLiteral("<none>");
    return QString::fromLatin1(QByteArray::fromBase64(base64->toLatin1()).toHex());
}

// Bit-at-a-time CRC-32, the definition the table-driven code must agree with.
quint32 referenceCrc32(const QByteArray& data) {
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data) {
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

const QString kEmptyMd5 = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
const QString kEmptySha1 = QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
const QString kEmptySha256 =
    QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
const QString kEmptySha512 = QStringLiteral(
    "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877ee"
    "c2f63b931bd47417a81a538327af927da3e");

} // namespace

TEST(StringMd5, HashesTheUtf8BytesUpToTheFirstNul) {
    EXPECT_EQ(md5(QString()), kEmptyMd5);
    EXPECT_EQ(md5(QStringLiteral("The quick brown fox jumps over the lazy dog")),
              QStringLiteral("9e107d9d372bb6826bd81d3542a419d6"));
    EXPECT_EQ(
        md5(QStringLiteral("\u00fc")),
        QString::fromLatin1(crypto::digest(crypto::DigestAlgorithm::Md5, "\xc3\xbc").toHex()));
    const QString withNul = QStringLiteral("abc") + QChar(0) + QStringLiteral("def");
    EXPECT_EQ(md5(withNul), md5(QStringLiteral("abc")));
    EXPECT_EQ(md5(withNul), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(AWFileHashOfData, KnownVectorsInLowercaseHex) {
    const QByteArray abc("abc");
    EXPECT_EQ(AWFileHash::md5HashOfData(abc), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(AWFileHash::sha1HashOfData(abc),
              QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(AWFileHash::sha512HashOfData(abc),
              QStringLiteral("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192"
                             "992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"));
    EXPECT_EQ(AWFileHash::crc32HashOfData("123456789"), QStringLiteral("cbf43926"));
    EXPECT_EQ(AWFileHash::crc32HashOfData("The quick brown fox jumps over the lazy dog"),
              QStringLiteral("414fa339"));
    // A leading zero byte of the checksum is kept: eight digits always.
    EXPECT_EQ(AWFileHash::crc32HashOfData("a").size(), 8);
}

TEST(AWFileHashOfData, EmptyDataGivesTheDigestOfEmptyInput) {
    EXPECT_EQ(AWFileHash::md5HashOfData({}), kEmptyMd5);
    EXPECT_EQ(AWFileHash::sha1HashOfData({}), kEmptySha1);
    EXPECT_EQ(AWFileHash::sha512HashOfData({}), kEmptySha512);
    EXPECT_EQ(AWFileHash::crc32HashOfData({}), QStringLiteral("00000000"));
}

TEST(AWFileHashOfData, DataLongerThanOneSliceIsHashedWhole) {
    for (qsizetype size : {4095, 4096, 4097, 3 * 4096 + 17}) {
        SCOPED_TRACE(size);
        const QByteArray data = patternBytes(size);
        EXPECT_EQ(AWFileHash::sha1HashOfData(data),
                  QString::fromLatin1(crypto::digest(crypto::DigestAlgorithm::Sha1, data).toHex()));
        EXPECT_EQ(AWFileHash::crc32HashOfData(data),
                  QStringLiteral("%1").arg(referenceCrc32(data), 8, 16, QLatin1Char('0')));
    }
}

TEST(AWFileHashOfFile, AnswersInBase64OfTheDigestBytes) {
    const QString path = test::writeFile(QStringLiteral("digits.txt"), "123456789");
    EXPECT_EQ(AWFileHash::crc32HashOfFileAtPath(path), QStringLiteral("y/Q5Jg=="));

    const std::optional<QString> hex = fileSHA1HexDigest(path, 4096);
    const std::optional<QString> base64 = AWFileHash::sha1HashOfFileAtPath(path);
    ASSERT_TRUE(hex && base64);
    EXPECT_EQ(hex->size(), 40);
    EXPECT_EQ(base64->size(), 28);
    EXPECT_TRUE(base64->endsWith(QLatin1Char('=')));
    EXPECT_EQ(hexOfBase64(base64), *hex);
}

TEST(FileDigests, AgreeWithOpensslOnAFileOfSeveralChunks) {
    const QByteArray data = patternBytes(3 * 1048576 + 123);
    const QString path = test::writeFile(QStringLiteral("big.bin"), data);
    EXPECT_EQ(fileSHA256HexDigest(path, 4096), opensslFileDigest(QStringLiteral("sha256"), path));
    EXPECT_EQ(fileSHA1HexDigest(path, 4096), opensslFileDigest(QStringLiteral("sha1"), path));
    EXPECT_EQ(hexOfBase64(AWFileHash::md5HashOfFileAtPath(path)),
              opensslFileDigest(QStringLiteral("md5"), path));
    EXPECT_EQ(hexOfBase64(AWFileHash::sha1HashOfFileAtPath(path)),
              opensslFileDigest(QStringLiteral("sha1"), path));
    EXPECT_EQ(hexOfBase64(AWFileHash::sha512HashOfFileAtPath(path)),
              opensslFileDigest(QStringLiteral("sha512"), path));
    EXPECT_EQ(hexOfBase64(AWFileHash::crc32HashOfFileAtPath(path)),
              QStringLiteral("%1").arg(referenceCrc32(data), 8, 16, QLatin1Char('0')));
}

TEST(FileDigests, ChunkSizeDoesNotChangeTheDigest) {
    const QString path = test::writeFile(QStringLiteral("mid.bin"), patternBytes(300001));
    const std::optional<QString> expected = fileSHA256HexDigest(path, 4096);
    ASSERT_TRUE(expected);
    for (qsizetype chunk : {0, -1, 1, 4096, 65536, 100000, 1 << 20}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(fileSHA256HexDigest(path, chunk), expected);
    }
}

TEST(FileDigests, EmptyFileGivesTheDigestOfEmptyInput) {
    const QString path = test::writeFile(QStringLiteral("empty"), QByteArray());
    EXPECT_EQ(fileSHA1HexDigest(path), kEmptySha1);
    EXPECT_EQ(fileSHA256HexDigest(path), kEmptySha256);
    EXPECT_EQ(hexOfBase64(AWFileHash::md5HashOfFileAtPath(path)), kEmptyMd5);
    EXPECT_EQ(hexOfBase64(AWFileHash::sha1HashOfFileAtPath(path)), kEmptySha1);
    EXPECT_EQ(hexOfBase64(AWFileHash::sha512HashOfFileAtPath(path)), kEmptySha512);
    EXPECT_EQ(AWFileHash::crc32HashOfFileAtPath(path), QStringLiteral("AAAAAA=="));
}

TEST(FileDigests, MissingOrUnreadableFileGivesNoResult) {
    QStringList paths{test::home() + QStringLiteral("/does-not-exist"),
                      test::makeFolder(QStringLiteral("a-folder")), QString()};
    if (::geteuid() != 0) { // root reads any file
        const QString locked = test::writeFile(QStringLiteral("locked"), "secret");
        QFile::setPermissions(locked, QFileDevice::Permissions());
        paths << locked;
    }
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(fileSHA1HexDigest(path));
        EXPECT_FALSE(fileSHA256HexDigest(path));
        EXPECT_FALSE(AWFileHash::md5HashOfFileAtPath(path));
        EXPECT_FALSE(AWFileHash::sha1HashOfFileAtPath(path));
        EXPECT_FALSE(AWFileHash::sha512HashOfFileAtPath(path));
        EXPECT_FALSE(AWFileHash::crc32HashOfFileAtPath(path));
    }
}

#include "Svtool.h"
#include "TestEnvironment.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QByteArray patternBytes(qsizetype size) {
    QByteArray out(size, '\0');
    quint32 x = 99;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        out[i] = char(x >> 24);
    }
    return out;
}

// "openssl dgst" as the reference: its hex digest of the file.
QString opensslDigest(const QString& algorithm, const QString& path) {
    const ToolRun run =
        runProgram(QStringLiteral("openssl"), {QStringLiteral("dgst"), QLatin1Char('-') + algorithm,
                                               QStringLiteral("-r"), path});
    return QString::fromLatin1(run.out).section(QLatin1Char(' '), 0, 0).trimmed();
}

} // namespace

TEST(SvtoolHash, FileDigestsMatchOpensslDgst) {
    const QString path = writeFile(QStringLiteral("h/data.bin"), patternBytes(100000));
    for (const char* algorithm : {"md5", "sha1", "sha256", "sha512"}) {
        SCOPED_TRACE(algorithm);
        const QString name = QString::fromLatin1(algorithm);
        const ToolRun run = svtool({QStringLiteral("hash"), name, QStringLiteral("--file"), path});
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.text(), opensslDigest(name, path));
    }
}

TEST(SvtoolHash, StringDigestsAndCrc32Forms) {
    const struct {
        QStringList args;
        QString expected;
    } cases[] = {
        {{QStringLiteral("md5"), QStringLiteral("--string"), QStringLiteral("abc")},
         QStringLiteral("900150983cd24fb0d6963f7d28e17f72")},
        {{QStringLiteral("sha256"), QStringLiteral("--string"), QString()},
         QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855")},
        {{QStringLiteral("crc32"), QStringLiteral("--string"), QStringLiteral("123456789")},
         QStringLiteral("cbf43926")},
        {{QStringLiteral("crc32"), QStringLiteral("--file"),
          writeFile(QStringLiteral("h/digits.txt"), "123456789")},
         QStringLiteral("y/Q5Jg==")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = svtool(QStringList{QStringLiteral("hash")} + c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.text(), c.expected);
    }
}

TEST(SvtoolHash, JsonRecord) {
    const ToolRun run =
        svtool({QStringLiteral("hash"), QStringLiteral("sha1"), QStringLiteral("--string"),
                QStringLiteral("abc"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(o.value(QStringLiteral("algorithm")).toString(), QStringLiteral("sha1"));
    EXPECT_EQ(o.value(QStringLiteral("digest")).toString(),
              QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
}

TEST(SvtoolCrypto, BadInputExitsNonZeroWithOneLine) {
    const QString file = writeFile(QStringLiteral("c/in.txt"), "x");
    const QStringList cases[] = {
        {QStringLiteral("hash")},
        {QStringLiteral("hash"), QStringLiteral("sha3"), QStringLiteral("--string"),
         QStringLiteral("a")},
        {QStringLiteral("hash"), QStringLiteral("md5")},
        {QStringLiteral("hash"), QStringLiteral("md5"), QStringLiteral("--file"), file,
         QStringLiteral("--string"), QStringLiteral("a")},
        {QStringLiteral("hash"), QStringLiteral("md5"), QStringLiteral("--file"),
         home() + QStringLiteral("/missing")},
        {QStringLiteral("hash"), QStringLiteral("md5"), QStringLiteral("--bogus"),
         QStringLiteral("1")},
        {QStringLiteral("encrypt-file"), file},
        {QStringLiteral("encrypt-file"), home() + QStringLiteral("/missing"),
         home() + QStringLiteral("/out.enc")},
        {QStringLiteral("encrypt-file"), file, home() + QStringLiteral("/no/such/dir/out.enc")},
        {QStringLiteral("decrypt-file"), file, home() + QStringLiteral("/out")},
        {QStringLiteral("decrypt-file"), file, home() + QStringLiteral("/out"), QString()},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = svtool(args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("svtool: ")) << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
    }
}

TEST(SvtoolCrypto, EncryptFilePrintsAKeyThatDecryptsIt) {
    const QByteArray plain = patternBytes(1048576 + 7);
    const QString in = writeFile(QStringLiteral("e/in.bin"), plain);
    const QString enc = home() + QStringLiteral("/e/in.bin.enc");
    const ToolRun encrypted = svtool({QStringLiteral("encrypt-file"), in, enc});
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err.constData();
    const QString key = encrypted.text();
    ASSERT_EQ(key.size(), 32);
    EXPECT_EQ(QFileInfo(enc).size(), 1048592);

    // openssl agrees: AES-256-CBC keyed by the 32 ASCII bytes of the key, zero vector.
    const ToolRun reference = runProgram(
        QStringLiteral("openssl"),
        {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"),
         QStringLiteral("-K"), QString::fromLatin1(key.toLatin1().toHex()), QStringLiteral("-iv"),
         QString(32, QLatin1Char('0')), QStringLiteral("-in"), enc});
    ASSERT_EQ(reference.exitCode, 0);
    EXPECT_TRUE(reference.out == plain);

    const QString out = home() + QStringLiteral("/e/restored.bin");
    const ToolRun decrypted =
        svtool({QStringLiteral("decrypt-file"), enc, out, key, QStringLiteral("--json")});
    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(decrypted.out).object().value(QStringLiteral("size")).toInt(),
              plain.size());
    EXPECT_TRUE(readFile(out) == plain);

    // The format has no check of its own beyond the padding: about one wrong key in 256 ends in
    // a valid padding and decrypts to noise. Every key the padding refuses must say so and leave
    // nothing behind; four wrong keys in a row all passing would be one chance in 2^32.
    int refused = 0;
    for (const char c : {'0', '1', '2', '3'}) {
        QString wrongKey = key;
        wrongKey[0] = key[0] == QLatin1Char(c) ? QLatin1Char('4') : QLatin1Char(c);
        const QString target = home() + QStringLiteral("/e/wrong-%1.bin").arg(QLatin1Char(c));
        const ToolRun wrong = svtool({QStringLiteral("decrypt-file"), enc, target, wrongKey});
        if (wrong.exitCode == 0) {
            EXPECT_FALSE(readFile(target) == plain);
            continue;
        }
        ++refused;
        EXPECT_TRUE(wrong.err.contains("wrong key or damaged file")) << wrong.err.constData();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    EXPECT_GT(refused, 0);
}

TEST(SvtoolCrypto, EncryptFileJsonRecordHoldsTheKey) {
    const QString in = writeFile(QStringLiteral("j/in.txt"), QByteArray());
    const QString enc = home() + QStringLiteral("/j/in.txt.enc");
    const ToolRun run = svtool({QStringLiteral("encrypt-file"), in, enc, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(o.value(QStringLiteral("key")).toString().size(), 32);
    EXPECT_EQ(o.value(QStringLiteral("size")).toInt(), 16);
    EXPECT_EQ(o.value(QStringLiteral("destination")).toString(), enc);
}

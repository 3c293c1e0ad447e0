#include "OpenSslProcess.h"
#include "TestEnvironment.h"
#include "platform/Crypto.h"
#include "store/services/CryptoStatusError.h"
#include "store/services/Halvor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace sv;
using sv::test::opensslCipher;

namespace {

const QByteArray kZeroIv(32, '0');

QByteArray patternBytes(qsizetype size, quint32 seed = 7) {
    QByteArray out(size, '\0');
    quint32 x = seed;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        out[i] = char(x >> 24);
    }
    return out;
}

class FileEncryption : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = test::makeFolder(QStringLiteral("enc-") + QString::number(++s_counter));
    }
    QString path(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    QString write(const QString& name, const QByteArray& bytes) {
        return test::writeFile(path(name), bytes);
    }
    // Nothing but the expected files is in the folder (no half-written output left behind).
    QStringList entries() const {
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                        QDir::Name);
    }

    QString m_folder;
    static inline int s_counter = 0;
};

void expectError(const Status& status, const QString& domain, int code, const QString& message) {
    ASSERT_FALSE(status.ok()) << "expected " << message.toStdString();
    EXPECT_EQ(status.error().domain, domain);
    EXPECT_EQ(status.error().code, code);
    EXPECT_EQ(status.error().message, message);
}

} // namespace

TEST(RandomEncryptionKey, Is32LowercaseHexDigitsAndFreshEachTime) {
    const Result<QString> a = Halvor::randomEncryptionKeyWithError();
    const Result<QString> b = Halvor::randomEncryptionKeyWithError();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32);
    for (QChar c : *a)
        EXPECT_TRUE(QStringLiteral("0123456789abcdef").contains(c));
    EXPECT_NE(*a, *b);
}

TEST(KeyMaterial, PadsOrCutsThePasswordBytesToAnAesKeySize) {
    const struct {
        qsizetype passwordBytes;
        qsizetype keyBytes;
    } cases[] = {{0, 16},  {1, 16},  {15, 16}, {16, 24}, {23, 24},
                 {24, 32}, {31, 32}, {32, 32}, {40, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passwordBytes);
        const QString password(c.passwordBytes, QLatin1Char('k'));
        const QByteArray key = Halvor::keyMaterial(password);
        ASSERT_EQ(key.size(), c.keyBytes);
        const qsizetype kept = std::min(c.passwordBytes, c.keyBytes);
        EXPECT_EQ(key.left(kept), QByteArray(kept, 'k'));
        EXPECT_EQ(key.mid(kept), QByteArray(c.keyBytes - kept, '\0'));
    }
    // UTF-8 bytes count, not characters: eight "ü" are 16 bytes.
    EXPECT_EQ(Halvor::keyMaterial(QString(8, QChar(0xfc))).size(), 24);
}

TEST_F(FileEncryption, OpensslDecryptsTheOutputByteForByte) {
    const Result<QString> key = Halvor::randomEncryptionKeyWithError();
    ASSERT_TRUE(key);
    for (qsizetype size : {0, 1, 15, 16, 17, 1048575, 1048576, 1048577, 3 * 1048576 + 5}) {
        SCOPED_TRACE(size);
        const QByteArray plain = patternBytes(size, quint32(size));
        const QString source = write(QStringLiteral("plain.bin"), plain);
        const QString destination = path(QStringLiteral("plain.bin.enc"));
        const Status status = Halvor::encryptFileAtPath(source, destination, *key);
        ASSERT_TRUE(status.ok()) << status.error().toString().toStdString();
        const QByteArray cipher = test::readFile(destination);
        EXPECT_EQ(cipher.size(), 16 * (size / 16 + 1));
        // Streaming gives exactly the one-shot ciphertext.
        const Result<QByteArray> oneShot = Halvor::encryptData(plain, *key);
        ASSERT_TRUE(oneShot);
        EXPECT_TRUE(cipher == *oneShot);
        // The key is the 32 ASCII bytes of the hex text.
        const auto run = opensslCipher(QStringLiteral("aes-256-cbc"), true, key->toLatin1().toHex(),
                                       kZeroIv, destination);
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out == plain);
    }
}

TEST_F(FileEncryption, PasswordLengthPicksAes128Or192Or256) {
    const QByteArray plain("the same plaintext for every key size");
    const QString source = write(QStringLiteral("p.txt"), plain);
    const struct {
        const char* password;
        const char* cipher;
    } cases[] = {
        {"", "aes-128-cbc"},
        {"short", "aes-128-cbc"},
        {"0123456789abcdef", "aes-192-cbc"},                         // 16 bytes → AES-192
        {"0123456789abcdef0123456789abcdef01234567", "aes-256-cbc"}, // 40 bytes, cut to 32
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        const QString password = QString::fromLatin1(c.password);
        const QString destination = path(QStringLiteral("p.enc"));
        ASSERT_TRUE(Halvor::encryptFileAtPath(source, destination, password).ok());
        const auto run = opensslCipher(QString::fromLatin1(c.cipher), true,
                                       Halvor::keyMaterial(password).toHex(), kZeroIv, destination);
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, plain);
    }
}

TEST_F(FileEncryption, DecryptFileRestoresTheSource) {
    const QByteArray plain = patternBytes(2 * 1048576 + 33);
    const QString source = write(QStringLiteral("s.bin"), plain);
    const QString encrypted = path(QStringLiteral("s.bin.enc"));
    const QString restored = path(QStringLiteral("s.out"));
    const QString key = QStringLiteral("00112233445566778899aabbccddeeff");
    ASSERT_TRUE(Halvor::encryptFileAtPath(source, encrypted, key).ok());
    const Status status = Halvor::decryptFileAtPath(encrypted, restored, key);
    ASSERT_TRUE(status.ok()) << status.error().toString().toStdString();
    EXPECT_TRUE(test::readFile(restored) == plain);
}

TEST_F(FileEncryption, WrongKeyOrDamagedCipherFailsAndKeepsWhatWasThere) {
    const QString source = write(QStringLiteral("s.txt"), "some private words, more than a block");
    const QString encrypted = path(QStringLiteral("s.enc"));
    ASSERT_TRUE(Halvor::encryptFileAtPath(source, encrypted, QStringLiteral("right")).ok());
    const QString destination = write(QStringLiteral("out.txt"), "kept");

    expectError(Halvor::decryptFileAtPath(encrypted, destination, QStringLiteral("wrong")),
                kCommonCryptoErrorDomain, cryptostatus::kDecodeError,
                QStringLiteral("Decode Error"));
    QByteArray cipher = test::readFile(encrypted);
    const QString truncated = write(QStringLiteral("t.enc"), cipher.left(cipher.size() - 3));
    expectError(Halvor::decryptFileAtPath(truncated, destination, QStringLiteral("right")),
                kCommonCryptoErrorDomain, cryptostatus::kAlignmentError,
                QStringLiteral("Alignment Error"));
    const QString empty = write(QStringLiteral("e.enc"), QByteArray());
    EXPECT_FALSE(Halvor::decryptFileAtPath(empty, destination, QStringLiteral("right")).ok());

    EXPECT_EQ(test::readFile(destination), QByteArray("kept"));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("e.enc"), QStringLiteral("out.txt"),
                                      QStringLiteral("s.enc"), QStringLiteral("s.txt"),
                                      QStringLiteral("t.enc")}));
}

TEST_F(FileEncryption, ChecksRunInOrderWithTheirErrors) {
    const QString source = write(QStringLiteral("src.txt"), "data");
    const QString goodDestination = path(QStringLiteral("dst.enc"));
    const QString folder =
        test::makeFolder(QStringLiteral("enc-dir-") + QString::number(s_counter));
    const QString plainFile = write(QStringLiteral("a-file"), "x");
    const QString pw = QStringLiteral("pw");
    const QString missing = QStringLiteral("The source file does not exist or is not readable.");
    const QString noFolder = QStringLiteral("The destination directory does not exist.");
    const QString same = QStringLiteral("Source and destination must be different paths.");
    const struct {
        QString source, destination, password;
        int code;
        QString message;
    } cases[] = {
        {QString(), goodDestination, pw, 258,
         QStringLiteral("Source and destination paths must be non-empty.")},
        {source, QString(), pw, 258,
         QStringLiteral("Source and destination paths must be non-empty.")},
        {source, goodDestination, QString(), 258, QStringLiteral("Password must not be nil.")},
        {source, source, pw, 514, same},
        // The first failed check wins.
        {QString(), goodDestination, QString(), 258,
         QStringLiteral("Source and destination paths must be non-empty.")},
        {path(QStringLiteral("nope")), path(QStringLiteral("nope")), pw, 514, same},
        {path(QStringLiteral("nope")), path(QStringLiteral("no-such-folder/x")), pw, 260, missing},
        // Another spelling of the same file is the same file.
        {source, m_folder + QStringLiteral("/./src.txt"), pw, 514, same},
        {path(QStringLiteral("nope")), goodDestination, pw, 260, missing},
        {folder, goodDestination, pw, 260, missing},
        {source, path(QStringLiteral("no-such-folder/dst.enc")), pw, 514, noFolder},
        {source, plainFile + QStringLiteral("/dst.enc"), pw, 514, noFolder},
        {source, QStringLiteral("relative.enc"), pw, 514, noFolder},
        {source, folder, pw, 512, QStringLiteral("Could not create the destination file.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " / " + c.destination.toStdString());
        expectError(Halvor::encryptFileAtPath(c.source, c.destination, c.password),
                    kCocoaErrorDomain, c.code, c.message);
    }
    EXPECT_EQ(test::readFile(source), QByteArray("data"));
    EXPECT_FALSE(QFileInfo::exists(goodDestination));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relative.enc")));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a-file"), QStringLiteral("src.txt")}));
    const Status status =
        Halvor::encryptFileAtPath(path(QStringLiteral("nope")), goodDestination, pw);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().info.value(QStringLiteral("path")).toString(),
              path(QStringLiteral("nope")));
}

TEST_F(FileEncryption, PermissionProblemsAreReportedAndCreateNothing) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores file permissions";
    const QString source = write(QStringLiteral("src.txt"), "data");
    const QString locked = write(QStringLiteral("locked.txt"), "data");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    expectError(
        Halvor::encryptFileAtPath(locked, path(QStringLiteral("x.enc")), QStringLiteral("k")),
        kCocoaErrorDomain, 260,
        QStringLiteral("The source file does not exist or is not readable."));

    const QString readOnly =
        test::makeFolder(QStringLiteral("read-only-") + QString::number(s_counter));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    expectError(
        Halvor::encryptFileAtPath(source, readOnly + QStringLiteral("/x.enc"), QStringLiteral("k")),
        kCocoaErrorDomain, 512, QStringLiteral("Could not create the destination file."));
    EXPECT_TRUE(QDir(readOnly).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QFile::setPermissions(readOnly,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(FileEncryption, SuccessReplacesAnExistingDestination) {
    const QString source = write(QStringLiteral("src.txt"), "new content");
    const QString destination =
        write(QStringLiteral("dst.enc"), "an older file, much longer than the new one");
    ASSERT_TRUE(Halvor::encryptFileAtPath(source, destination, QStringLiteral("k")).ok());
    EXPECT_EQ(test::readFile(destination),
              *Halvor::encryptData("new content", QStringLiteral("k")));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("dst.enc"), QStringLiteral("src.txt")}));
}

// A write that fails part-way (here the file-size limit, as a full disk would) must end in an
// error with nothing left behind, never in success with a short file.
TEST_F(FileEncryption, WriteFailureIsAnErrorAndLeavesNoDestination) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString source = write(QStringLiteral("big.bin"), patternBytes(3 * 1048576));
    const QString destination = path(QStringLiteral("big.bin.enc"));
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = 1048576 + 1000;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const Status status =
                Halvor::encryptFileAtPath(source, destination, QStringLiteral("k"));
            if (status.ok())
                _exit(1);
            std::fprintf(stderr, "%s %d\n", status.error().domain.toUtf8().constData(),
                         status.error().code);
            _exit(QFileInfo::exists(destination) ? 2 : entries().size() == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "NSCocoaErrorDomain 640");
}

TEST(DataEncryption, EncryptDataMatchesOpenssl) {
    const QByteArray plain = patternBytes(1000);
    const QString password = QStringLiteral("a password of 24 bytes!!");
    const Result<QByteArray> cipher = Halvor::encryptData(plain, password);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), 1008);
    const QString in = test::writeFile(QStringLiteral("data.enc"), *cipher);
    const auto run = opensslCipher(QStringLiteral("aes-256-cbc"), true, password.toLatin1().toHex(),
                                   kZeroIv, in);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, plain);
    EXPECT_EQ(Halvor::encryptData({}, password)->size(), 16);
}

TEST(TextEncryption, UsesSha256OfThePasswordAndAZeroVector) {
    const QString text = QStringLiteral("Grüße, \u4e16\u754c");
    const QString password = QStringLiteral("hunter2");
    const std::optional<QString> base64 = Halvor::encrypt(text, password);
    ASSERT_TRUE(base64);
    EXPECT_FALSE(base64->contains(QLatin1Char('\n')));
    const QString in =
        test::writeFile(QStringLiteral("text.enc"), QByteArray::fromBase64(base64->toLatin1()));
    const auto run = opensslCipher(
        QStringLiteral("aes-256-cbc"), true,
        crypto::digest(crypto::DigestAlgorithm::Sha256, password.toUtf8()).toHex(), kZeroIv, in);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(run.out), text);
    EXPECT_EQ(Halvor::decrypt(*base64, password), text);
}

TEST(TextEncryption, DecryptGivesNothingForBadInput) {
    const QString base64 = *Halvor::encrypt(QStringLiteral("hello"), QStringLiteral("pw"));
    EXPECT_FALSE(Halvor::decrypt(base64, QStringLiteral("other")));
    EXPECT_FALSE(Halvor::decrypt(QStringLiteral("%%not base64%%"), QStringLiteral("pw")));
    EXPECT_FALSE(Halvor::decrypt(QString(), QStringLiteral("pw")));
    EXPECT_FALSE(Halvor::decrypt(base64.left(base64.size() - 4), QStringLiteral("pw")));
}

TEST(CryptoStatusErrors, CarryTheStatusDescriptionAndReason) {
    const struct {
        int status;
        const char* description;
        const char* reason;
    } cases[] = {
        {0, "Success", ""},
        {-4300, "Parameter Error", "Illegal parameter supplied to encryption/decryption algorithm"},
        {-4301, "Buffer Too Small", "Insufficient buffer provided for specified operation"},
        {-4302, "Memory Failure", "Failed to allocate memory"},
        {-4303, "Alignment Error", "Input size to encryption algorithm was not aligned correctly"},
        {-4304, "Decode Error", "Input data did not decode or decrypt correctly"},
        {-4305, "Unimplemented Function", "Function not implemented for the current algorithm"},
        {-4308, "Unknown Error", ""},
    };
    for (const auto& c : cases) {
        const Error e = cryptoStatusError(c.status);
        EXPECT_EQ(e.domain, QStringLiteral("CommonCryptoErrorDomain"));
        EXPECT_EQ(e.code, c.status);
        EXPECT_EQ(e.message, QString::fromLatin1(c.description));
        EXPECT_EQ(e.info.value(kFailureReasonKey).toString(), QString::fromLatin1(c.reason));
    }
}

#include "PythonRun.h"
#include "TestEnvironment.h"
#include "platform/KeyedArchive.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QSize>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;

namespace {

const QString kSecret = QStringLiteral("0F8E2C1A-4B5D-4E6F-8A9B-0C1D2E3F4A5B-"
                                       "1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D-"
                                       "9F8E7D6C-5B4A-4392-8170-6F5E4D3C2B1A");
const QString kOtherSecret = QStringLiteral("11111111-2222-4333-8444-555555555555-"
                                            "66666666-7777-4888-9999-AAAAAAAAAAAA-"
                                            "BBBBBBBB-CCCC-4DDD-8EEE-FFFFFFFFFFFF");

// Key and IV as openssl derives them from the secret: SHA-384, bytes 0–31 and 32–47.
QByteArray opensslDigest(const QString& secret) {
    return test::runProcess(
               QStringLiteral("openssl"),
               {QStringLiteral("dgst"), QStringLiteral("-sha384"), QStringLiteral("-binary")},
               secret.toUtf8())
        .out;
}

test::ProcessRun openssl(bool decrypt, const QString& secret, const QByteArray& input) {
    const QByteArray d = opensslDigest(secret);
    return test::runProcess(QStringLiteral("openssl"),
                            {QStringLiteral("enc"),
                             decrypt ? QStringLiteral("-d") : QStringLiteral("-e"),
                             QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
                             QString::fromLatin1(d.left(32).toHex()), QStringLiteral("-iv"),
                             QString::fromLatin1(d.mid(32, 16).toHex())},
                            input);
}

class SecureDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_plain = std::make_unique<UserDefaults>(
            test::home() + QStringLiteral("/secure-%1.plist").arg(++s_counter));
        m_secure = std::make_unique<SecureDefaults>(*m_plain);
        m_secure->setSecret(kSecret);
    }
    std::unique_ptr<UserDefaults> m_plain;
    std::unique_ptr<SecureDefaults> m_secure;
    static inline int s_counter = 0;
};

Dict connections() {
    return {{QStringLiteral("6F1C"),
             Dict{{QStringLiteral("key"), QStringLiteral("6F1C")},
                  {QStringLiteral("name"), QStringLiteral("Büro SFTP")},
                  {QStringLiteral("sortIndex"), qint64(0)},
                  {QStringLiteral("showInChooser"), true},
                  {QStringLiteral("created"),
                   QDateTime(QDate(2022, 5, 1), QTime(8, 30, 15, 250), Qt::UTC)},
                  {QStringLiteral("shortcutData"), QByteArray("\x01\x02\x03", 3)}}}};
}

} // namespace

TEST_F(SecureDefaultsTest, EveryKindRoundTrips) {
    const QList<QVariant> values{QVariant(connections()),
                                 QStringLiteral("6F1C"),
                                 qint64(-3),
                                 true,
                                 2.5,
                                 QVariantList{QStringLiteral("a"), qint64(1)},
                                 QByteArray("bytes"),
                                 QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)};
    for (const QVariant& v : values) {
        SCOPED_TRACE(v.typeName());
        ASSERT_TRUE(m_secure->setObject(QStringLiteral("k"), v).ok());
        EXPECT_EQ(m_plain->object(QStringLiteral("k")).typeId(), QMetaType::QByteArray);
        EXPECT_EQ(m_secure->object(QStringLiteral("k")), v);
        // And after a restart, through new objects over the same file.
        UserDefaults plain(m_plain->filePath());
        SecureDefaults secure(plain);
        secure.setSecret(kSecret);
        EXPECT_EQ(secure.object(QStringLiteral("k")), v);
    }
    ASSERT_TRUE(m_secure->setObject(QStringLiteral("k"), QVariant()).ok()); // removes
    EXPECT_FALSE(m_plain->contains(QStringLiteral("k")));
}

TEST_F(SecureDefaultsTest, StoredBytesAreAesOfAKeyedArchive) {
    ASSERT_TRUE(m_secure->setObject(QStringLiteral("connections"), connections()).ok());
    const QByteArray stored = m_plain->dataForKey(QStringLiteral("connections"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.size() % 16, 0);

    const auto plain = openssl(true, kSecret, stored);
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    auto bytes = m_secure->archiveBytes(QStringLiteral("connections"));
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(*bytes, plain.out);

    const auto check = test::python(QStringLiteral(R"(
import sys, plistlib
a = plistlib.loads(sys.stdin.buffer.read())
assert a['$archiver'] == 'NSKeyedArchiver' and a['$version'] == 100000
assert list(a['$top'].keys()) == ['storedObject'] and isinstance(a['$top']['storedObject'], plistlib.UID)
print('ok')
)"),
                                    plain.out);
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    EXPECT_EQ(check.out.trimmed(), "ok");
    auto decoded = archive::decode(plain.out, QStringLiteral("storedObject"));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, QVariant(connections()));
}

TEST_F(SecureDefaultsTest, ReadsAValueEncryptedElsewhere) {
    // A keyed archive written by Python's plistlib, encrypted by openssl.
    const auto archive = test::python(QStringLiteral(R"(
import sys, plistlib
U = plistlib.UID
objs = ['$null',
        {'$class': U(6), 'NS.keys': [U(2), U(3)], 'NS.objects': [U(4), U(5)]},
        'name', 'sortIndex', 'Ünïcode host', 2,
        {'$classname': 'NSMutableDictionary', '$classes': ['NSMutableDictionary', 'NSDictionary', 'NSObject']}]
a = {'$archiver': 'NSKeyedArchiver', '$version': 100000, '$top': {'storedObject': U(1)}, '$objects': objs}
sys.stdout.buffer.write(plistlib.dumps(a, fmt=plistlib.FMT_BINARY))
)"));
    ASSERT_EQ(archive.exitCode, 0) << archive.err.toStdString();
    const auto cipher = openssl(false, kSecret, archive.out);
    ASSERT_EQ(cipher.exitCode, 0) << cipher.err.toStdString();
    m_plain->setData(QStringLiteral("connections"), cipher.out);
    EXPECT_EQ(m_secure->dictForKey(QStringLiteral("connections")),
              (Dict{{QStringLiteral("name"), QStringLiteral("Ünïcode host")},
                    {QStringLiteral("sortIndex"), qint64(2)}}));
}

TEST_F(SecureDefaultsTest, AWrongSecretReadsAbsentAndLeavesTheValueAlone) {
    ASSERT_TRUE(m_secure->setObject(QStringLiteral("connections"), connections()).ok());
    const QByteArray stored = m_plain->dataForKey(QStringLiteral("connections"));

    SecureDefaults other(*m_plain);
    other.setSecret(kOtherSecret);
    EXPECT_FALSE(other.object(QStringLiteral("connections")).isValid());
    EXPECT_TRUE(other.dictForKey(QStringLiteral("connections")).isEmpty());
    EXPECT_FALSE(other.boolForKey(QStringLiteral("connections")));
    EXPECT_FALSE(other.archiveBytes(QStringLiteral("connections")).ok());
    // It still counts as stored, and nothing was rewritten.
    EXPECT_TRUE(other.contains(QStringLiteral("connections")));
    EXPECT_EQ(m_plain->dataForKey(QStringLiteral("connections")), stored);
    UserDefaults reread(m_plain->filePath());
    EXPECT_EQ(reread.dataForKey(QStringLiteral("connections")), stored);
    EXPECT_EQ(m_secure->dictForKey(QStringLiteral("connections")), connections());
}

TEST_F(SecureDefaultsTest, UnreadableValuesReadAbsent) {
    const auto garbageArchive = openssl(false, kSecret, QByteArray("not an archive at all"));
    ASSERT_EQ(garbageArchive.exitCode, 0);
    const auto otherRoot =
        openssl(false, kSecret, archive::encode(QStringLiteral("x"), QStringLiteral("root")));
    ASSERT_EQ(otherRoot.exitCode, 0);
    const QList<QVariant> stored{QStringLiteral("plain text"), qint64(5),
                                 QByteArray("short"),          QByteArray(32, 'x'),
                                 garbageArchive.out,           otherRoot.out};
    for (const QVariant& v : stored) {
        SCOPED_TRACE(v.toByteArray().toHex().toStdString());
        m_plain->setObject(QStringLiteral("k"), v);
        EXPECT_FALSE(m_secure->object(QStringLiteral("k")).isValid());
        EXPECT_EQ(m_secure->stringForKey(QStringLiteral("k")), QString());
        EXPECT_EQ(m_secure->integerForKey(QStringLiteral("k")), 0);
        EXPECT_TRUE(m_secure->contains(QStringLiteral("k")));
        EXPECT_EQ(m_plain->object(QStringLiteral("k")), v);
    }
}

TEST_F(SecureDefaultsTest, TypedReadersWantTheirKind) {
    struct Case {
        QVariant value;
        qint64 asInt;
        bool asBool;
        QString asString;
        bool isDict;
        bool isList;
    };
    const QList<Case> cases{
        {QStringLiteral("5"), 0, false, QStringLiteral("5"), false, false},
        {QStringLiteral("YES"), 0, false, QStringLiteral("YES"), false, false},
        {qint64(5), 5, true, QString(), false, false},
        {2.7, 2, true, QString(), false, false},
        {true, 1, true, QString(), false, false},
        {qint64(0), 0, false, QString(), false, false},
        {QVariant(Dict{{QStringLiteral("a"), 1}}), 0, false, QString(), true, false},
        {QVariantList{1}, 0, false, QString(), false, true},
        {QByteArray("5"), 0, false, QString(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.typeName());
        ASSERT_TRUE(m_secure->setObject(QStringLiteral("k"), c.value).ok());
        EXPECT_EQ(m_secure->integerForKey(QStringLiteral("k")), c.asInt);
        EXPECT_EQ(m_secure->boolForKey(QStringLiteral("k")), c.asBool);
        EXPECT_EQ(m_secure->stringForKey(QStringLiteral("k")), c.asString);
        EXPECT_EQ(!m_secure->dictForKey(QStringLiteral("k")).isEmpty(), c.isDict);
        EXPECT_EQ(!m_secure->arrayForKey(QStringLiteral("k")).isEmpty(), c.isList);
    }
}

TEST_F(SecureDefaultsTest, WithoutASecretReadsAreAbsentAndWritesFail) {
    ASSERT_TRUE(
        m_secure->setString(QStringLiteral("activeConnection"), QStringLiteral("6F1C")).ok());
    SecureDefaults locked(*m_plain);
    EXPECT_FALSE(locked.hasSecret());
    EXPECT_FALSE(locked.object(QStringLiteral("activeConnection")).isValid());
    EXPECT_TRUE(locked.contains(QStringLiteral("activeConnection")));
    Status s = locked.setString(QStringLiteral("activeConnection"), QStringLiteral("other"));
    ASSERT_FALSE(s.ok());
    EXPECT_FALSE(s.error().message.isEmpty());
    EXPECT_EQ(m_secure->stringForKey(QStringLiteral("activeConnection")), QStringLiteral("6F1C"));
    // An empty secret is no secret.
    locked.setSecret(QString());
    EXPECT_FALSE(locked.hasSecret());
    locked.remove(QStringLiteral("activeConnection"));
    EXPECT_FALSE(m_plain->contains(QStringLiteral("activeConnection")));
}

TEST_F(SecureDefaultsTest, UnsupportedValuesAreRefused) {
    EXPECT_FALSE(m_secure->setObject(QStringLiteral("k"), QVariant::fromValue(QSize(1, 2))).ok());
    EXPECT_FALSE(m_plain->contains(QStringLiteral("k")));
}

TEST_F(SecureDefaultsTest, UpdatesEditWhatIsStoredNowAndWriteItEncrypted) {
    // A second pair of stores over the same file stands for another process.
    UserDefaults otherPlain(m_plain->filePath());
    SecureDefaults other(otherPlain);
    other.setSecret(kSecret);
    ASSERT_TRUE(m_secure->setObject(QStringLiteral("connections"), connections()).ok());

    const auto addRecord = [](SecureDefaults& store, const QString& key) {
        return store.update({QStringLiteral("connections"), QStringLiteral("activeConnection")},
                            [&key](Dict& values) {
                                Dict all =
                                    dict::toDict(values.value(QStringLiteral("connections")));
                                all.insert(key, Dict{{QStringLiteral("key"), key}});
                                values.insert(QStringLiteral("connections"), all);
                                values.insert(QStringLiteral("activeConnection"), key);
                                return Status();
                            });
    };
    ASSERT_TRUE(addRecord(other, QStringLiteral("B")).ok());
    // This store never read B, yet its edit keeps it.
    ASSERT_TRUE(addRecord(*m_secure, QStringLiteral("C")).ok());
    UserDefaults rereadPlain(m_plain->filePath());
    SecureDefaults reread(rereadPlain);
    reread.setSecret(kSecret);
    EXPECT_EQ(reread.dictForKey(QStringLiteral("connections")).keys(),
              (QStringList{QStringLiteral("6F1C"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(reread.stringForKey(QStringLiteral("activeConnection")), QStringLiteral("C"));
    EXPECT_FALSE(test::readFile(m_plain->filePath()).contains("6F1C"));

    // Removing a value removes it; a value this secret cannot read stays as it was stored.
    SecureDefaults stranger(*m_plain);
    stranger.setSecret(kOtherSecret);
    const QByteArray unreadable = m_plain->dataForKey(QStringLiteral("connections"));
    ASSERT_TRUE(stranger
                    .update({QStringLiteral("connections"), QStringLiteral("mine")},
                            [](Dict& values) {
                                EXPECT_FALSE(values.contains(QStringLiteral("connections")));
                                values.insert(QStringLiteral("mine"), qint64(1));
                                return Status();
                            })
                    .ok());
    EXPECT_EQ(m_plain->dataForKey(QStringLiteral("connections")), unreadable);
    EXPECT_EQ(stranger.integerForKey(QStringLiteral("mine")), 1);
    ASSERT_TRUE(m_secure
                    ->update({QStringLiteral("activeConnection")},
                             [](Dict& values) {
                                 values.remove(QStringLiteral("activeConnection"));
                                 return Status();
                             })
                    .ok());
    EXPECT_FALSE(m_plain->contains(QStringLiteral("activeConnection")));
}

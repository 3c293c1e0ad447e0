#include "StoreFixture.h"

#include "store/ConnectionDefaults.h"

using namespace sv;
using sv::test::StoreFixture;

class PerConnectionSettings : public StoreFixture {
protected:
    ConnectionDefaults settings() { return ConnectionDefaults(plain(), secure()); }
};

TEST_F(PerConnectionSettings, OverrideKeyIsSettingThenConnectionInBrackets) {
    EXPECT_EQ(ConnectionDefaults::overrideKey(QStringLiteral("filenameConfig"), QStringLiteral("A1")),
              QStringLiteral("filenameConfig[A1]"));
    settings().setString(QStringLiteral("%uuid%"), QStringLiteral("filenameConfig"),
                         QStringLiteral("A1"));
    EXPECT_EQ(plain().stringForKey(QStringLiteral("filenameConfig[A1]")), QStringLiteral("%uuid%"));
}

TEST_F(PerConnectionSettings, ReadersFallBackToTheGlobalValueUntilAnOverrideExists) {
    auto s = settings();
    plain().setInteger(QStringLiteral("shortener_5"), 5);
    plain().setBool(QStringLiteral("appendFilehash"), true);
    plain().setString(QStringLiteral("filenameConfig"), QStringLiteral("global"));
    const QString c = QStringLiteral("C1");
    EXPECT_FALSE(s.keyExists(QStringLiteral("shortener_5"), c));
    EXPECT_EQ(s.integerForKey(QStringLiteral("shortener_5"), c), 5);
    EXPECT_TRUE(s.boolForKey(QStringLiteral("appendFilehash"), c));
    EXPECT_EQ(s.stringForKey(QStringLiteral("filenameConfig"), c), QStringLiteral("global"));

    // An override is used even when it is 0 / false.
    s.setInteger(0, QStringLiteral("shortener_5"), c);
    s.setBool(false, QStringLiteral("appendFilehash"), c);
    EXPECT_TRUE(s.keyExists(QStringLiteral("shortener_5"), c));
    EXPECT_EQ(s.integerForKey(QStringLiteral("shortener_5"), c), 0);
    EXPECT_FALSE(s.boolForKey(QStringLiteral("appendFilehash"), c));
    EXPECT_EQ(s.integerForKey(QStringLiteral("shortener_5"), QStringLiteral("other")), 5);

    s.removeObjectForKey(QStringLiteral("shortener_5"), c);
    EXPECT_FALSE(s.keyExists(QStringLiteral("shortener_5"), c));
    EXPECT_EQ(s.integerForKey(QStringLiteral("shortener_5"), c), 5);
}

TEST_F(PerConnectionSettings, EmptyConnectionKeyAlwaysMeansTheGlobalValue) {
    auto s = settings();
    plain().setInteger(QStringLiteral("LandingPageType"), 3);
    plain().setInteger(QStringLiteral("LandingPageType[]"), 9);
    EXPECT_FALSE(s.keyExists(QStringLiteral("LandingPageType"), QString()));
    EXPECT_EQ(s.integerForKey(QStringLiteral("LandingPageType"), QString()), 3);

    const Dict before = plain().persistentDomain();
    s.setString(QStringLiteral("new global"), QStringLiteral("filenameConfig"), QString());
    Dict after = plain().persistentDomain();
    EXPECT_EQ(after.value(QStringLiteral("filenameConfig")).toString(), QStringLiteral("new global"));
    after.remove(QStringLiteral("filenameConfig"));
    EXPECT_EQ(after.keys(), before.keys());
}

TEST_F(PerConnectionSettings, EncryptedOverridesExistAndReadBack) {
    auto s = settings();
    const QString c = QStringLiteral("C2");
    secure().setBool(QStringLiteral("landingPage"), true);
    EXPECT_TRUE(s.secretBoolForKey(QStringLiteral("landingPage"), c));
    s.setSecretBool(false, QStringLiteral("landingPage"), c);
    s.setSecretInteger(2, QStringLiteral("randomizeFilenames"), c);
    EXPECT_TRUE(s.keyExists(QStringLiteral("landingPage"), c));
    EXPECT_FALSE(s.secretBoolForKey(QStringLiteral("landingPage"), c));
    EXPECT_EQ(s.secretIntegerForKey(QStringLiteral("randomizeFilenames"), c), 2);
    // Stored as cipher text under the override key, not as a plain boolean.
    EXPECT_EQ(plain().object(QStringLiteral("landingPage[C2]")).typeId(), QMetaType::QByteArray);
}

TEST_F(PerConnectionSettings, UnreadableEncryptedOverrideStillCountsAndReadsAsZero) {
    auto s = settings();
    secure().setInteger(QStringLiteral("randomizeFilenames"), 4);
    plain().setData(QStringLiteral("randomizeFilenames[C3]"), QByteArray(32, 'x'));
    EXPECT_TRUE(s.keyExists(QStringLiteral("randomizeFilenames"), QStringLiteral("C3")));
    EXPECT_EQ(s.secretIntegerForKey(QStringLiteral("randomizeFilenames"), QStringLiteral("C3")), 0);
    EXPECT_EQ(s.secretIntegerForKey(QStringLiteral("randomizeFilenames"), QString()), 4);
}

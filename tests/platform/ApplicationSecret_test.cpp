#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"

#include <QRegularExpression>
#include <QUuid>
#include <gtest/gtest.h>

using namespace sv;

namespace {

TEST(ApplicationSecret, HasTheFormOfThreeUuids) {
    const QString secret = makeApplicationSecret();
    EXPECT_EQ(secret.size(), 110);
    EXPECT_TRUE(isApplicationSecretForm(secret)) << secret.toStdString();
    // Three canonical UUIDs joined by hyphens: each part parses as a UUID on its own.
    const QStringList groups = secret.split(QLatin1Char('-'));
    ASSERT_EQ(groups.size(), 15);
    for (int i = 0; i < 3; ++i) {
        const QString uuid = groups.mid(i * 5, 5).join(QLatin1Char('-'));
        EXPECT_FALSE(QUuid::fromString(uuid).isNull()) << uuid.toStdString();
    }
    EXPECT_NE(makeApplicationSecret(), secret);
}

TEST(ApplicationSecret, FormCheckRejectsNearMisses) {
    const QString good = makeApplicationSecret();
    const QString cases[] = {
        QString(),
        good.left(109),
        good + QLatin1Char('0'),
        good.left(36),                                  // one UUID
        good.left(73),                                  // two UUIDs
        QString(good).replace(8, 1, QLatin1Char('x')),  // a hyphen misplaced
        QString(good).replace(0, 1, QLatin1Char('g')),  // not hexadecimal
        QLatin1Char('{') + good.mid(1),                 // braces are not part of the form
        QString(good).replace(36, 1, QLatin1Char('_')), // wrong joiner
    };
    for (const QString& s : cases)
        EXPECT_FALSE(isApplicationSecretForm(s)) << s.toStdString();
}

TEST(ApplicationSecret, IsCreatedOnceAndThenStable) {
    MemoryKeyring keyring;
    auto first = loadOrCreateApplicationSecret(keyring);
    ASSERT_TRUE(first.ok()) << first.error().toString().toStdString();
    EXPECT_TRUE(isApplicationSecretForm(*first));
    auto stored = keyring.read(kKeyringService, kApplicationSecretAccount);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->value_or(QString()), *first) << "the secret in use is the one kept";
    for (int i = 0; i < 3; ++i) {
        auto again = loadOrCreateApplicationSecret(keyring);
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(*again, *first);
    }
}

TEST(ApplicationSecret, AStoredSecretIsUsedAsItIs) {
    // Secrets made by another installation keep working, whatever their letter case.
    MemoryKeyring keyring;
    const QString existing = makeApplicationSecret().toLower();
    ASSERT_TRUE(keyring.write(kKeyringService, kApplicationSecretAccount, existing).ok());
    auto loaded = loadOrCreateApplicationSecret(keyring);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(*loaded, existing);
}

TEST(ApplicationSecret, AnEmptyStoredSecretIsReplaced) {
    MemoryKeyring keyring;
    ASSERT_TRUE(keyring.write(kKeyringService, kApplicationSecretAccount, QString()).ok());
    auto loaded = loadOrCreateApplicationSecret(keyring);
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE(isApplicationSecretForm(*loaded));
    EXPECT_EQ(keyring.read(kKeyringService, kApplicationSecretAccount)->value_or(QString()),
              *loaded);
}

// A keyring whose reads work and whose writes fail: the new secret must not be handed out.
class ReadOnlyKeyring final : public Keyring {
public:
    Result<std::optional<QString>> read(const QString& s, const QString& a) override {
        return m_inner.read(s, a);
    }
    Status write(const QString&, const QString&, const QString&) override {
        ++writes;
        return makeError(kKeyringErrorDomain, KeyringErrorFailed, QStringLiteral("write refused"));
    }
    Status remove(const QString& s, const QString& a) override { return m_inner.remove(s, a); }
    int writes = 0;

private:
    MemoryKeyring m_inner;
};

TEST(ApplicationSecret, KeyringFailuresAreErrorsAndNoSecretIsUsed) {
    MemoryKeyring unreachable;
    unreachable.setFailing(true);
    auto r = loadOrCreateApplicationSecret(unreachable);
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.error().message.isEmpty());

    ReadOnlyKeyring readOnly;
    auto w = loadOrCreateApplicationSecret(readOnly);
    ASSERT_FALSE(w.ok()) << "a secret that was not kept must not be used";
    EXPECT_EQ(w.error().message, QStringLiteral("write refused"));
    EXPECT_EQ(readOnly.writes, 1);

    // Once the keyring works again, the secret is created and kept.
    unreachable.setFailing(false);
    auto later = loadOrCreateApplicationSecret(unreachable);
    ASSERT_TRUE(later.ok());
    EXPECT_EQ(unreachable.read(kKeyringService, kApplicationSecretAccount)->value_or(QString()),
              *later);
}

TEST(MemoryKeyring, BehavesLikeAKeyring) {
    MemoryKeyring k;
    EXPECT_FALSE(k.read(QStringLiteral("s"), QStringLiteral("a"))->has_value());
    EXPECT_TRUE(k.remove(QStringLiteral("s"), QStringLiteral("a")).ok());
    ASSERT_TRUE(k.write(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("1")).ok());
    ASSERT_TRUE(k.write(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("2")).ok());
    EXPECT_FALSE(k.read(QStringLiteral("t"), QStringLiteral("a"))->has_value());
    EXPECT_EQ(k.read(QStringLiteral("s"), QStringLiteral("a"))->value_or(QString()),
              QStringLiteral("2"));
    k.setFailing(true);
    EXPECT_FALSE(k.read(QStringLiteral("s"), QStringLiteral("a")).ok());
    EXPECT_FALSE(k.write(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("3")).ok());
    EXPECT_FALSE(k.remove(QStringLiteral("s"), QStringLiteral("a")).ok());
    k.setFailing(false);
    EXPECT_EQ(k.read(QStringLiteral("s"), QStringLiteral("a"))->value_or(QString()),
              QStringLiteral("2"));
}

} // namespace

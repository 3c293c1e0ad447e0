// The signed-in Dropbox accounts: a look-up answers the same client for every connection of an
// account and nothing for an empty, unknown or signed-out id, without sending anything; the
// accounts come back in a new process (a new store over the same keyring and settings); a
// refused keyring write adds nothing; the setting decides when another process signed out.

#include "TestEnvironment.h"
#include "platform/Keyring.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DropboxAccounts.h"

#include <QTimeZone>
#include <QUuid>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class DropboxAccountsTest : public ::testing::Test {
protected:
    DropboxTokens tokens(const QString& uid, const QString& access = QStringLiteral("a-1")) {
        DropboxTokens t;
        t.uid = uid;
        t.accessToken = access;
        t.refreshToken = QStringLiteral("r-1");
        t.expiry = QDateTime::fromSecsSinceEpoch(4102444800, QTimeZone::utc());
        return t;
    }
    std::optional<QString> item(const QString& account) {
        return m_keyring.read(kKeyringService, account).valueOr(std::nullopt);
    }

    MemoryKeyring m_keyring;
    UserDefaults m_defaults{
        home() +
        QStringLiteral("/dropbox-%1.plist").arg(QUuid::createUuid().toString(QUuid::Id128))};
    DropboxAccounts m_accounts{&m_keyring, &m_defaults};
};

} // namespace

TEST_F(DropboxAccountsTest, OneClientPerAccountAndNoneForAnEmptyUnknownOrSignedOutId) {
    EXPECT_EQ(m_accounts.clientWithToken(QString()), nullptr);
    EXPECT_EQ(m_accounts.clientWithToken(QStringLiteral("dbid:nobody")), nullptr);

    auto added = m_accounts.add(tokens("dbid:a"));
    ASSERT_TRUE(added) << added.error().message.toStdString();
    // Two connections saved with the same uid.
    const auto first = m_accounts.clientWithToken(QStringLiteral("dbid:a"));
    const auto second = m_accounts.clientWithToken(QStringLiteral("dbid:a"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, *added);
    EXPECT_EQ(m_accounts.uids(), QStringList{"dbid:a"});
    EXPECT_EQ(item("dropbox-dbid:a-refresh"), QStringLiteral("r-1"));
    EXPECT_TRUE(item("dropbox-dbid:a").value_or(QString()).contains("a-1"));
    EXPECT_FALSE(m_defaults.object(DropboxAccounts::kAccountsKey).toString().contains("a-1"));

    // A second sign-in of the account keeps its client, with the new tokens.
    ASSERT_TRUE(m_accounts.add(tokens("dbid:a", "a-2")));
    EXPECT_EQ(m_accounts.clientWithToken(QStringLiteral("dbid:a")), first);
    EXPECT_EQ(first->tokens().accessToken, "a-2");
    EXPECT_EQ(m_accounts.uids(), QStringList{"dbid:a"});

    ASSERT_TRUE(m_accounts.remove(QStringLiteral("dbid:a")));
    EXPECT_EQ(m_accounts.clientWithToken(QStringLiteral("dbid:a")), nullptr);
    EXPECT_EQ(item("dropbox-dbid:a"), std::nullopt);
    EXPECT_EQ(item("dropbox-dbid:a-refresh"), std::nullopt);
    EXPECT_TRUE(m_accounts.uids().isEmpty());
    EXPECT_TRUE(m_accounts.remove(QStringLiteral("dbid:a"))) << "removing twice succeeds";
}

TEST_F(DropboxAccountsTest, ANewStoreRestoresTheAccountsFromTheKeyring) {
    ASSERT_TRUE(m_accounts.add(tokens("dbid:a")));
    DropboxTokens unknownExpiry = tokens("dbid:b", "b-1");
    unknownExpiry.expiry = QDateTime();
    ASSERT_TRUE(m_accounts.add(unknownExpiry));
    // An id whose items were removed behind the store's back is left out.
    ASSERT_TRUE(m_accounts.add(tokens("dbid:c")));
    ASSERT_TRUE(m_keyring.remove(kKeyringService, "dropbox-dbid:c"));

    DropboxAccounts restarted(&m_keyring, &m_defaults);
    EXPECT_TRUE(restarted.restore());
    const auto a = restarted.clientWithToken(QStringLiteral("dbid:a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tokens().accessToken, "a-1");
    EXPECT_EQ(a->tokens().refreshToken, "r-1");
    EXPECT_EQ(a->tokens().expiry, tokens("dbid:a").expiry);
    const auto b = restarted.clientWithToken(QStringLiteral("dbid:b"));
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->tokens().expiry.isValid());
    EXPECT_EQ(restarted.clientWithToken(QStringLiteral("dbid:c")), nullptr);

    // Another process signs an account out: the setting no longer lists it.
    DropboxAccounts other(&m_keyring, &m_defaults);
    ASSERT_TRUE(other.remove(QStringLiteral("dbid:a")));
    EXPECT_EQ(restarted.clientWithToken(QStringLiteral("dbid:a")), nullptr);
    // …or signs one in.
    ASSERT_TRUE(other.add(tokens("dbid:d")));
    EXPECT_NE(restarted.clientWithToken(QStringLiteral("dbid:d")), nullptr);
}

TEST_F(DropboxAccountsTest, AKeyringThatRefusesChangesNothing) {
    ASSERT_TRUE(m_accounts.add(tokens("dbid:a")));
    m_keyring.setFailing(true);
    auto refused = m_accounts.add(tokens("dbid:new"));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.error().message.startsWith("The Dropbox sign-in could not be stored in "
                                                   "the keyring"))
        << refused.error().message.toStdString();
    EXPECT_FALSE(m_accounts.add(tokens("dbid:a", "a-2")));
    m_keyring.setFailing(false);
    EXPECT_EQ(m_accounts.uids(), QStringList{"dbid:a"});
    EXPECT_EQ(m_accounts.clientWithToken(QStringLiteral("dbid:new")), nullptr);
    EXPECT_EQ(m_accounts.clientWithToken(QStringLiteral("dbid:a"))->tokens().accessToken, "a-1");
    EXPECT_TRUE(item("dropbox-dbid:a").value_or(QString()).contains("a-1"));

    // A restore over a keyring that cannot be read is an error, and restores nothing.
    m_keyring.setFailing(true);
    DropboxAccounts restarted(&m_keyring, &m_defaults);
    EXPECT_FALSE(restarted.restore());
    EXPECT_EQ(restarted.clientWithToken(QStringLiteral("dbid:a")), nullptr);
    m_keyring.setFailing(false);
    EXPECT_NE(restarted.clientWithToken(QStringLiteral("dbid:a")), nullptr)
        << "a later look-up reads the keyring again";
}

TEST_F(DropboxAccountsTest, TheAccessItemHoldsTheTokenAndItsExpiry) {
    const DropboxTokens t = tokens("dbid:a");
    EXPECT_EQ(DropboxAccounts::accessItem(t), R"({"access_token":"a-1","expires_at":4102444800})");
    DropboxTokens read;
    ASSERT_TRUE(DropboxAccounts::readAccessItem(DropboxAccounts::accessItem(t), read));
    EXPECT_EQ(read.accessToken, "a-1");
    EXPECT_EQ(read.expiry, t.expiry);
    for (const char* bad : {"", "a-1", "{}", R"({"access_token":""})"})
        EXPECT_FALSE(DropboxAccounts::readAccessItem(QString::fromLatin1(bad), read)) << bad;
    EXPECT_FALSE(m_accounts.add(tokens("dbid:a\nb"))) << "an id with a line break";
    EXPECT_FALSE(m_accounts.add(tokens("dbid:a", "a-1\r\nX-Injected: 1"))) << "a token with one";
    EXPECT_TRUE(m_accounts.uids().isEmpty());
}

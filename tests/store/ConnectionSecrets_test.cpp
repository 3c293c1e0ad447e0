#include "StoreFixture.h"

#include "store/ConnectionEditor.h"
#include "store/ConnectionKeys.h"
#include "store/ConnectionSecrets.h"

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <string>

using namespace sv;
using sv::test::StoreFixture;

struct AccountCase {
    const char* type;
    SecretKind kind;
    const char* account; // "" = the type keeps no such item
};

class SecretAccounts : public ::testing::TestWithParam<AccountCase> {};

std::string accountCaseName(const ::testing::TestParamInfo<AccountCase>& info) {
    static const char* const kinds[] = {"Primary", "Refresh", "TokenSecret", "SessionToken"};
    std::string type = *info.param.type ? info.param.type : "empty";
    for (char& c : type)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return type + "_" + kinds[static_cast<int>(info.param.kind)];
}

TEST_P(SecretAccounts, FollowTheAccountTable) {
    EXPECT_EQ(ConnectionSecrets::account(QStringLiteral("K"), QString::fromLatin1(GetParam().type),
                                         GetParam().kind),
              QString::fromLatin1(GetParam().account));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SecretAccounts,
    ::testing::Values(
        AccountCase{"scp", SecretKind::Primary, "connection-K-scp"},
        AccountCase{"", SecretKind::Primary, "connection-K-scp"},
        AccountCase{"scp-new", SecretKind::Primary, "connection-K-scp"},
        AccountCase{"sftp", SecretKind::Primary, "connection-K-sftp"},
        AccountCase{"ftp", SecretKind::Primary, "connection-K-ftp"},
        AccountCase{"minio", SecretKind::Primary, "connection-K-s3"},
        AccountCase{"contabo", SecretKind::Primary, "connection-K-s3"},
        AccountCase{"azure", SecretKind::Primary, "connection-K-azure"},
        AccountCase{"api", SecretKind::Primary, "connection-K-customapi"},
        AccountCase{"onedrive", SecretKind::Refresh, "connection-K-onedrive-refresh"},
        AccountCase{"imgur", SecretKind::Refresh, "connection-K-imgur-refresh"},
        AccountCase{"drive2", SecretKind::Primary, "connection-K-drive2-at"},
        AccountCase{"drive2", SecretKind::Refresh, "connection-K-drive2-rt"},
        AccountCase{"flickr", SecretKind::TokenSecret, "connection-K-flickr-secret"},
        AccountCase{"svcloud", SecretKind::Primary, "connection-K-svcloud-secret-key"},
        AccountCase{"svcloud", SecretKind::SessionToken, "connection-K-svcloud-session-token"},
        AccountCase{"sftp", SecretKind::Refresh, ""},
        AccountCase{"dropbox", SecretKind::Primary, ""},
        AccountCase{"googlecloud", SecretKind::Primary, ""}),
    accountCaseName);

class ConnectionEditing : public StoreFixture {
protected:
    ConnectionEditor editor() { return ConnectionEditor(store(), keyring()); }
};

TEST_F(ConnectionEditing, NewConnectionGetsItsFieldsAndItsSecretOnlyInTheKeyring) {
    NewConnection c{QStringLiteral("sftp"), QStringLiteral("me@host"),
                    {{QStringLiteral("hostname"), QStringLiteral("host")}}, QStringLiteral("pw1")};
    auto key = editor().create(c);
    ASSERT_TRUE(key) << key.error().message.toStdString();
    const Dict r = store().getConnectionWithKey(*key);
    EXPECT_EQ(dict::getString(r, connkeys::key), *key);
    EXPECT_EQ(dict::getString(r, connkeys::uploadMethod), QStringLiteral("sftp"));
    EXPECT_EQ(dict::getInt(r, connkeys::sortIndex), 0);
    EXPECT_TRUE(dict::getDate(r, connkeys::created).isValid());
    EXPECT_FALSE(r.values().contains(QStringLiteral("pw1")));
    auto secret = keyring().read(kKeyringService, QStringLiteral("connection-%1-sftp").arg(*key));
    ASSERT_TRUE(secret && secret->has_value());
    EXPECT_EQ(**secret, QStringLiteral("pw1"));
    EXPECT_FALSE(sv::test::readFile(m_defaultsPath).contains("pw1"));

    auto second = editor().create({QStringLiteral("s3"), QStringLiteral("bucket"), {}, {}});
    ASSERT_TRUE(second);
    EXPECT_EQ(dict::getInt(store().getConnectionWithKey(*second), connkeys::sortIndex), 1);
}

TEST_F(ConnectionEditing, RefusedSecretCreatesNoConnection) {
    keyring().setFailing(true);
    auto key = editor().create({QStringLiteral("ftp"), QStringLiteral("ftp"), {}, QStringLiteral("pw")});
    EXPECT_FALSE(key);
    EXPECT_TRUE(store().getConnections().isEmpty());
}

TEST_F(ConnectionEditing, DeletingTheDefaultHandsItOnAndRemovesTheSecrets) {
    auto a = editor().create({QStringLiteral("onedrive"), QStringLiteral("a"), {}, QStringLiteral("tok")});
    auto b = editor().create({QStringLiteral("sftp"), QStringLiteral("b"), {}, QStringLiteral("pw")});
    ASSERT_TRUE(a && b);
    const Dict ra{{connkeys::key, *a}, {connkeys::uploadMethod, QStringLiteral("onedrive")}};
    ConnectionSecrets(keyring()).write(ra, QStringLiteral("refresh"), SecretKind::Refresh);
    store().setActiveConnection(*a);

    auto removal = editor().remove(*a);
    ASSERT_TRUE(removal);
    EXPECT_TRUE(removal->wasActive);
    EXPECT_EQ(removal->newActiveKey, *b);
    EXPECT_EQ(store().activeConnectionKey(), *b);
    EXPECT_FALSE(store().hasConnectionWithKey(*a));
    EXPECT_TRUE(removal->secretsRemoved.get());
    for (const QString& account : ConnectionSecrets::allAccounts(*a, QStringLiteral("onedrive"))) {
        auto s = keyring().read(kKeyringService, account);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->has_value()) << account.toStdString();
    }
    EXPECT_FALSE(editor().remove(QStringLiteral("no such key")));
}

TEST_F(ConnectionEditing, DeletingRemovesItemsOfEveryTypeWordAndRenumbersTheRest) {
    auto a = editor().create({QStringLiteral("sftp"), QStringLiteral("a"), {}, {}});
    auto b = editor().create({QStringLiteral("drive2"), QStringLiteral("b"), {}, {}});
    auto c = editor().create({QStringLiteral("s3"), QStringLiteral("c"), {}, QStringLiteral("sk")});
    ASSERT_TRUE(a && b && c);
    const QStringList leftovers{QStringLiteral("connection-%1-drive2-at").arg(*b),
                                QStringLiteral("connection-%1-drive2-rt").arg(*b),
                                QStringLiteral("connection-%1-ftp").arg(*b)};
    for (const QString& account : leftovers)
        ASSERT_TRUE(keyring().write(kKeyringService, account, QStringLiteral("x")));
    // Another connection's items and another service's items stay.
    const QString other = QStringLiteral("connection-%1-s3").arg(*c);
    keyring().write(QStringLiteral("Elsewhere"), leftovers.first(), QStringLiteral("y"));

    auto removal = editor().remove(*b);
    ASSERT_TRUE(removal);
    EXPECT_TRUE(removal->secretsRemoved.get());
    auto listed = keyring().accounts(kKeyringService);
    ASSERT_TRUE(listed);
    for (const QString& account : leftovers)
        EXPECT_FALSE(listed->contains(account)) << account.toStdString();
    EXPECT_TRUE(listed->contains(other));
    auto elsewhere = keyring().read(QStringLiteral("Elsewhere"), leftovers.first());
    EXPECT_TRUE(elsewhere && elsewhere->has_value());

    EXPECT_EQ(dict::getInt(store().getConnectionWithKey(*a), connkeys::sortIndex), 0);
    EXPECT_EQ(dict::getInt(store().getConnectionWithKey(*c), connkeys::sortIndex), 1);
    auto d = editor().create({QStringLiteral("ftp"), QStringLiteral("d"), {}, {}});
    ASSERT_TRUE(d);
    const List sorted = store().getConnectionsDictionaryCorrectlySortedAndFiltered(false);
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(dict::getString(sorted.last().toMap(), connkeys::key), *d);
}

TEST_F(ConnectionEditing, EditsWorkOnWhatAnotherProcessStoredMeanwhile) {
    // Stores of their own over the same file stand for another process; this store's cache
    // never sees what that one saves.
    UserDefaults otherPlain(m_defaultsPath);
    SecureDefaults otherSecure(otherPlain);
    otherSecure.setSecret(m_secret);
    VXCoreDataService otherStore(otherSecure, otherPlain);
    ConnectionEditor otherEditor(otherStore, keyring());

    auto a = editor().create({QStringLiteral("sftp"), QStringLiteral("a"), {}, {}});
    ASSERT_TRUE(a);
    EXPECT_EQ(store().getConnections().size(), 1); // cached here
    auto b = otherEditor.create({QStringLiteral("ftp"), QStringLiteral("b"), {}, {}});
    auto c = editor().create({QStringLiteral("s3"), QStringLiteral("c"), {}, {}});
    ASSERT_TRUE(b && c);
    EXPECT_EQ(dict::getInt(store().getConnectionWithKey(*c), connkeys::sortIndex), 2);

    // a was the default; the next in order is b, which only the other process made.
    auto removal = editor().remove(*a);
    ASSERT_TRUE(removal) << removal.error().message.toStdString();
    EXPECT_TRUE(removal->wasActive);
    EXPECT_EQ(removal->newActiveKey, *b);
    reopen();
    QStringList kept{*b, *c};
    kept.sort();
    EXPECT_EQ(store().getConnections().keys(), kept);
    EXPECT_EQ(store().activeConnectionKey(), *b);
}

namespace {

// Remembers every account written, so a test can check that none is left behind.
class RecordingKeyring final : public Keyring {
public:
    Result<std::optional<QString>> read(const QString& service, const QString& account) override {
        return m_items.read(service, account);
    }
    Status write(const QString& service, const QString& account, const QString& secret) override {
        m_written << account;
        return m_items.write(service, account, secret);
    }
    Status remove(const QString& service, const QString& account) override {
        return m_items.remove(service, account);
    }
    QStringList m_written;
    MemoryKeyring m_items;
};

// Holds every removal until the test lets it go, and notes where it ran and what the store
// held then.
class GatedKeyring final : public Keyring {
public:
    Result<std::optional<QString>> read(const QString& service, const QString& account) override {
        return m_items.read(service, account);
    }
    Status write(const QString& service, const QString& account, const QString& secret) override {
        return m_items.write(service, account, secret);
    }
    Status remove(const QString& service, const QString& account) override {
        {
            std::unique_lock lock(m_mutex);
            m_removedOn = std::this_thread::get_id();
            if (m_whileRemoving)
                m_whileRemoving();
            // Not for ever: a delete that waited for its keyring would stop here.
            m_open.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; });
        }
        return m_items.remove(service, account);
    }
    Result<QStringList> accounts(const QString& service) override {
        return m_items.accounts(service);
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_open.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_open;
    bool m_released = false;
    std::optional<std::thread::id> m_removedOn;
    std::function<void()> m_whileRemoving;
    MemoryKeyring m_items;
};

} // namespace

TEST_F(ConnectionEditing, TheKeyringItemsGoOnAQueueAfterTheRecord) {
    GatedKeyring gated;
    ConnectionEditor editor(store(), gated);
    auto key = editor.create({QStringLiteral("sftp"), QStringLiteral("slow"), {},
                              QStringLiteral("pw")});
    ASSERT_TRUE(key);
    std::atomic<bool> recordWasThere{true};
    gated.m_whileRemoving = [&] { recordWasThere = store().hasConnectionWithKey(*key); };

    // The keyring holds every removal, yet the delete is done for its caller.
    auto removal = editor.remove(*key);
    ASSERT_TRUE(removal);
    EXPECT_FALSE(store().hasConnectionWithKey(*key));
    EXPECT_EQ(removal->secretsRemoved.wait_for(std::chrono::seconds(0)),
              std::future_status::timeout);
    gated.release();
    EXPECT_TRUE(removal->secretsRemoved.get());
    ASSERT_TRUE(gated.m_removedOn.has_value());
    EXPECT_NE(*gated.m_removedOn, std::this_thread::get_id());
    EXPECT_FALSE(recordWasThere);
    auto left = gated.read(kKeyringService, QStringLiteral("connection-%1-sftp").arg(*key));
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->has_value());

    // A keyring that refuses is the removal's error, the record stays deleted.
    auto other = editor.create({QStringLiteral("ftp"), QStringLiteral("refused"), {}, {}});
    ASSERT_TRUE(other);
    keyring().setFailing(true);
    auto refused = ConnectionEditor(store(), keyring()).remove(*other);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->secretsRemoved.get());
    EXPECT_FALSE(store().hasConnectionWithKey(*other));
    keyring().setFailing(false);
}

TEST(ConnectionEditingFailures, AConnectionThatCannotBeSavedLeavesNoSecret) {
    // The settings folder cannot be made while a file stands in its place.
    const QString blocked = sv::test::writeFile(QStringLiteral("blocked"), "not a folder");
    UserDefaults plain(blocked + QStringLiteral("/defaults.plist"));
    SecureDefaults secure(plain);
    secure.setSecret(makeApplicationSecret());
    VXCoreDataService store(secure, plain);
    RecordingKeyring keyring;

    auto key = ConnectionEditor(store, keyring)
                   .create({QStringLiteral("sftp"), QStringLiteral("x"), {}, QStringLiteral("pw")});
    ASSERT_FALSE(key);
    EXPECT_FALSE(key.error().message.isEmpty());
    ASSERT_EQ(keyring.m_written.size(), 1);
    auto left = keyring.read(kKeyringService, keyring.m_written.first());
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->has_value());
    EXPECT_TRUE(store.getConnections().isEmpty());
}

#include "StoreFixture.h"

#include "store/ConnectionEditor.h"
#include "store/ConnectionKeys.h"
#include "store/ConnectionSecrets.h"

#include <cctype>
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
    for (const QString& account : ConnectionSecrets::allAccounts(*a, QStringLiteral("onedrive"))) {
        auto s = keyring().read(kKeyringService, account);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->has_value()) << account.toStdString();
    }
    EXPECT_FALSE(editor().remove(QStringLiteral("no such key")));
}

// The connection fields an upload reads once: each connection type's own secret from the
// keyring, and no look-up for the secrets of other types.

#include "platform/Keyring.h"
#include "upload/UploadFileFacts.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;

namespace {

// Keeps every secret asked for and answers each account with its own name.
class AskedKeyring final : public Keyring {
public:
    Result<std::optional<QString>> read(const QString&, const QString& account) override {
        asked << account;
        return std::optional<QString>(account);
    }
    Status write(const QString&, const QString&, const QString&) override { return {}; }
    Status remove(const QString&, const QString&) override { return {}; }
    QStringList asked;
};

class ConnectionFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_keyring = std::make_shared<AskedKeyring>();
        Keyring::setShared(m_keyring);
    }
    void TearDown() override { Keyring::setShared(nullptr); }
    std::shared_ptr<AskedKeyring> m_keyring;
};

TEST_F(ConnectionFieldsTest, OnlyTheSecretOfTheConnectionsOwnTypeIsLookedUp) {
    struct Row {
        const char* type;
        const char* asked; // the one account looked up, "" for none
        QString ConnectionFields::*field;
    };
    const Row rows[] = {
        {"", "connection-K-scp", &ConnectionFields::scpPassword},
        {"scp", "connection-K-scp", &ConnectionFields::scpPassword},
        {"scp-new", "connection-K-scp", &ConnectionFields::scpPassword},
        {"s3", "connection-K-s3", &ConnectionFields::s3SecretKey},
        {"minio", "connection-K-s3", &ConnectionFields::s3SecretKey},
        {"rackspace", "connection-K-rackspace", &ConnectionFields::rackspaceApiKey},
        // Their branches read their own secrets when they need them.
        {"sftp", "", nullptr},
        {"ftp", "", nullptr},
        {"box", "", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        m_keyring->asked.clear();
        Dict record{{QStringLiteral("hostname"), QStringLiteral("h")}};
        if (*row.type)
            record.insert(QStringLiteral("uploadMethod"), QString::fromLatin1(row.type));
        const ConnectionFields f = readConnectionFields(record, QStringLiteral("K"));
        EXPECT_EQ(f.hostname, QStringLiteral("h"));
        const QString asked = QString::fromLatin1(row.asked);
        EXPECT_EQ(m_keyring->asked, asked.isEmpty() ? QStringList() : QStringList{asked});
        for (QString ConnectionFields::*secret : {&ConnectionFields::scpPassword,
                                                  &ConnectionFields::s3SecretKey,
                                                  &ConnectionFields::rackspaceApiKey})
            EXPECT_EQ(f.*secret, secret == row.field ? asked : QString());
    }
}

TEST_F(ConnectionFieldsTest, AnS3DeletionReadsTheObjectStoresSecretWhateverTheTypeIsNow) {
    const Dict record{{QStringLiteral("uploadMethod"), QStringLiteral("sftp")}};
    const ConnectionFields f = readConnectionFields(record, QStringLiteral("K"), QStringLiteral("s3"));
    EXPECT_EQ(m_keyring->asked, QStringList{QStringLiteral("connection-K-s3")});
    EXPECT_EQ(f.s3SecretKey, QStringLiteral("connection-K-s3"));
}

} // namespace

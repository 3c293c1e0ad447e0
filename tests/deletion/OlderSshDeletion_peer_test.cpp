// Deleting records of the older SSH connection type on OpenSSH's sshd: a file, a folder with
// what it holds, the key-pair and password logins with their alerts, and a changed host key
// that stops the deletion before anything is sent.

#include "DeletionFixture.h"
#include "peers/SshdPeer.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class OlderSshDeletion : public DeletionFixture {
protected:
    void SetUp() override {
        DeletionFixture::SetUp();
        const Status started = m_peer.start();
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
        m_folder = m_peer.dataFolder() + QStringLiteral("/up");
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    // A connection of the older type that logs in with the peer's key pair, or with `password`.
    QString connect(const QString& password = {}) {
        Dict fields{{QStringLiteral("hostname"), QStringLiteral("127.0.0.1:%1").arg(m_peer.port())},
                    {QStringLiteral("username"), m_peer.user()},
                    {QStringLiteral("savePath"), m_folder},
                    {QStringLiteral("url"), QStringLiteral("https://files.example.test/up")}};
        if (password.isEmpty()) {
            fields.insert(QStringLiteral("privateKeyBookmarkUrl"), m_peer.clientKeyPath());
            fields.insert(QStringLiteral("publicKeyBookmarkUrl"),
                          m_peer.clientKeyPath() + QStringLiteral(".pub"));
        }
        return addConnection(QStringLiteral("scp"), fields, password);
    }

    QString remoteFile(const QString& relative) {
        const QString path = m_folder + QLatin1Char('/') + relative;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("remote bytes");
        return path;
    }

    QString sshdLog() const { return QString::fromUtf8(readFile(m_peer.logPath())); }

    SshdPeer m_peer;
    QString m_folder;
};

} // namespace

TEST_F(OlderSshDeletion, AFileAndAFolderWithItsContentsLeaveTheServer) {
    const QString connection = connect();
    const QString file = remoteFile(QStringLiteral("a.png"));
    const QString folder = m_folder + QStringLiteral("/page");
    remoteFile(QStringLiteral("page/index.html"));
    remoteFile(QStringLiteral("page/a.png"));
    const QString neighbour = remoteFile(QStringLiteral("b.png"));

    for (const QString& target : {file, folder}) {
        auto record = addRecord(QStringLiteral("scp"), connection, target);
        const auto outcome = remove(record);
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->removeFromHistory)
            << target.toStdString() << m_alerts->titles.join('|').toStdString();
        EXPECT_FALSE(QFileInfo::exists(target)) << target.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(neighbour));
    EXPECT_TRUE(m_alerts->titles.isEmpty()) << m_alerts->titles.join('|').toStdString();
    EXPECT_EQ(events().join('\n').toStdString(), "2 a.png has been deleted from scp test\n"
                                                  "2 a.png has been deleted from scp test");
}

TEST_F(OlderSshDeletion, PasswordLoginsDeleteOrSayWhyAndKeepTheRecord) {
    if (!m_peer.passwordLoginAvailable())
        GTEST_SKIP() << "sshd cannot offer password logins here";
    struct Case {
        const char* what;
        QString password;
        bool removed;
        QString title;
    } cases[] = {
        {"right password", m_peer.password(), true, {}},
        {"wrong password", QStringLiteral("not the password"), false,
         QStringLiteral("Unable to authenticate with server using password authentication")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_alerts->titles.clear();
        m_alerts->texts.clear();
        const QString target = remoteFile(QStringLiteral("p.png"));
        auto record = addRecord(QStringLiteral("scp"), connect(c.password), target);
        const auto outcome = remove(record);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->removeFromHistory, c.removed) << m_alerts->titles.join('|').toStdString();
        EXPECT_EQ(QFileInfo::exists(target), !c.removed);
        if (c.removed) {
            EXPECT_TRUE(m_alerts->titles.isEmpty()) << m_alerts->titles.join('|').toStdString();
        } else {
            ASSERT_FALSE(m_alerts->titles.isEmpty());
            EXPECT_EQ(m_alerts->titles.last(), c.title);
            EXPECT_TRUE(m_alerts->texts.last().startsWith(QStringLiteral(
                "Make sure you supplied the correct SSH password in the settings")))
                << m_alerts->texts.last().toStdString();
            EXPECT_NE(m_store->uploadById(record->identifier), nullptr);
        }
    }
}

TEST_F(OlderSshDeletion, WithoutAPasswordOrKeysNothingIsTriedAndTheSettingsAreNamed) {
    const QString target = remoteFile(QStringLiteral("n.png"));
    auto record = addRecord(QStringLiteral("scp"), connect(), target);
    // The connection loses its key files: no login is possible.
    const QString bare = addConnection(
        QStringLiteral("scp"),
        {{QStringLiteral("hostname"), QStringLiteral("127.0.0.1:%1").arg(m_peer.port())},
         {QStringLiteral("username"), m_peer.user()},
         {QStringLiteral("savePath"), m_folder},
         {QStringLiteral("url"), QStringLiteral("https://files.example.test/up")}});
    record->connectionKey = bare;
    ASSERT_TRUE(m_store->save().ok());

    const auto outcome = remove(record);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_TRUE(QFileInfo::exists(target));
    ASSERT_FALSE(m_alerts->titles.isEmpty());
    EXPECT_EQ(m_alerts->titles.last(),
              QStringLiteral("Unable to authenticate with server using password authentication."));
    EXPECT_EQ(m_alerts->texts.last(), QStringLiteral("Please enter a password in the settings."));
    EXPECT_FALSE(sshdLog().contains(QStringLiteral("Failed "))) << m_peer.logTail().toStdString();
}

TEST_F(OlderSshDeletion, AChangedHostKeyStopsBeforeTheLogin) {
    const QString connection = connect();
    // The first deletion records the server's key.
    auto first = addRecord(QStringLiteral("scp"), connection, remoteFile(QStringLiteral("k.png")));
    ASSERT_TRUE(remove(first)->removeFromHistory);
    ASSERT_TRUE(m_peer.regenerateHostKey().ok());
    const int accepted = int(sshdLog().count(QStringLiteral("Accepted")));

    const QString target = remoteFile(QStringLiteral("l.png"));
    auto second = addRecord(QStringLiteral("scp"), connection, target);
    const auto outcome = remove(second);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(m_alerts->titles.join('|').contains(QStringLiteral("The SSH host key has changed.")))
        << m_alerts->titles.join('|').toStdString();
    EXPECT_EQ(sshdLog().count(QStringLiteral("Accepted")), accepted) << m_peer.logTail().toStdString();
    EXPECT_FALSE(sshdLog().contains(QStringLiteral("Failed "))) << m_peer.logTail().toStdString();
}

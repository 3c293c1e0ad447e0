// Connection tests of the server types against OpenSSH's sshd and pure-ftpd on loopback: the
// test file arrives where the record says (dated folders made first), its link is reported and
// copied, and each kind of refusal ends in its own report before anything is sent.

#include "ConnectionTestFixture.h"
#include "deletion/connectiontest/ServerTestTexts.h"
#include "peers/FtpPeer.h"
#include "peers/PeerSupport.h"
#include "peers/SshdPeer.h"
#include "transports/ssh/SshHostKeyCheck.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kYear = QString::number(QDate::currentDate().year());

QByteArray testPage() {
    QFile page(QStringLiteral(":/connection-test/test-connection.html"));
    return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
}

class SshConnectionTest : public ConnectionTestFixture {
protected:
    void startPeer(SshdPeer::Options options = {}) {
        m_peer = std::make_unique<SshdPeer>(options);
        const Status started = m_peer->start();
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
        m_folder = m_peer->dataFolder() + QStringLiteral("/up");
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    // A stored connection of `type` to the peer; `extra` adds or replaces fields.
    QString connection(const QString& type, const Dict& extra = {}, const QString& secret = {}) {
        Dict fields{
            {QStringLiteral("hostname"), QStringLiteral("127.0.0.1:%1").arg(m_peer->port())},
            {QStringLiteral("username"), m_peer->user()},
            {QStringLiteral("savePath"), m_folder},
            {QStringLiteral("url"), QStringLiteral("https://files.test/up")}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.insert(it.key(), it.value());
        return addConnection(type, fields, secret);
    }

    QString keyFile() const { return m_peer->clientKeyPath(); }

    int logCount(const QString& word) const {
        return QString::fromUtf8(readFile(m_peer->logPath())).count(word);
    }

    std::unique_ptr<SshdPeer> m_peer;
    QString m_folder;
    QStringList m_keys;
};

// The final report of a test of `key`, after "Credentials found...".
#define EXPECT_ONE_FINAL(reportsOf, final)                                                         \
    do {                                                                                           \
        ASSERT_TRUE(final);                                                                        \
        int finals = 0;                                                                            \
        for (const TestReport& r : reportsOf)                                                      \
            finals += r.isFinal() ? 1 : 0;                                                         \
        EXPECT_EQ(finals, 1);                                                                      \
        EXPECT_EQ(reportsOf.front().text, ConnectionTest::credentialsFoundText());                 \
    } while (false)

} // namespace

TEST_F(SshConnectionTest, SftpMakesTheDatedFoldersAndReportsTheFilesLink) {
    startPeer();
    const QString key =
        connection(QStringLiteral("sftp"),
                   {{QStringLiteral("savePath"), m_folder + QStringLiteral("/a/b/%year%")},
                    {QStringLiteral("url"), QStringLiteral("https://files.test/%year%")},
                    {QStringLiteral("privateKeyBookmarkUrl"), keyFile()}});
    const QString id = ConnectionTest::testConnectionWith(key);
    const auto final = finalReport(id);
    EXPECT_ONE_FINAL(reports(id), final);
    ASSERT_TRUE(final->success) << final->text.toStdString();

    const QRegularExpression link(QStringLiteral("^https://files\\.test/%1/"
                                                 "test-connection-[A-Za-z0-9]{10}\\.html$")
                                      .arg(kYear));
    EXPECT_TRUE(link.match(final->url).hasMatch()) << final->url.toStdString();
    const QString name = final->url.section(QLatin1Char('/'), -1);
    const QString arrived = QStringLiteral("%1/a/b/%2/%3").arg(m_folder, kYear, name);
    EXPECT_EQ(readFile(arrived), testPage()) << arrived.toStdString();
    EXPECT_EQ(m_clipboard->text(), final->url);
    EXPECT_EQ(icons().last(), QStringLiteral("menu-success"));
}

TEST_F(SshConnectionTest, AChangedHostKeyEndsTheTestBeforeAnyLogin) {
    startPeer();
    for (const char* type : {"scp-new", "sftp", "scp"}) {
        const QString key = connection(
            QLatin1String(type),
            {{QStringLiteral("privateKeyBookmarkUrl"), keyFile()},
             {QStringLiteral("publicKeyBookmarkUrl"), keyFile() + QStringLiteral(".pub")}});
        m_keys << key;
    }
    // The first test meets the server and keeps its key.
    const auto first = finalReport(ConnectionTest::testConnectionWith(m_keys.front()));
    ASSERT_TRUE(first && first->success) << (first ? first->text.toStdString() : "no report");

    ASSERT_TRUE(m_peer->regenerateHostKey().ok());
    const int accepted = logCount(QStringLiteral("Accepted"));
    const int failed = logCount(QStringLiteral("Failed"));
    for (const QString& key : m_keys) {
        const int iconsBefore = int(icons().size());
        const QString id = ConnectionTest::testConnectionWith(key);
        const auto final = finalReport(id);
        EXPECT_ONE_FINAL(reports(id), final);
        EXPECT_TRUE(final->failure);
        EXPECT_EQ(final->text, SshHostKeyCheck::changedKeyText(QStringLiteral("127.0.0.1")));
        EXPECT_EQ(icons().size(), iconsBefore) << "a changed key leaves the icon alone";
    }
    EXPECT_EQ(logCount(QStringLiteral("Accepted")), accepted) << m_peer->logTail().toStdString();
    EXPECT_EQ(logCount(QStringLiteral("Failed")), failed) << m_peer->logTail().toStdString();
}

TEST_F(SshConnectionTest, ScpMakesItsFolderWithOneCommandAndStopsWhenItPrintsAnything) {
    startPeer();
    ASSERT_TRUE(writePeerFile(m_folder + QStringLiteral("/plain"), "a file, not a folder").ok());
    const Dict key{{QStringLiteral("privateKeyBookmarkUrl"), keyFile()}};
    Dict good = key, bad = key;
    good.insert(QStringLiteral("savePath"), m_folder + QStringLiteral("/it's %year%"));
    bad.insert(QStringLiteral("savePath"), m_folder + QStringLiteral("/plain/%year%"));

    const auto made = finalReport(
        ConnectionTest::testConnectionWith(connection(QStringLiteral("scp-new"), good)));
    ASSERT_TRUE(made && made->success) << (made ? made->text.toStdString() : "no report");
    EXPECT_EQ(QDir(m_folder + QStringLiteral("/it's ") + kYear).entryList(QDir::Files).size(), 1);

    const QString id =
        ConnectionTest::testConnectionWith(connection(QStringLiteral("scp-new"), bad));
    const auto refused = finalReport(id);
    EXPECT_ONE_FINAL(reports(id), refused);
    EXPECT_TRUE(refused->failure);
    EXPECT_EQ(refused->text,
              servertexts::folderNotCreated(m_folder + QStringLiteral("/plain/") + kYear));
    EXPECT_EQ(refused->originalError, QString());
    EXPECT_EQ(readFile(m_folder + QStringLiteral("/plain")), "a file, not a folder");
}

TEST_F(SshConnectionTest, AConnectionFailureNamesTheWholeHostField) {
    startPeer();
    m_peer->stop();
    const QString field = QStringLiteral("127.0.0.1:%1").arg(m_peer->port());
    for (const char* type : {"scp-new", "sftp"}) {
        const QString id = ConnectionTest::testConnectionWith(connection(
            QLatin1String(type), {{QStringLiteral("privateKeyBookmarkUrl"), keyFile()}}));
        const auto final = finalReport(id);
        EXPECT_ONE_FINAL(reports(id), final);
        EXPECT_EQ(final->text, servertexts::cannotConnect(field)) << type;
    }
}

TEST_F(SshConnectionTest, PasswordLoginsOfEveryTypeAndTheirRefusals) {
    SshdPeer::Options options;
    startPeer(options);
    if (!m_peer->passwordLoginAvailable())
        GTEST_SKIP() << "password logins need root and a private mount namespace";
    const QString right = m_peer->password();
    struct Case {
        const char* type;
        QString secret;
        QString text; // empty: success
        std::optional<QString> originalError;
    };
    const std::vector<Case> cases = {
        {"scp", right, {}, std::nullopt},
        {"scp-new", right, {}, std::nullopt},
        {"sftp", right, {}, std::nullopt},
        {"scp", QString(), servertexts::olderPasswordEmpty(), std::nullopt},
        {"scp-new", QString(), servertexts::passwordEmpty(), std::nullopt},
        {"sftp", QStringLiteral("wrong"), servertexts::notAuthenticated(), std::nullopt},
    };
    for (const Case& c : cases) {
        const QString id =
            ConnectionTest::testConnectionWith(connection(QLatin1String(c.type), {}, c.secret));
        const auto final = finalReport(id);
        EXPECT_ONE_FINAL(reports(id), final);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(final->success) << c.type << ": " << final->text.toStdString();
            EXPECT_TRUE(QFile::exists(m_folder + QLatin1Char('/') +
                                      final->url.section(QLatin1Char('/'), -1)))
                << final->url.toStdString();
        } else {
            EXPECT_EQ(final->text, c.text) << c.type;
            EXPECT_EQ(final->originalError, c.originalError) << c.type;
        }
    }
    // A wrong password on the older type names the password hint.
    const QString id = ConnectionTest::testConnectionWith(
        connection(QStringLiteral("scp"), {}, QStringLiteral("wrong")));
    const auto refused = finalReport(id);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, servertexts::olderNotAuthorised(false));
    EXPECT_TRUE(refused->originalError.has_value());
}

TEST_F(SshConnectionTest, TheOlderTypeFallsBackToKeyboardInteractive) {
    SshdPeer::Options options;
    options.keyboardInteractiveLogin = true;
    startPeer(options);
    if (!m_peer->keyboardInteractive())
        GTEST_SKIP() << "keyboard-interactive logins need root and a private mount namespace";
    const auto final = finalReport(ConnectionTest::testConnectionWith(
        connection(QStringLiteral("scp"), {}, m_peer->password())));
    ASSERT_TRUE(final);
    EXPECT_TRUE(final->success) << final->text.toStdString();
}

TEST_F(SshConnectionTest, APasswordForAKeyOnlyServerGetsTheMethodsDiagnosis) {
    SshdPeer::Options options;
    options.passwordLogin = false;
    startPeer(options);
    // One key path alone is password mode.
    const QString id = ConnectionTest::testConnectionWith(
        connection(QStringLiteral("scp"), {{QStringLiteral("privateKeyBookmarkUrl"), keyFile()}},
                   QStringLiteral("some password")));
    const auto final = finalReport(id);
    EXPECT_ONE_FINAL(reports(id), final);
    EXPECT_EQ(final->text, servertexts::noOfferedMethod());
}

// ---- FTP

class FtpConnectionTest : public ConnectionTestFixture {
protected:
    void SetUp() override {
        if (!runsAsRoot())
            GTEST_SKIP() << "pure-ftpd must be started as root";
        ConnectionTestFixture::SetUp();
        FtpPeer::Options options;
        options.tls = FtpPeer::Tls::Required;
        m_peer = std::make_unique<FtpPeer>(options);
        const Status started = m_peer->start();
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
        qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(m_peer->certificatePath()));
        ASSERT_TRUE(m_peer->placeFile(QStringLiteral("up/.keep"), {}).ok());
    }
    void TearDown() override {
        qunsetenv("SV_EXTRA_CA_BUNDLE");
        ConnectionTestFixture::TearDown();
    }

    QString connection(const Dict& extra, const QString& password) {
        Dict fields{
            {QStringLiteral("ftp_server"), QStringLiteral("127.0.0.1:%1").arg(m_peer->port())},
            {QStringLiteral("ftp_username"), m_peer->user()},
            {QStringLiteral("ftp_path"), QStringLiteral("/up")},
            {QStringLiteral("ftp_url"), QStringLiteral("https://ftp.test/up/")},
            {QStringLiteral("ftp_tls"), true},
            {QStringLiteral("ftp_passive"), true}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.insert(it.key(), it.value());
        return addConnection(QStringLiteral("ftp"), fields, password);
    }

    std::unique_ptr<FtpPeer> m_peer;
};

TEST_F(FtpConnectionTest, TheTestFileGoesOverExplicitTlsIntoTheDatedFolder) {
    const QString id = ConnectionTest::testConnectionWith(
        connection({{QStringLiteral("ftp_path"), QStringLiteral("up/%year%/%month%")},
                    {QStringLiteral("ftp_url"), QStringLiteral("https://ftp.test/%year%/")}},
                   m_peer->password()));
    const auto final = finalReport(id);
    EXPECT_ONE_FINAL(reports(id), final);
    ASSERT_TRUE(final->success) << final->text.toStdString() << " "
                                << final->originalError.value_or(QString()).toStdString();
    // ftp_url, "/" and the name, even when ftp_url ends with "/".
    const QRegularExpression link(
        QStringLiteral("^https://ftp\\.test/%1//test-connection-[A-Za-z0-9]{5}\\.html$")
            .arg(kYear));
    EXPECT_TRUE(link.match(final->url).hasMatch()) << final->url.toStdString();
    const QString month = QDate::currentDate().toString(QStringLiteral("MM"));
    const QString arrived =
        QStringLiteral("%1/up/%2/%3/%4")
            .arg(m_peer->dataFolder(), kYear, month, final->url.section(QLatin1Char('/'), -1));
    EXPECT_EQ(readFile(arrived), testPage()) << arrived.toStdString();
    EXPECT_EQ(icons().last(), QStringLiteral("menu-success"));
}

TEST_F(FtpConnectionTest, RefusalsSayWhatFailed) {
    struct Case {
        const char* what;
        Dict extra;
        QString password;
        QString originalError;
    };
    const std::vector<Case> cases = {
        {"wrong password", {}, QStringLiteral("wrong"), servertexts::ftpNotConnected()},
        {"missing folder",
         {{QStringLiteral("ftp_path"), QStringLiteral("/nowhere")}},
         m_peer->password(),
         servertexts::ftpNoFolder()},
    };
    for (const Case& c : cases) {
        const QString id = ConnectionTest::testConnectionWith(connection(c.extra, c.password));
        const auto final = finalReport(id);
        EXPECT_ONE_FINAL(reports(id), final);
        EXPECT_TRUE(final->failure) << c.what;
        EXPECT_EQ(final->text, servertexts::ftpFailed()) << c.what;
        EXPECT_EQ(final->originalError, c.originalError) << c.what;
        EXPECT_EQ(icons().last(), QStringLiteral("menu-error")) << c.what;
    }
}

// The Secret Service keyring against the real gnome-keyring of the test session
// (scripts/test-session). Tests that must break or lock the keyring do it in a child process,
// so the session's keyring stays usable for the tests running beside them.
#include "TestEnvironment.h"
#include "platform/Keyring.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace sv;

namespace {

// Each test uses accounts of its own: the session keyring is shared by tests running at once.
QString uniqueAccount(const QString& name) {
    return QStringLiteral("test-%1-%2")
        .arg(name, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

struct ToolResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolResult secretTool(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral("secret-tool"), arguments);
    if (!p.waitForStarted(10000))
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

int itemCount(const QString& service, const QString& account) {
    const ToolResult r =
        secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"),
                    service, QStringLiteral("account"), account});
    // One "[/org/freedesktop/secrets/collection/…]" header per item.
    return int(r.out.count("\n[/org/freedesktop/secrets/")) + (r.out.startsWith("[/") ? 1 : 0);
}

class KeyringPeer : public ::testing::Test {
protected:
    void TearDown() override {
        for (const QString& account : m_accounts)
            m_keyring.remove(kKeyringService, account);
    }
    QString account(const QString& name) {
        m_accounts << uniqueAccount(name);
        return m_accounts.last();
    }

    SecretServiceKeyring m_keyring;
    QStringList m_accounts;
};

TEST_F(KeyringPeer, WritesReadsOverwritesAndRemoves) {
    const QString acc = account(QStringLiteral("cycle"));
    auto missing = m_keyring.read(kKeyringService, acc);
    ASSERT_TRUE(missing.ok()) << missing.error().toString().toStdString();
    EXPECT_FALSE(missing->has_value());

    ASSERT_TRUE(m_keyring.write(kKeyringService, acc, QStringLiteral("first")).ok());
    auto first = m_keyring.read(kKeyringService, acc);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->value_or(QString()), QStringLiteral("first"));

    ASSERT_TRUE(m_keyring.write(kKeyringService, acc, QStringLiteral("second")).ok());
    auto second = m_keyring.read(kKeyringService, acc);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second->value_or(QString()), QStringLiteral("second"));
    EXPECT_EQ(itemCount(kKeyringService, acc), 1) << "an overwrite must not leave a second item";

    ASSERT_TRUE(m_keyring.remove(kKeyringService, acc).ok());
    auto removed = m_keyring.read(kKeyringService, acc);
    ASSERT_TRUE(removed.ok());
    EXPECT_FALSE(removed->has_value());
    EXPECT_EQ(itemCount(kKeyringService, acc), 0);
}

TEST_F(KeyringPeer, RemovingAMissingItemSucceeds) {
    EXPECT_TRUE(m_keyring.remove(kKeyringService, account(QStringLiteral("never-written"))).ok());
}

TEST_F(KeyringPeer, ItemsAreKeptApartByServiceAndAccount) {
    const QString a = account(QStringLiteral("a"));
    const QString b = account(QStringLiteral("b"));
    ASSERT_TRUE(m_keyring.write(kKeyringService, a, QStringLiteral("for a")).ok());
    ASSERT_TRUE(m_keyring.write(kKeyringService, b, QStringLiteral("for b")).ok());
    ASSERT_TRUE(m_keyring.write(QStringLiteral("OtherService"), a, QStringLiteral("other")).ok());
    EXPECT_EQ(m_keyring.read(kKeyringService, a)->value_or(QString()), QStringLiteral("for a"));
    EXPECT_EQ(m_keyring.read(kKeyringService, b)->value_or(QString()), QStringLiteral("for b"));
    ASSERT_TRUE(m_keyring.remove(kKeyringService, a).ok());
    EXPECT_EQ(m_keyring.read(QStringLiteral("OtherService"), a)->value_or(QString()),
              QStringLiteral("other"));
    EXPECT_TRUE(m_keyring.remove(QStringLiteral("OtherService"), a).ok());
}

TEST_F(KeyringPeer, ListsTheAccountsOfOneServiceIncludingItemsOfOtherTools) {
    const QString ours = account(QStringLiteral("listed"));
    const QString theirs = account(QStringLiteral("listed-by-tool"));
    ASSERT_TRUE(m_keyring.write(kKeyringService, ours, QStringLiteral("x")).ok());
    ASSERT_EQ(
        secretTool({QStringLiteral("store"), QStringLiteral("--label"), QStringLiteral("t"),
                    QStringLiteral("service"), kKeyringService, QStringLiteral("account"), theirs},
                   "y")
            .exitCode,
        0);
    const QString elsewhere = account(QStringLiteral("elsewhere"));
    ASSERT_TRUE(
        m_keyring.write(QStringLiteral("OtherService"), elsewhere, QStringLiteral("z")).ok());
    auto listed = m_keyring.accounts(kKeyringService);
    ASSERT_TRUE(listed.ok()) << listed.error().toString().toStdString();
    EXPECT_TRUE(listed->contains(ours));
    EXPECT_TRUE(listed->contains(theirs));
    EXPECT_FALSE(listed->contains(elsewhere));
    m_keyring.remove(QStringLiteral("OtherService"), elsewhere);
}

TEST_F(KeyringPeer, SecretsRoundTripExactly) {
    const QString cases[] = {
        QStringLiteral("pässwörd ✓ 密码 🔑"),
        QStringLiteral("  spaces around  "),
        QStringLiteral("line one\nline two\r\n\ttab"),
        QStringLiteral("quote\" backslash\\ dollar$ semicolon;"),
        QString(4096, QLatin1Char('x')),
        QString(),
    };
    for (const QString& secret : cases) {
        const QString acc = account(QStringLiteral("roundtrip"));
        ASSERT_TRUE(m_keyring.write(kKeyringService, acc, secret).ok()) << secret.toStdString();
        auto back = m_keyring.read(kKeyringService, acc);
        ASSERT_TRUE(back.ok()) << back.error().toString().toStdString();
        ASSERT_TRUE(back->has_value()) << "an empty secret is still an item";
        EXPECT_EQ(**back, secret);
    }
}

TEST_F(KeyringPeer, SecretToolSeesOurItemsAndWeSeeItsItems) {
    const QString acc = account(QStringLiteral("secret-tool"));
    const QString secret = QStringLiteral("shared ✓ secret");
    ASSERT_TRUE(m_keyring.write(kKeyringService, acc, secret).ok());
    const ToolResult lookup =
        secretTool({QStringLiteral("lookup"), QStringLiteral("service"),
                    QStringLiteral("Skyvessel"), QStringLiteral("account"), acc});
    EXPECT_EQ(lookup.exitCode, 0) << lookup.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(lookup.out), secret);
    const ToolResult search =
        secretTool({QStringLiteral("search"), QStringLiteral("service"),
                    QStringLiteral("Skyvessel"), QStringLiteral("account"), acc});
    EXPECT_TRUE(search.out.contains(QStringLiteral("label = Skyvessel: %1").arg(acc).toUtf8()))
        << search.out.toStdString();

    // An item another tool made (without our schema name) is found and updated in place.
    const QString other = account(QStringLiteral("made-by-secret-tool"));
    const ToolResult store = secretTool(
        {QStringLiteral("store"), QStringLiteral("--label=external"), QStringLiteral("service"),
         QStringLiteral("Skyvessel"), QStringLiteral("account"), other},
        "from outside");
    ASSERT_EQ(store.exitCode, 0) << store.err.toStdString();
    EXPECT_EQ(m_keyring.read(kKeyringService, other)->value_or(QString()),
              QStringLiteral("from outside"));
    ASSERT_TRUE(m_keyring.write(kKeyringService, other, QStringLiteral("replaced")).ok());
    EXPECT_EQ(m_keyring.read(kKeyringService, other)->value_or(QString()),
              QStringLiteral("replaced"));
    EXPECT_EQ(itemCount(kKeyringService, other), 1);
    ASSERT_TRUE(m_keyring.remove(kKeyringService, other).ok());
    EXPECT_EQ(itemCount(kKeyringService, other), 0);
}

TEST_F(KeyringPeer, KeepsTheAttributesOfItemsStoredByEarlierVersions) {
    // Our items carry our schema name beside service and account, as they always did.
    const QString ours = account(QStringLiteral("schema"));
    ASSERT_TRUE(m_keyring.write(kKeyringService, ours, QStringLiteral("v1")).ok());
    const ToolResult search =
        secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"),
                    kKeyringService, QStringLiteral("account"), ours});
    EXPECT_TRUE(search.out.contains("schema = net.lumeno.Skyvessel.Secret\n"))
        << search.out.toStdString();
    EXPECT_TRUE(search.out.contains(QStringLiteral("label = Skyvessel: %1\n").arg(ours).toUtf8()))
        << search.out.toStdString();

    // An item exactly as an earlier version stored it is read, replaced in place and removed.
    const QString earlier = account(QStringLiteral("earlier"));
    const ToolResult store =
        secretTool({QStringLiteral("store"), QStringLiteral("--label=Skyvessel: %1").arg(earlier),
                    QStringLiteral("xdg:schema"), QStringLiteral("net.lumeno.Skyvessel.Secret"),
                    QStringLiteral("service"), kKeyringService, QStringLiteral("account"), earlier},
                   "stored before");
    ASSERT_EQ(store.exitCode, 0) << store.err.toStdString();
    EXPECT_EQ(m_keyring.read(kKeyringService, earlier)->value_or(QString()),
              QStringLiteral("stored before"));
    ASSERT_TRUE(m_keyring.write(kKeyringService, earlier, QStringLiteral("stored now")).ok());
    EXPECT_EQ(itemCount(kKeyringService, earlier), 1);
    const ToolResult lookup = secretTool({QStringLiteral("lookup"), QStringLiteral("service"),
                                          kKeyringService, QStringLiteral("account"), earlier});
    EXPECT_EQ(lookup.out, QByteArray("stored now"));
    ASSERT_TRUE(m_keyring.remove(kKeyringService, earlier).ok());
    EXPECT_EQ(itemCount(kKeyringService, earlier), 0);
}

TEST_F(KeyringPeer, CallsFromManyThreadsAtOnce) {
    constexpr int kThreads = 8;
    std::vector<QString> accounts;
    for (int i = 0; i < kThreads; ++i)
        accounts.push_back(account(QStringLiteral("thread%1").arg(i)));
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < 5; ++round) {
                const QString secret = QStringLiteral("secret %1/%2").arg(i).arg(round);
                if (!m_keyring.write(kKeyringService, accounts[i], secret).ok())
                    ++failures[i];
                auto back = m_keyring.read(kKeyringService, accounts[i]);
                if (!back.ok() || back->value_or(QString()) != secret)
                    ++failures[i];
            }
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(failures[i], 0) << "thread " << i;
}

TEST(KeyringShared, IsTheSecretServiceUntilReplaced) {
    EXPECT_NE(dynamic_cast<SecretServiceKeyring*>(&Keyring::shared()), nullptr);
    auto memory = std::make_shared<MemoryKeyring>();
    Keyring::setShared(memory);
    Keyring& held = Keyring::shared();
    EXPECT_EQ(&held, memory.get());
    Keyring::setShared(nullptr);
    EXPECT_NE(dynamic_cast<SecretServiceKeyring*>(&Keyring::shared()), nullptr);
    // A reference taken before the replacement is still usable.
    EXPECT_TRUE(held.write(kKeyringService, QStringLiteral("a"), QStringLiteral("b")).ok());
}

// --- child processes

// Runs one test of this program in a child process with a changed environment; the child test
// only does its work when SV_KEYRING_CHILD names it.
void runChild(const QString& name, const QString& program, QStringList arguments,
              const std::function<void(QProcessEnvironment&)>& adjust) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SV_KEYRING_CHILD"), name);
    adjust(env);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    arguments << QCoreApplication::applicationFilePath()
              << QStringLiteral("--gtest_filter=KeyringChild.%1").arg(name);
    p.start(program, arguments);
    ASSERT_TRUE(p.waitForStarted(10000)) << program.toStdString();
    const bool finished = p.waitForFinished(120000);
    if (!finished)
        p.kill(), p.waitForFinished(5000);
    const QByteArray output = p.readAll();
    ASSERT_TRUE(finished) << "the child did not finish:\n" << output.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

bool isChild(const char* name) {
    return qgetenv("SV_KEYRING_CHILD") == name;
}

void expectUnavailable(const Error& error) {
    EXPECT_EQ(error.domain, kKeyringErrorDomain);
    EXPECT_EQ(error.code, KeyringErrorUnavailable);
    EXPECT_TRUE(
        error.message.startsWith(QStringLiteral("The keyring (Secret Service) is not available: ")))
        << error.message.toStdString();
}

void expectEveryCallFails(Keyring& keyring, const std::function<void(const Error&)>& check) {
    const QString acc = uniqueAccount(QStringLiteral("unreachable"));
    auto read = keyring.read(kKeyringService, acc);
    ASSERT_FALSE(read.ok()) << "a keyring that cannot answer must not read as an empty one";
    check(read.error());
    Status write = keyring.write(kKeyringService, acc, QStringLiteral("never stored"));
    ASSERT_FALSE(write.ok()) << "a write that stored nothing must not succeed";
    check(write.error());
    Status remove = keyring.remove(kKeyringService, acc);
    ASSERT_FALSE(remove.ok());
    check(remove.error());
}

TEST(KeyringChild, DeadBus) {
    if (!isChild("DeadBus"))
        GTEST_SKIP() << "runs as a child of KeyringUnreachable.DeadBusIsAnError";
    SecretServiceKeyring keyring;
    expectEveryCallFails(keyring, expectUnavailable);
}

TEST(KeyringChild, NoBus) {
    if (!isChild("NoBus"))
        GTEST_SKIP() << "runs as a child of KeyringUnreachable.NoBusIsAnError";
    SecretServiceKeyring keyring;
    expectEveryCallFails(keyring, expectUnavailable);
}

TEST(KeyringUnreachable, DeadBusIsAnError) {
    const QString dead = test::makeFolder(QStringLiteral("dead-bus")) + QStringLiteral("/socket");
    runChild(QStringLiteral("DeadBus"), QCoreApplication::applicationFilePath(), {},
             [&](QProcessEnvironment& env) {
                 env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                            QStringLiteral("unix:path=") + dead);
             });
}

TEST(KeyringUnreachable, NoBusIsAnError) {
    // Without a display D-Bus cannot start a bus on its own either.
    runChild(QStringLiteral("NoBus"), QCoreApplication::applicationFilePath(), {},
             [](QProcessEnvironment& env) {
                 env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
                 env.remove(QStringLiteral("DISPLAY"));
                 env.remove(QStringLiteral("WAYLAND_DISPLAY"));
             });
}

// Locks the default collection through the Secret Service API (gnome-keyring locks without a
// prompt; unlocking would need one, which a test session cannot show).
bool lockDefaultCollection() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage alias = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    const QDBusMessage aliasReply = bus.call(alias);
    if (aliasReply.type() != QDBusMessage::ReplyMessage || aliasReply.arguments().isEmpty())
        return false;
    const auto collection = aliasReply.arguments().first().value<QDBusObjectPath>();
    QDBusMessage lock = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    lock << QVariant::fromValue(QList<QDBusObjectPath>{collection});
    return bus.call(lock).type() == QDBusMessage::ReplyMessage;
}

TEST(KeyringChild, Locked) {
    if (!isChild("Locked"))
        GTEST_SKIP() << "runs as a child of KeyringLocked.IsAnErrorNotAnEmptyKeyring";
    SecretServiceKeyring keyring;
    const QString acc = uniqueAccount(QStringLiteral("locked"));
    ASSERT_TRUE(keyring.write(kKeyringService, acc, QStringLiteral("kept")).ok());
    ASSERT_TRUE(lockDefaultCollection());
    const auto isLocked = [](const Error& e) {
        EXPECT_EQ(e.domain, kKeyringErrorDomain);
        EXPECT_EQ(e.code, KeyringErrorLocked) << e.message.toStdString();
        EXPECT_FALSE(e.message.isEmpty());
    };
    auto read = keyring.read(kKeyringService, acc);
    ASSERT_FALSE(read.ok()) << "a locked item must not read as a missing one";
    isLocked(read.error());
    Status overwrite = keyring.write(kKeyringService, acc, QStringLiteral("new"));
    ASSERT_FALSE(overwrite.ok());
    isLocked(overwrite.error());
    Status create =
        keyring.write(kKeyringService, uniqueAccount(QStringLiteral("new")), QStringLiteral("x"));
    ASSERT_FALSE(create.ok()) << "a write into a locked keyring must not report success";
    isLocked(create.error());
    Status remove = keyring.remove(kKeyringService, acc);
    ASSERT_FALSE(remove.ok()) << "a locked item must not count as removed";
    isLocked(remove.error());
}

TEST(KeyringLocked, IsAnErrorNotAnEmptyKeyring) {
    // A keyring of its own (a nested test session), so locking it disturbs no other test.
    runChild(QStringLiteral("Locked"), test::sourceDir() + QStringLiteral("/scripts/test-session"),
             {}, [](QProcessEnvironment&) {});
}

} // namespace

// The Secret Service keyring against a small stand-in service that behaves as real services may
// but gnome-keyring does not here: it refuses encrypted sessions, keeps items locked until a
// prompt is answered, and fails calls with its own words. Each test runs in a child process on
// a session bus of its own (dbus-run-session), where the stand-in owns org.freedesktop.secrets.
#include "platform/Keyring.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

using namespace sv;

namespace {

using Attributes = QMap<QString, QString>;

struct StoredItem {
    Attributes attributes;
    QString label;
    QByteArray value;
    bool locked = false;
};

// What the stand-in serves; each field is read and changed under the mutex.
struct ServiceState {
    QMutex mutex;
    std::map<QString, StoredItem> items; // by object path
    int nextItem = 1;
    QStringList algorithmsOffered;
    QByteArray lastSecretParameters;
    bool dismissPrompts = false;
    QString failCreateWith; // an error text for CreateItem, when set
};

const QString kRoot = QStringLiteral("/org/freedesktop/secrets");
const QString kCollection = QStringLiteral("/org/freedesktop/secrets/collection/default");
const QString kSession = QStringLiteral("/org/freedesktop/secrets/session/1");
const QString kPrompt = QStringLiteral("/org/freedesktop/secrets/prompt/1");

QDBusArgument secretArgument(const QByteArray& value) {
    QDBusArgument a;
    a.beginStructure();
    a << QDBusObjectPath(kSession) << QByteArray() << value << QStringLiteral("text/plain");
    a.endStructure();
    return a;
}

QByteArray secretValue(const QVariant& argument) {
    const auto a = argument.value<QDBusArgument>();
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
    a.beginStructure();
    a >> session >> parameters >> value >> contentType;
    a.endStructure();
    return value;
}

class StandInService final : public QDBusVirtualObject {
public:
    explicit StandInService(ServiceState& state)
        : m_state(state) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        QMutexLocker lock(&m_state.mutex);
        const QString member = m.member();
        const QVariantList args = m.arguments();
        const auto reply = [&](const QVariantList& out) {
            bus.send(m.createReply(out));
            return true;
        };
        const auto fail = [&](const QString& name, const QString& text) {
            bus.send(m.createErrorReply(name, text));
            return true;
        };
        if (member == QStringLiteral("OpenSession")) {
            m_state.algorithmsOffered << args.value(0).toString();
            if (args.value(0).toString() != QStringLiteral("plain"))
                return fail(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                            QStringLiteral("only plain"));
            return reply({QVariant::fromValue(QDBusVariant(QString())),
                          QVariant::fromValue(QDBusObjectPath(kSession))});
        }
        if (member == QStringLiteral("SearchItems")) {
            const auto wanted = qdbus_cast<Attributes>(args.value(0));
            QList<QDBusObjectPath> unlocked;
            QList<QDBusObjectPath> locked;
            for (const auto& [path, item] : m_state.items) {
                bool matches = true;
                for (auto it = wanted.begin(); it != wanted.end(); ++it)
                    matches = matches && item.attributes.value(it.key()) == it.value();
                if (matches)
                    (item.locked ? locked : unlocked) << QDBusObjectPath(path);
            }
            return reply({QVariant::fromValue(unlocked), QVariant::fromValue(locked)});
        }
        if (member == QStringLiteral("Unlock")) {
            // Always through a prompt, answered once it is shown.
            return reply({QVariant::fromValue(QList<QDBusObjectPath>()),
                          QVariant::fromValue(QDBusObjectPath(kPrompt))});
        }
        if (member == QStringLiteral("Prompt")) {
            reply({});
            QList<QDBusObjectPath> unlocked;
            if (!m_state.dismissPrompts)
                for (auto& [path, item] : m_state.items)
                    if (item.locked) {
                        item.locked = false;
                        unlocked << QDBusObjectPath(path);
                    }
            QDBusMessage done =
                QDBusMessage::createSignal(kPrompt, QStringLiteral("org.freedesktop.Secret.Prompt"),
                                           QStringLiteral("Completed"));
            done << m_state.dismissPrompts
                 << QVariant::fromValue(QDBusVariant(QVariant::fromValue(unlocked)));
            bus.send(done);
            return true;
        }
        if (member == QStringLiteral("ReadAlias"))
            return reply({QVariant::fromValue(QDBusObjectPath(kCollection))});
        if (member == QStringLiteral("CreateItem")) {
            if (!m_state.failCreateWith.isEmpty())
                return fail(QStringLiteral("org.freedesktop.Secret.Error.Failed"),
                            m_state.failCreateWith);
            const QVariantMap properties = qdbus_cast<QVariantMap>(args.value(0));
            StoredItem item;
            item.label =
                properties.value(QStringLiteral("org.freedesktop.Secret.Item.Label")).toString();
            item.attributes = qdbus_cast<Attributes>(
                properties.value(QStringLiteral("org.freedesktop.Secret.Item.Attributes")));
            item.value = secretValue(args.value(1));
            const QString path = kCollection + QStringLiteral("/%1").arg(m_state.nextItem++);
            m_state.items[path] = item;
            return reply({QVariant::fromValue(QDBusObjectPath(path)),
                          QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))});
        }
        auto found = m_state.items.find(m.path());
        if (found == m_state.items.end())
            return fail(QStringLiteral("org.freedesktop.Secret.Error.NoSuchObject"),
                        QStringLiteral("no such item"));
        StoredItem& item = found->second;
        if (member == QStringLiteral("GetSecret"))
            return reply({QVariant::fromValue(secretArgument(item.value))});
        if (member == QStringLiteral("SetSecret")) {
            item.value = secretValue(args.value(0));
            return reply({});
        }
        if (member == QStringLiteral("Delete")) {
            m_state.items.erase(found);
            return reply({QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))});
        }
        if (member == QStringLiteral("Get"))
            return reply({QVariant::fromValue(QDBusVariant(QVariant::fromValue(item.attributes)))});
        return fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
    }

private:
    ServiceState& m_state;
};

// The stand-in on a connection and thread of its own, so it answers while a test blocks.
class StandIn final : public QThread {
public:
    StandIn() {
        qDBusRegisterMetaType<Attributes>();
        start();
        std::unique_lock lock(m_readyMutex);
        m_readyChanged.wait(lock, [this] { return m_started; });
    }
    ~StandIn() override {
        quit();
        wait();
    }
    bool ready() const { return m_ready; }
    ServiceState& state() { return m_state; }
    void seedLocked(const QString& account, const QByteArray& value) {
        QMutexLocker lock(&m_state.mutex);
        StoredItem item{
            {{QStringLiteral("service"), kKeyringService}, {QStringLiteral("account"), account}},
            account,
            value,
            true};
        m_state.items[kCollection + QStringLiteral("/%1").arg(m_state.nextItem++)] = item;
    }

protected:
    void run() override {
        const QString name = QStringLiteral("stand-in");
        {
            StandInService service(m_state);
            auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
            const bool ready =
                bus.registerVirtualObject(kRoot, &service, QDBusConnection::SubPath) &&
                bus.registerService(QStringLiteral("org.freedesktop.secrets"));
            {
                std::lock_guard lock(m_readyMutex);
                m_ready = ready;
                m_started = true;
            }
            m_readyChanged.notify_all();
            exec();
            bus.unregisterObject(kRoot, QDBusConnection::UnregisterTree);
        }
        QDBusConnection::disconnectFromBus(name);
    }

private:
    ServiceState m_state;
    std::mutex m_readyMutex;
    std::condition_variable m_readyChanged;
    bool m_started = false;
    bool m_ready = false;
};

bool isChild(const char* name) {
    return qgetenv("SV_STAND_IN_CHILD") == name;
}

void runInOwnBus(const QString& name) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SV_STAND_IN_CHILD"), name);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("dbus-run-session"),
            {QStringLiteral("--config-file=") + test::sessionBusConfig(), QStringLiteral("--"),
             QCoreApplication::applicationFilePath(),
             QStringLiteral("--gtest_filter=StandInChild.%1").arg(name)});
    ASSERT_TRUE(p.waitForStarted(10000));
    const bool finished = p.waitForFinished(120000);
    if (!finished)
        p.kill(), p.waitForFinished(5000);
    const QByteArray output = p.readAll();
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(StandInChild, PlainSessionWhereEncryptionIsRefused) {
    if (!isChild("PlainSessionWhereEncryptionIsRefused"))
        GTEST_SKIP()
            << "runs in a child of SecretServiceStandIn.PlainSessionWhereEncryptionIsRefused";
    auto standIn = std::make_unique<StandIn>();
    ASSERT_TRUE(standIn->ready());
    SecretServiceKeyring keyring;
    ASSERT_TRUE(
        keyring.write(kKeyringService, QStringLiteral("a"), QStringLiteral("pässword")).ok());
    {
        QMutexLocker lock(&standIn->state().mutex);
        EXPECT_EQ(standIn->state().algorithmsOffered,
                  QStringList({QStringLiteral("dh-ietf1024-sha256-aes128-cbc-pkcs7"),
                               QStringLiteral("plain")}));
        ASSERT_EQ(standIn->state().items.size(), 1u);
        const StoredItem& item = standIn->state().items.begin()->second;
        EXPECT_EQ(item.value, QStringLiteral("pässword").toUtf8());
        EXPECT_EQ(item.label, QStringLiteral("Skyvessel: a"));
        EXPECT_EQ(item.attributes, Attributes({{QStringLiteral("service"), kKeyringService},
                                               {QStringLiteral("account"), QStringLiteral("a")},
                                               {QStringLiteral("xdg:schema"),
                                                QStringLiteral("net.lumeno.Skyvessel.Secret")}}));
    }
    EXPECT_EQ(keyring.read(kKeyringService, QStringLiteral("a"))->value_or(QString()),
              QStringLiteral("pässword"));
}

TEST(StandInChild, LockedItemsOpenThroughTheirPrompt) {
    if (!isChild("LockedItemsOpenThroughTheirPrompt"))
        GTEST_SKIP() << "runs in a child of SecretServiceStandIn.LockedItemsOpenThroughTheirPrompt";
    auto standIn = std::make_unique<StandIn>();
    ASSERT_TRUE(standIn->ready());
    SecretServiceKeyring keyring;
    // Answered: the item opens and reads as stored; the caller's thread runs no event loop.
    standIn->seedLocked(QStringLiteral("answered"), "kept");
    auto read = keyring.read(kKeyringService, QStringLiteral("answered"));
    ASSERT_TRUE(read.ok()) << read.error().toString().toStdString();
    EXPECT_EQ(read->value_or(QString()), QStringLiteral("kept"));

    // Dismissed: every call reports the keyring locked, never a missing item.
    {
        QMutexLocker lock(&standIn->state().mutex);
        standIn->state().dismissPrompts = true;
    }
    standIn->seedLocked(QStringLiteral("dismissed"), "kept too");
    const QString acc = QStringLiteral("dismissed");
    auto dismissed = keyring.read(kKeyringService, acc);
    ASSERT_FALSE(dismissed.ok());
    EXPECT_EQ(dismissed.error().code, KeyringErrorLocked);
    Status write = keyring.write(kKeyringService, acc, QStringLiteral("new"));
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.error().code, KeyringErrorLocked);
    Status remove = keyring.remove(kKeyringService, acc);
    ASSERT_FALSE(remove.ok());
    EXPECT_EQ(remove.error().code, KeyringErrorLocked);
    auto listed = keyring.accounts(kKeyringService);
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().code, KeyringErrorLocked);
}

TEST(StandInChild, ServiceErrorsAreFailuresInTheServicesWords) {
    if (!isChild("ServiceErrorsAreFailuresInTheServicesWords"))
        GTEST_SKIP()
            << "runs in a child of SecretServiceStandIn.ServiceErrorsAreFailuresInTheServicesWords";
    auto standIn = std::make_unique<StandIn>();
    ASSERT_TRUE(standIn->ready());
    {
        QMutexLocker lock(&standIn->state().mutex);
        standIn->state().failCreateWith = QStringLiteral("the disk is full");
    }
    SecretServiceKeyring keyring;
    Status write = keyring.write(kKeyringService, QStringLiteral("a"), QStringLiteral("s"));
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.error().code, KeyringErrorFailed);
    EXPECT_EQ(write.error().message,
              QStringLiteral("The secret could not be saved in the keyring: the disk is full"));
}

TEST(SecretServiceStandIn, PlainSessionWhereEncryptionIsRefused) {
    runInOwnBus(QStringLiteral("PlainSessionWhereEncryptionIsRefused"));
}

TEST(SecretServiceStandIn, LockedItemsOpenThroughTheirPrompt) {
    runInOwnBus(QStringLiteral("LockedItemsOpenThroughTheirPrompt"));
}

TEST(SecretServiceStandIn, ServiceErrorsAreFailuresInTheServicesWords) {
    runInOwnBus(QStringLiteral("ServiceErrorsAreFailuresInTheServicesWords"));
}

} // namespace

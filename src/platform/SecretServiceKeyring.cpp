// The Secret Service keyring as a client of its D-Bus API (org.freedesktop.secrets on the
// session bus), with blocking calls so that any thread can use it.
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/SecretTransferCipher.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace sv::secretservice {

// The secret as the API carries it: (session, parameters, value, content type).
struct WireSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument& operator<<(QDBusArgument& argument, const WireSecret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WireSecret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

using Attributes = QMap<QString, QString>;

// Waits for one prompt's Completed signal. It lives on a thread of its own with an event loop,
// so the caller blocks without running its own loop (and cannot re-enter the keyring).
struct PromptOutcome {
    std::mutex mutex;
    std::condition_variable done;
    bool completed = false;
    bool dismissed = true;
    QVariant result;
};

class PromptWatch final : public QObject {
    Q_OBJECT
public:
    explicit PromptWatch(std::shared_ptr<PromptOutcome> outcome)
        : m_outcome(std::move(outcome)) {}

public Q_SLOTS:
    void completed(const QDBusMessage& message) {
        const QVariantList arguments = message.arguments();
        std::lock_guard lock(m_outcome->mutex);
        m_outcome->completed = true;
        m_outcome->dismissed = arguments.isEmpty() || arguments.first().toBool();
        if (arguments.size() > 1)
            m_outcome->result = arguments.at(1).value<QDBusVariant>().variant();
        m_outcome->done.notify_all();
    }

private:
    std::shared_ptr<PromptOutcome> m_outcome;
};

} // namespace sv::secretservice

Q_DECLARE_METATYPE(sv::secretservice::WireSecret)

namespace sv {

namespace {

using secretservice::Attributes;
using secretservice::WireSecret;

const QString kService = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kCollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString kItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString kSessionInterface = QStringLiteral("org.freedesktop.Secret.Session");
const QString kPromptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kNoObject = QStringLiteral("/");
const QString kEncryptedAlgorithm = QStringLiteral("dh-ietf1024-sha256-aes128-cbc-pkcs7");
const QString kPlainAlgorithm = QStringLiteral("plain");
const QString kContentType = QStringLiteral("text/plain");
// Our own schema name is stored with our items, but items are matched on service and account
// alone, so items made by other tools (secret-tool) are found and ours are found by them.
const QString kSchemaAttribute = QStringLiteral("xdg:schema");
const QString kSchemaName = QStringLiteral("net.lumeno.Skyvessel.Secret");
// A person may take a while to type a keyring password.
constexpr auto kPromptTimeout = std::chrono::minutes(5);

const QString kSearchFailed = QStringLiteral("The keyring could not be searched: %1");
const QString kReadFailed = QStringLiteral("The secret could not be read from the keyring: %1");
const QString kSaveFailed = QStringLiteral("The secret could not be saved in the keyring: %1");
const QString kRemoveFailed =
    QStringLiteral("The secret could not be removed from the keyring: %1");

// Calls are taken one at a time: they are rare, and one at a time no two threads race on a
// collection being created or unlocked.
std::mutex& serviceMutex() {
    static std::mutex mutex;
    return mutex;
}

void registerTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<WireSecret>();
        qDBusRegisterMetaType<Attributes>();
    });
}

// The keyring's own connection to the session bus. The shared session connection holds back
// signals until the main thread runs its event loop, and a prompt's answer is a signal that may
// be awaited before then (or in a program that never runs one). A connection that failed is
// dropped, so the next call tries again.
QDBusConnection keyringBus() {
    const QString name = QStringLiteral("sv-keyring");
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    if (!bus.isConnected())
        QDBusConnection::disconnectFromBus(name);
    return bus;
}

// The thread that receives prompts' signals; started with the first prompt.
QThread* promptThread() {
    struct Holder {
        QThread thread;
        Holder() {
            thread.setObjectName(QStringLiteral("keyring prompts"));
            thread.start();
        }
        ~Holder() {
            thread.quit();
            thread.wait();
        }
    };
    static Holder holder;
    return &holder.thread;
}

Error unavailable(const QString& reason) {
    SV_LOG_WARNING(QStringLiteral("Secret Service unavailable: %1").arg(reason));
    return makeError(kKeyringErrorDomain, KeyringErrorUnavailable,
                     QStringLiteral("The keyring (Secret Service) is not available: %1. Start a "
                                    "keyring service such as gnome-keyring in your session and "
                                    "try again.")
                         .arg(reason));
}

Error locked() {
    return makeError(kKeyringErrorDomain, KeyringErrorLocked,
                     QStringLiteral("The keyring is locked. Unlock your login keyring and try "
                                    "again."));
}

Error failed(const QString& what, const QString& reason, const QString& account) {
    SV_LOG_WARNING(QStringLiteral("Keyring item \"%1\": %2").arg(account, what.arg(reason)));
    return makeError(kKeyringErrorDomain, KeyringErrorFailed, what.arg(reason),
                     {{QStringLiteral("account"), account}});
}

// Errors of the bus itself rather than of the service: nobody answers for the keyring.
bool isUnreachable(const QString& name) {
    static const QStringList names = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.TimedOut"),
        QStringLiteral("org.freedesktop.DBus.Error.Timeout"),
    };
    return names.contains(name) ||
           name.startsWith(QStringLiteral("org.freedesktop.DBus.Error.Spawn."));
}

QString reasonOf(const QDBusMessage& reply) {
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

// One keyring operation on the session bus, for one account (named in errors).
class SecretServiceClient {
public:
    explicit SecretServiceClient(QString account)
        : m_bus(keyringBus())
        , m_account(std::move(account)) {
        registerTypes();
    }
    SecretServiceClient(const SecretServiceClient&) = delete;
    SecretServiceClient& operator=(const SecretServiceClient&) = delete;
    ~SecretServiceClient() { closeSession(); }

    Status reachable() const {
        if (m_bus.isConnected())
            return {};
        const QString reason = m_bus.lastError().message();
        return unavailable(reason.isEmpty() ? QStringLiteral("there is no session bus") : reason);
    }

    // The reply of a method call, or the Error its answer makes (`what` says what was being done).
    Result<QVariantList> call(const QString& path, const QString& interface, const QString& method,
                              const QVariantList& arguments, const QString& what) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_bus.call(message, QDBus::Block);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return reply.arguments();
        const QString name = reply.errorName();
        m_lastErrorName = name;
        if (isUnreachable(name) || !m_bus.isConnected())
            return unavailable(reasonOf(reply));
        if (name == QStringLiteral("org.freedesktop.Secret.Error.IsLocked"))
            return locked();
        return failed(what, reasonOf(reply), m_account);
    }

    Result<QVariant> property(const QString& path, const QString& interface, const QString& name,
                              const QString& what) {
        auto reply =
            call(path, kPropertiesInterface, QStringLiteral("Get"), {interface, name}, what);
        if (!reply)
            return reply.error();
        if (reply->isEmpty())
            return failed(what, QStringLiteral("the keyring sent no value"), m_account);
        return reply->first().value<QDBusVariant>().variant();
    }

    // The items with these attributes, with those still locked after an unlock attempt (which
    // may prompt) reported as locked: a locked item read as missing would make callers create
    // or drop secrets that still exist.
    Result<QList<QDBusObjectPath>> unlockedItems(const Attributes& attributes) {
        auto found = search(attributes);
        if (!found)
            return found.error();
        if (found->second.isEmpty())
            return found->first;
        Status unlocking = unlock(found->second);
        if (!unlocking)
            return unlocking.error();
        found = search(attributes);
        if (!found)
            return found.error();
        if (!found->second.isEmpty())
            return locked();
        return found->first;
    }

    // Unlocks the objects, prompting when the service asks to; dismissed is locked().
    Status unlock(const QList<QDBusObjectPath>& objects) {
        auto reply = call(kServicePath, kServiceInterface, QStringLiteral("Unlock"),
                          {QVariant::fromValue(objects)}, kSearchFailed);
        if (!reply)
            return reply.error();
        if (reply->size() < 2)
            return failed(kSearchFailed, QStringLiteral("the keyring did not answer the unlock"),
                          m_account);
        auto outcome = prompt(reply->at(1).value<QDBusObjectPath>(), kSearchFailed);
        if (!outcome)
            return outcome.error();
        return {};
    }

    // Runs the prompt (none when the path is "/"); its result, or locked() when it was dismissed
    // or never finished.
    Result<QVariant> prompt(const QDBusObjectPath& path, const QString& what) {
        if (path.path().isEmpty() || path.path() == kNoObject)
            return QVariant();
        auto outcome = std::make_shared<secretservice::PromptOutcome>();
        auto* watch = new secretservice::PromptWatch(outcome);
        watch->moveToThread(promptThread());
        const QString name = QStringLiteral("Completed");
        if (!m_bus.connect(kService, path.path(), kPromptInterface, name, watch,
                           SLOT(completed(QDBusMessage)))) {
            watch->deleteLater();
            return failed(what, QStringLiteral("the keyring's prompt cannot be followed"),
                          m_account);
        }
        const auto finish = [&] {
            m_bus.disconnect(kService, path.path(), kPromptInterface, name, watch,
                             SLOT(completed(QDBusMessage)));
            watch->deleteLater();
        };
        auto shown =
            call(path.path(), kPromptInterface, QStringLiteral("Prompt"), {QString()}, what);
        if (!shown) {
            finish();
            return shown.error();
        }
        std::unique_lock lock(outcome->mutex);
        const bool completed =
            outcome->done.wait_for(lock, kPromptTimeout, [&] { return outcome->completed; });
        const bool dismissed = outcome->dismissed;
        const QVariant result = outcome->result;
        lock.unlock();
        finish();
        if (!completed) {
            SV_LOG_WARNING(QStringLiteral("The keyring's prompt did not finish; dismissing it"));
            m_bus.send(QDBusMessage::createMethodCall(kService, path.path(), kPromptInterface,
                                                      QStringLiteral("Dismiss")));
        }
        if (!completed || dismissed)
            return locked();
        return result;
    }

    // Opens the session secrets travel in: encrypted, or plain where the service refuses the
    // encryption.
    Status openSession(const QString& what) {
        auto cipher = std::make_unique<SecretTransferCipher>();
        if (!cipher->isValid())
            return failed(what, QStringLiteral("no session key could be made"), m_account);
        auto reply = call(
            kServicePath, kServiceInterface, QStringLiteral("OpenSession"),
            {kEncryptedAlgorithm, QVariant::fromValue(QDBusVariant(cipher->publicKey()))}, what);
        if (!reply && reply.error().code == KeyringErrorFailed &&
            m_lastErrorName == QStringLiteral("org.freedesktop.DBus.Error.NotSupported")) {
            cipher.reset();
            reply = call(kServicePath, kServiceInterface, QStringLiteral("OpenSession"),
                         {kPlainAlgorithm, QVariant::fromValue(QDBusVariant(QString()))}, what);
        }
        if (!reply)
            return reply.error();
        if (reply->size() < 2)
            return failed(what, QStringLiteral("the keyring opened no session"), m_account);
        m_session = reply->at(1).value<QDBusObjectPath>();
        if (cipher) {
            const QByteArray peer = reply->at(0).value<QDBusVariant>().variant().toByteArray();
            if (!cipher->agree(peer))
                return failed(what, QStringLiteral("the keyring's session key is not valid"),
                              m_account);
        }
        m_cipher = std::move(cipher);
        return {};
    }

    // `plain` is wiped by the caller.
    Result<WireSecret> seal(const QByteArray& plain, const QString& what) const {
        WireSecret secret{m_session, {}, {}, kContentType};
        if (!m_cipher) {
            secret.value = plain;
            return secret;
        }
        auto sealed = m_cipher->encrypt(plain);
        if (!sealed)
            return failed(what, QStringLiteral("the secret could not be encrypted"), m_account);
        secret.parameters = sealed->iv;
        secret.value = sealed->cipherText;
        return secret;
    }

    Result<QByteArray> open(WireSecret secret, const QString& what) const {
        if (!m_cipher)
            return secret.value;
        auto plain = m_cipher->decrypt(secret.parameters, secret.value);
        if (!plain)
            return failed(what, QStringLiteral("the secret could not be decrypted"), m_account);
        return *plain;
    }

    // The default collection (the alias "default"), created when there is none.
    Result<QDBusObjectPath> defaultCollection() {
        auto alias = call(kServicePath, kServiceInterface, QStringLiteral("ReadAlias"),
                          {QStringLiteral("default")}, kSaveFailed);
        if (!alias)
            return alias.error();
        const auto path = alias->value(0).value<QDBusObjectPath>();
        if (!path.path().isEmpty() && path.path() != kNoObject)
            return path;
        const QVariantMap properties{{QStringLiteral("org.freedesktop.Secret.Collection.Label"),
                                      QStringLiteral("Default keyring")}};
        auto created = call(kServicePath, kServiceInterface, QStringLiteral("CreateCollection"),
                            {properties, QStringLiteral("default")}, kSaveFailed);
        if (!created)
            return created.error();
        if (created->size() < 2)
            return failed(kSaveFailed, QStringLiteral("the keyring made no collection"), m_account);
        auto collection = created->at(0).value<QDBusObjectPath>();
        if (collection.path() != kNoObject)
            return collection;
        auto prompted = prompt(created->at(1).value<QDBusObjectPath>(), kSaveFailed);
        if (!prompted)
            return prompted.error();
        return prompted->value<QDBusObjectPath>();
    }

    // A new item in the collection (replacing one with the very same attributes).
    Status createItem(const QDBusObjectPath& collection, const QString& label,
                      const Attributes& attributes, const WireSecret& secret) {
        const QVariantMap properties{{QStringLiteral("org.freedesktop.Secret.Item.Label"), label},
                                     {QStringLiteral("org.freedesktop.Secret.Item.Attributes"),
                                      QVariant::fromValue(attributes)}};
        const QVariantList arguments{properties, QVariant::fromValue(secret), true};
        auto created = call(collection.path(), kCollectionInterface, QStringLiteral("CreateItem"),
                            arguments, kSaveFailed);
        if (!created && created.error().code == KeyringErrorLocked) {
            Status unlocking = unlock({collection});
            if (!unlocking)
                return unlocking.error();
            auto stillLocked = property(collection.path(), kCollectionInterface,
                                        QStringLiteral("Locked"), kSaveFailed);
            if (!stillLocked)
                return stillLocked.error();
            if (stillLocked->toBool())
                return locked();
            created = call(collection.path(), kCollectionInterface, QStringLiteral("CreateItem"),
                           arguments, kSaveFailed);
        }
        if (!created)
            return created.error();
        if (created->size() < 2)
            return failed(kSaveFailed, QStringLiteral("the keyring made no item"), m_account);
        auto prompted = prompt(created->at(1).value<QDBusObjectPath>(), kSaveFailed);
        if (!prompted)
            return prompted.error();
        return {};
    }

    const QDBusObjectPath& session() const { return m_session; }

private:
    Result<std::pair<QList<QDBusObjectPath>, QList<QDBusObjectPath>>>
    search(const Attributes& attributes) {
        auto reply = call(kServicePath, kServiceInterface, QStringLiteral("SearchItems"),
                          {QVariant::fromValue(attributes)}, kSearchFailed);
        if (!reply)
            return reply.error();
        if (reply->size() < 2)
            return failed(kSearchFailed, QStringLiteral("the keyring sent no items"), m_account);
        return std::pair{qdbus_cast<QList<QDBusObjectPath>>(reply->at(0)),
                         qdbus_cast<QList<QDBusObjectPath>>(reply->at(1))};
    }

    void closeSession() {
        if (m_session.path().isEmpty())
            return;
        m_bus.send(QDBusMessage::createMethodCall(kService, m_session.path(), kSessionInterface,
                                                  QStringLiteral("Close")));
    }

    QDBusConnection m_bus;
    QString m_account;
    QDBusObjectPath m_session;
    QString m_lastErrorName;
    std::unique_ptr<SecretTransferCipher> m_cipher; // none: a plain session
};

Attributes attributesOf(const QString& service, const QString& account) {
    Attributes attributes{{QStringLiteral("service"), service}};
    if (!account.isNull())
        attributes.insert(QStringLiteral("account"), account);
    return attributes;
}

} // namespace

Result<std::optional<QString>> SecretServiceKeyring::read(const QString& service,
                                                          const QString& account) {
    std::lock_guard lock(serviceMutex());
    SecretServiceClient client(account);
    if (Status bus = client.reachable(); !bus)
        return bus.error();
    auto items = client.unlockedItems(attributesOf(service, account));
    if (!items)
        return items.error();
    if (items->isEmpty())
        return std::optional<QString>();
    if (Status session = client.openSession(kReadFailed); !session)
        return session.error();
    auto reply = client.call(items->first().path(), kItemInterface, QStringLiteral("GetSecret"),
                             {QVariant::fromValue(client.session())}, kReadFailed);
    if (!reply)
        return reply.error();
    if (reply->isEmpty())
        return failed(kReadFailed, QStringLiteral("the keyring sent no secret"), account);
    WireSecret wire = qdbus_cast<WireSecret>(reply->first());
    auto plain = client.open(std::move(wire), kReadFailed);
    if (!plain)
        return plain.error();
    QByteArray bytes = std::move(plain.value());
    std::optional<QString> secret(QString::fromUtf8(bytes));
    wipeBytes(bytes);
    return secret;
}

Status SecretServiceKeyring::write(const QString& service, const QString& account,
                                   const QString& secret) {
    std::lock_guard lock(serviceMutex());
    SecretServiceClient client(account);
    if (Status bus = client.reachable(); !bus)
        return bus.error();
    auto items = client.unlockedItems(attributesOf(service, account));
    if (!items)
        return items.error();
    if (Status session = client.openSession(kSaveFailed); !session)
        return session.error();
    QByteArray bytes = secret.toUtf8();
    auto wire = client.seal(bytes, kSaveFailed);
    wipeBytes(bytes);
    if (!wire)
        return wire.error();
    if (!items->isEmpty()) {
        // Update every existing item in place, so a read finds the new secret whichever it picks
        // and no duplicate appears next to an item another tool created.
        for (const QDBusObjectPath& item : *items) {
            auto set = client.call(item.path(), kItemInterface, QStringLiteral("SetSecret"),
                                   {QVariant::fromValue(*wire)}, kSaveFailed);
            if (!set)
                return set.error();
        }
        return {};
    }
    auto collection = client.defaultCollection();
    if (!collection)
        return collection.error();
    Attributes attributes = attributesOf(service, account);
    attributes.insert(kSchemaAttribute, kSchemaName);
    return client.createItem(*collection, service + QStringLiteral(": ") + account, attributes,
                             *wire);
}

Status SecretServiceKeyring::remove(const QString& service, const QString& account) {
    std::lock_guard lock(serviceMutex());
    SecretServiceClient client(account);
    if (Status bus = client.reachable(); !bus)
        return bus.error();
    auto items = client.unlockedItems(attributesOf(service, account));
    if (!items)
        return items.error();
    for (const QDBusObjectPath& item : *items) {
        auto deleted =
            client.call(item.path(), kItemInterface, QStringLiteral("Delete"), {}, kRemoveFailed);
        if (!deleted)
            return deleted.error();
        if (!deleted->isEmpty()) {
            auto prompted = client.prompt(deleted->first().value<QDBusObjectPath>(), kRemoveFailed);
            if (!prompted)
                return prompted.error();
        }
    }
    return {};
}

Result<QStringList> SecretServiceKeyring::accounts(const QString& service) {
    std::lock_guard lock(serviceMutex());
    SecretServiceClient client(QString{});
    if (Status bus = client.reachable(); !bus)
        return bus.error();
    // An item another program deletes between the search and the reading of its attributes
    // fails the listing. Such a race ends at once, so a fresh attempt gets past it; a locked or
    // missing keyring is reported as it is.
    Result<QStringList> names = QStringList();
    for (int attempt = 0; attempt < 4; ++attempt) {
        names = [&]() -> Result<QStringList> {
            auto items = client.unlockedItems(attributesOf(service, QString()));
            if (!items)
                return items.error();
            QStringList found;
            for (const QDBusObjectPath& item : *items) {
                auto attributes = client.property(item.path(), kItemInterface,
                                                  QStringLiteral("Attributes"), kSearchFailed);
                if (!attributes)
                    return attributes.error();
                const auto account =
                    qdbus_cast<Attributes>(*attributes).value(QStringLiteral("account"));
                if (!account.isNull())
                    found << account;
            }
            return found;
        }();
        if (names || names.error().code != KeyringErrorFailed)
            break;
    }
    return names;
}

} // namespace sv

#include "SecretServiceKeyring.moc"

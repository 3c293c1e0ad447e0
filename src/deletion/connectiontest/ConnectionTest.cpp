#include "deletion/connectiontest/ConnectionTest.h"

#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"
#include "store/services/AppLogging.h"
#include "upload/CredentialsCheck.h"
#include "upload/UploadEnvironment.h"
#include "upload/UploadKeys.h"

#include <QHash>
#include <mutex>

namespace sv {

namespace {

struct Entry {
    ConnectionTest::Queue queue = ConnectionTest::Queue::Low;
    ConnectionTest::Step step;
};

std::mutex g_mutex;

QHash<QString, Entry>& steps() {
    static QHash<QString, Entry> table;
    return table;
}

thread_local bool t_installing = false;

// The built-in steps go in before anything else is registered, so a later registration of the
// same type replaces them.
void installBuiltInSteps() {
    if (t_installing)
        return;
    static std::once_flag once;
    std::call_once(once, [] {
        t_installing = true;
        registerServerConnectionTests();
        registerObjectStoreConnectionTests();
        registerHostConnectionTests();
        registerPageConnectionTests();
        t_installing = false;
    });
}

// The keyring as the credentials check sees it during a test: typed secrets first.
class OverlayKeyring final : public Keyring {
public:
    explicit OverlayKeyring(const SecretOverlay& overlay)
        : m_overlay(overlay) {}
    Result<std::optional<QString>> read(const QString& service, const QString& account) override {
        if (service == kKeyringService)
            if (const auto it = m_overlay.constFind(account); it != m_overlay.cend())
                return std::optional<QString>(it.value());
        return Keyring::shared().read(service, account);
    }
    Status write(const QString&, const QString&, const QString&) override { return refused(); }
    Status remove(const QString&, const QString&) override { return refused(); }

private:
    static Error refused() {
        return makeError(kKeyringErrorDomain, KeyringErrorFailed,
                         QStringLiteral("A connection test does not change the keyring."));
    }
    const SecretOverlay& m_overlay;
};

// The older SSH type is stored without a type, or with "" or "scp".
QString stepKey(const QString& uploadMethod) {
    return uploadMethod == QLatin1String("scp") ? QString() : uploadMethod;
}

} // namespace

QString ConnectionTest::missingCredentialsText() {
    return QStringLiteral("Please enter all required credentials first.");
}

QString ConnectionTest::noInternetText() {
    return QStringLiteral("There seems to be no Internet connection available right now.");
}

QString ConnectionTest::credentialsFoundText() {
    return QStringLiteral("Credentials found...");
}

void ConnectionTest::registerStep(const QStringList& uploadMethods, Queue queue, Step step) {
    installBuiltInSteps();
    std::lock_guard lock(g_mutex);
    for (const QString& type : uploadMethods)
        steps().insert(stepKey(type), Entry{queue, step});
}

bool ConnectionTest::hasStep(const QString& uploadMethod) {
    installBuiltInSteps();
    std::lock_guard lock(g_mutex);
    return steps().contains(stepKey(uploadMethod));
}

QString ConnectionTest::testConnection() {
    auto& store = VXCoreDataService::sharedInstance();
    Dict active = store.getCurrectlyActiveConnection();
    if (active.isEmpty())
        return {};
    if (dict::getString(active, connkeys::key).isEmpty())
        active.insert(connkeys::key, store.activeConnectionKey());
    return testConnection(active);
}

QString ConnectionTest::testConnectionWith(const QString& key, const SecretOverlay& overlay) {
    auto& store = VXCoreDataService::sharedInstance();
    Dict record;
    if (!key.isEmpty() && store.hasConnectionWithKey(key)) {
        record = store.getConnectionWithKey(key);
        record.insert(connkeys::key, key);
    }
    return testConnection(record, overlay);
}

QString ConnectionTest::testConnection(const Dict& record, const SecretOverlay& overlay) {
    auto run = ConnectionTestRun::create(record, overlay);
    start(run);
    return run->testId();
}

void ConnectionTest::start(const std::shared_ptr<ConnectionTestRun>& run) {
    installBuiltInSteps();
    ConnectionTestRun::resetIcon();

    OverlayKeyring keyring(run->overlay());
    const bool complete =
        !run->record().isEmpty() && CredentialsCheck(VXCoreDataService::sharedInstance(), keyring)
                                        .checkCredentials(run->record());
    if (!complete) {
        run->cleanup();
        run->fail(missingCredentialsText(), std::nullopt, ReportIcon::None);
        return;
    }
    if (!UploadEnvironment::shared()->internetConnection()) {
        run->fail(noInternetText(), std::nullopt, ReportIcon::None);
        return;
    }
    run->progress(credentialsFoundText());
    if (UserDefaults::standard().boolForKey(uploadkeys::isUploading)) {
        SV_LOG_INFO(QStringLiteral("An upload is running; the connection test stops here"));
        return;
    }

    const QString type = run->uploadMethod();
    AppLogging::shared().track(
        QStringLiteral("test_connection"),
        {{QStringLiteral("type"), type.isEmpty() ? QStringLiteral("scp") : type}});

    Entry entry;
    {
        std::lock_guard lock(g_mutex);
        entry = steps().value(stepKey(type));
    }
    if (!entry.step) {
        SV_LOG_INFO(
            QStringLiteral("Connections of the type \"%1\" have no connection test").arg(type));
        return;
    }
    switch (entry.queue) {
    case Queue::Caller:
        entry.step(run);
        break;
    case Queue::Low:
        dispatch::global(dispatch::QoS::Low, [step = entry.step, run] { step(run); });
        break;
    case Queue::Default:
        dispatch::global(dispatch::QoS::Default, [step = entry.step, run] { step(run); });
        break;
    }
}

} // namespace sv

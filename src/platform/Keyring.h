#pragma once

// Secrets in the user's keyring. The Linux form is the Secret Service (its D-Bus API, blocking
// calls, callable from any thread) with the item attributes "service" and "account", so
// `secret-tool lookup service S account A` finds them. There is no plaintext fallback: without
// a keyring every call fails with an Error the caller sees.

#include "platform/Error.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace sv {

class Keyring {
public:
    virtual ~Keyring() = default;

    // nullopt when no item exists; an Error when the keyring cannot be reached or is locked.
    virtual Result<std::optional<QString>> read(const QString& service, const QString& account) = 0;
    virtual Status write(const QString& service, const QString& account, const QString& secret) = 0;
    // Removing an item that does not exist succeeds.
    virtual Status remove(const QString& service, const QString& account) = 0;
    // The accounts of every item of the service, in no particular order. A keyring that cannot
    // list answers with an Error.
    virtual Result<QStringList> accounts(const QString& service);

    // The keyring the application uses (the Secret Service unless replaced, e.g. by a test).
    // Thread-safe. A replaced keyring stays alive, so references handed out earlier stay valid;
    // setShared(nullptr) goes back to the Secret Service.
    static Keyring& shared();
    static void setShared(std::shared_ptr<Keyring> keyring);
};

inline const QString kKeyringService = QStringLiteral("Skyvessel");

inline const QString kKeyringErrorDomain = QStringLiteral("net.lumeno.Skyvessel.Keyring");
enum KeyringErrorCode {
    KeyringErrorUnavailable = 1, // no Secret Service answers on the session bus
    KeyringErrorLocked = 2, // the keyring stayed locked (no unlock prompt, or it was dismissed)
    KeyringErrorFailed = 3, // the keyring answered with an error
};

// Items are labelled "<service>: <account>" and created in the default collection; writing an
// existing item replaces its secret in place. Callable from any thread, with or without an event
// loop (calls are serialised). Secrets travel encrypted where the service allows it.
class SecretServiceKeyring final : public Keyring {
public:
    Result<std::optional<QString>> read(const QString& service, const QString& account) override;
    Status write(const QString& service, const QString& account, const QString& secret) override;
    Status remove(const QString& service, const QString& account) override;
    Result<QStringList> accounts(const QString& service) override;
};

// In memory, for tests; can be told to fail.
class MemoryKeyring final : public Keyring {
public:
    MemoryKeyring();
    ~MemoryKeyring() override;
    Result<std::optional<QString>> read(const QString& service, const QString& account) override;
    Status write(const QString& service, const QString& account, const QString& secret) override;
    Status remove(const QString& service, const QString& account) override;
    Result<QStringList> accounts(const QString& service) override;
    void setFailing(bool failing);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv

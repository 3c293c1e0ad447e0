#pragma once

// Connection tests: prove that a connection record works before the user relies on it. The
// driver checks the record's credentials and the network, reports "Credentials found...",
// stops while an upload runs, records the usage event and hands the run to the step of the
// connection's type, which uploads a small test file and reports its link. Every report is a
// `testProgressNotification` (ConnectionTestRun.h); the entry points return at once with the
// run's `testId`.
//
// Steps are registered per connection type; a type without one reports nothing after
// "Credentials found...".

#include "deletion/connectiontest/ConnectionTestRun.h"
#include "platform/Dict.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sv {

class ConnectionTest {
public:
    using Step = std::function<void(std::shared_ptr<ConnectionTestRun> run)>;
    // Where a step starts.
    enum class Queue { Low, Default, Caller };

    ConnectionTest() = delete;

    // The active connection; an empty id (and nothing posted) when there is none.
    static QString testConnection();
    // The stored connection of `key`; a key without a record ends in the credentials failure.
    static QString testConnectionWith(const QString& key, const SecretOverlay& overlay = {});
    // A record, stored or not (its `key` names the keyring accounts). `overlay` holds typed
    // secrets that are read before the keyring.
    static QString testConnection(const Dict& record, const SecretOverlay& overlay = {});

    // The step of these connection types ("" is the older SSH type's).
    static void registerStep(const QStringList& uploadMethods, Queue queue, Step step);
    static bool hasStep(const QString& uploadMethod);

    // The texts of the driver's own reports.
    static QString missingCredentialsText();
    static QString noInternetText();
    static QString credentialsFoundText();

private:
    static void start(const std::shared_ptr<ConnectionTestRun>& run);
};

// The steps of the server and object-store types, of the image hosts, the user-defined HTTP
// API and the service clients, and of the clients the connection pages hold (installed on the
// first test).
void registerServerConnectionTests();
void registerObjectStoreConnectionTests();
void registerHostConnectionTests();
void registerPageConnectionTests();

} // namespace sv

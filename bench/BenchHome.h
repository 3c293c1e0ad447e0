#pragma once

// What an in-process benchmark of the connection tests sets up first: a private home, in-memory
// secrets and clipboard, and the connection test's own page on disk.

#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/MemoryClipboard.h"
#include "platform/SecureDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace sv::bench {

// HOME and the XDG folders inside `home`; call it before the QCoreApplication exists.
inline void usePrivateHome(const QTemporaryDir& home) {
    for (const char* v :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(v, QFile::encodeName(home.path() + QLatin1Char('/') + QLatin1String(v)));
    qunsetenv("XDG_RUNTIME_DIR");
}

// An in-memory keyring with a fresh application secret, and an in-memory clipboard.
inline void useMemoryServices() {
    Keyring::setShared(std::make_shared<MemoryKeyring>());
    SecureDefaults::standard().setSecret(makeApplicationSecret());
    Clipboard::setShared(std::make_shared<MemoryClipboard>());
}

// SV_BENCH_ROUNDS, or `fallback` when it is unset or not a positive number.
inline int benchRounds(int fallback) {
    const int rounds = qEnvironmentVariableIntValue("SV_BENCH_ROUNDS");
    return rounds > 0 ? rounds : fallback;
}

// The connection test's page copied into `folder`; its path.
inline QString copyTestPage(const QString& folder) {
    QFile resource(QStringLiteral(":/connection-test/test-connection.html"));
    resource.open(QIODevice::ReadOnly);
    const QString path = folder + QStringLiteral("/test-connection.html");
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(resource.readAll());
    return path;
}

} // namespace sv::bench

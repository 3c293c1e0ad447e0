#include "connections/transfer/ConnectionRowActions.h"

#include "connections/transfer/ConnectionSharing.h"
#include "connections/wizard/WizardHooks.h"
#include "platform/Keyring.h"
#include "platform/SyncFolder.h"

#include <mutex>

namespace sv::connectionrowactions {

namespace {

std::mutex g_mutex;
ConnectionTransfer::Encoder g_encode;

ConnectionTransfer::Encoder encoder() {
    std::lock_guard lock(g_mutex);
    if (g_encode)
        return g_encode;
    return [](const Dict&, const QString&) -> Result<QByteArray> {
        return makeError(ConnectionTransfer::kErrorDomain, ConnectionTransfer::NotEncoded,
                         QStringLiteral("No export file encoding is installed."));
    };
}

ConnectionTransfer transfer(const QString& window) {
    return ConnectionTransfer(Keyring::shared(), encoder(), window);
}

} // namespace

void setEncoder(ConnectionTransfer::Encoder encode) {
    std::lock_guard lock(g_mutex);
    g_encode = std::move(encode);
}

void exportSelected(const QStringList& keys, const QString& window, ConnectionTransfer::Done done) {
    transfer(window).exportConnections(keys, std::move(done));
}

void shareSelected(const QStringList& keys, const QString& window, ConnectionTransfer::Done done) {
    ConnectionSharing(SyncFolder::shared(), transfer(window), window)
        .shareConnections(keys, std::move(done));
}

void importFromSyncFolder(const QString& window) {
    ConnectionSharing(SyncFolder::shared(), transfer(window), window)
        .importFromSyncFolder([](const QString& path) { wizardhooks::importConnectionFile(path); });
}

} // namespace sv::connectionrowactions

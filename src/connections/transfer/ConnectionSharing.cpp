#include "connections/transfer/ConnectionSharing.h"

#include "connections/transfer/TransferTexts.h"
#include "connections/wizard/WizardHooks.h"
#include "platform/AlertService.h"
#include "platform/Log.h"
#include "platform/OutsideName.h"
#include "platform/SyncFolder.h"
#include "store/VXCoreDataService.h"

#include <QRegularExpression>
#include <QUuid>
#include <memory>

namespace sv {

namespace {

const QString kUnknown = QStringLiteral("unknown");

void tell(const QString& identifier, const QString& title, const QString& text,
          const QStringList& buttons, const QString& window) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    alert.buttons = buttons;
    alert.window = window;
    AlertService::shared()->show(alert);
}

QString documentName(const QString& id) {
    return id + QStringLiteral(".svconn");
}

} // namespace

ConnectionSharing::ConnectionSharing(SyncFolder& folder, ConnectionTransfer transfer,
                                     QString window)
    : m_folder(folder)
    , m_transfer(std::move(transfer))
    , m_window(std::move(window)) {}

bool ConnectionSharing::isShareableId(const QString& id) {
    if (id == kUnknown)
        return true;
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return uuid.match(id).hasMatch();
}

bool ConnectionSharing::isAvailable() const {
    return m_folder.isSignedIn();
}

QList<SharedConnection> ConnectionSharing::entries() const {
    QList<SharedConnection> out;
    if (!isAvailable())
        return out;
    const auto values = m_folder.values();
    if (!values)
        return out;
    const Dict shared = values->value(kStoreKey).toMap();
    for (auto it = shared.cbegin(); it != shared.cend(); ++it) {
        if (!isShareableId(it.key())) {
            SV_LOG_WARNING(QStringLiteral("The shared connection \"%1\" is skipped: its id names "
                                          "no file")
                               .arg(it.key()));
            continue;
        }
        const Dict entry = it.value().toMap();
        // Another device wrote the name: shown in the list, it hides and disguises nothing.
        out.append({it.key(), outsideText(dict::getString(entry, QStringLiteral("name"))),
                    entry.value(QStringLiteral("date")).toDateTime()});
    }
    return out;
}

int ConnectionSharing::count() const {
    if (!isAvailable())
        return 0;
    const auto values = m_folder.values();
    return values ? int(values->value(kStoreKey).toMap().size()) : 0;
}

QString ConnectionSharing::filePath(const QString& id) const {
    return isShareableId(id) ? m_folder.documentPath(documentName(id)) : QString();
}

Status ConnectionSharing::share(const Dict& record, const QString& passphrase) {
    auto bytes = m_transfer.exportConnectionData(record, passphrase);
    if (!bytes)
        return bytes.error();
    QString id = dict::getString(record, QStringLiteral("key"));
    if (id.isEmpty())
        id = kUnknown;
    if (!isShareableId(id))
        return makeError(
            ConnectionTransfer::kErrorDomain, ConnectionTransfer::NotWritten,
            QStringLiteral("The connection key \"%1\" cannot name a shared file.").arg(id));
    QString name = dict::getString(record, QStringLiteral("name"));
    if (name.isEmpty())
        name = kUnknown;
    if (Status written = m_folder.writeDocument(documentName(id), *bytes); !written)
        return written;
    return m_folder.update([&](Dict& values) -> Status {
        Dict shared = values.value(kStoreKey).toMap();
        shared.insert(id, Dict{{QStringLiteral("name"), name},
                               {QStringLiteral("id"), id},
                               {QStringLiteral("date"), QDateTime::currentDateTimeUtc()}});
        values.insert(kStoreKey, shared);
        return {};
    });
}

Status ConnectionSharing::deleteAll() {
    if (!isAvailable())
        return makeError(kSyncFolderErrorDomain, SyncFolder::NotSignedIn,
                         transfertexts::notSignedIn());
    for (const SharedConnection& entry : entries()) {
        const QString path = filePath(entry.id);
        SV_LOG_INFO(QStringLiteral("Removing %1 because synchronized iCloud connections are being "
                                   "deleted")
                        .arg(path));
        if (path.isEmpty())
            continue;
        if (const Status removed = m_folder.removeDocument(documentName(entry.id)); !removed)
            SV_LOG_WARNING(removed.error().message);
    }
    return m_folder.update([](Dict& values) -> Status {
        values.remove(kStoreKey);
        return {};
    });
}

void ConnectionSharing::shareConnections(const QStringList& keys, ConnectionTransfer::Done done) {
    if (!done)
        done = [](const Status&) {};
    auto fail = [&](int code, const QString& message) {
        done(makeError(ConnectionTransfer::kErrorDomain, code, message));
    };
    if (keys.isEmpty()) {
        tell(QStringLiteral("connections.share.none"), transfertexts::noConnection(), {}, {},
             m_window);
        return fail(ConnectionTransfer::NoConnection, transfertexts::noConnection());
    }
    if (!isAvailable()) {
        tell(QStringLiteral("connections.share.notSignedIn"), transfertexts::notSignedIn(), {}, {},
             m_window);
        return fail(ConnectionTransfer::NotWritten, transfertexts::notSignedIn());
    }
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(keys.first());
    if (record.isEmpty())
        return fail(ConnectionTransfer::NoConnection, transfertexts::noConnection());
    if (!m_transfer.canExportConnection(record))
        return fail(ConnectionTransfer::Refused,
                    QStringLiteral("Connections of this type have no export."));
    auto self = std::make_shared<ConnectionSharing>(*this);
    ConnectionTransfer::askPassphraseTwice(
        m_window, [self, record, done](const QString& passphrase) {
            if (passphrase.isEmpty())
                return done(makeError(ConnectionTransfer::kErrorDomain,
                                      ConnectionTransfer::Cancelled, QStringLiteral("Cancelled.")));
            const Status shared = self->share(record, passphrase);
            if (!shared) {
                SV_LOG_ERROR(QStringLiteral("The connection could not be shared: %1")
                                 .arg(shared.error().message));
                tell(QStringLiteral("connections.share.failed"), transfertexts::shareFailed(),
                     shared.error().message, {transfertexts::closeButton()}, self->m_window);
                return done(shared);
            }
            tell(QStringLiteral("connections.share.done"), transfertexts::sharedTitle(),
                 transfertexts::sharedText(), {transfertexts::closeButton()}, self->m_window);
            done({});
        });
}

void ConnectionSharing::importFromSyncFolder(std::function<void(const QString& path)> import) {
    if (!isAvailable()) {
        tell(QStringLiteral("connections.share.notSignedIn"), transfertexts::notSignedIn(), {}, {},
             m_window);
        return;
    }
    const QList<SharedConnection> shared = entries();
    if (shared.isEmpty()) {
        tell(QStringLiteral("connections.share.noneShared"), transfertexts::noneShared(),
             transfertexts::noneSharedText(), {transfertexts::closeButton()}, m_window);
        return;
    }
    Alert alert;
    alert.identifier = QStringLiteral("connections.share.choose");
    alert.title = transfertexts::sharedListTitle();
    alert.text = transfertexts::sharedListText();
    alert.buttons = {transfertexts::importButton(), transfertexts::cancelButton()};
    for (const SharedConnection& entry : shared)
        alert.choices << entry.name;
    alert.window = m_window;
    auto self = std::make_shared<ConnectionSharing>(*this);
    AlertService::shared()->show(alert, [self, shared, import](const AlertResponse& response) {
        if (response.buttonIndex != 0 || response.choiceIndex < 0 ||
            response.choiceIndex >= shared.size())
            return;
        const QString id = shared.at(response.choiceIndex).id;
        SV_LOG_INFO(QStringLiteral("Importing connection %1 from iCloud").arg(id));
        const QString path = self->filePath(id);
        // Only a regular file of the folder's own is imported: no link to another file of the
        // user, no FIFO that would hold the import (the import reads regular files only, too).
        const SyncFolder::DocumentKind kind = path.isEmpty()
                                                  ? SyncFolder::DocumentKind::Missing
                                                  : self->m_folder.documentKind(documentName(id));
        wizardhooks::schedule(500, [self, path, kind, import] {
            if (kind == SyncFolder::DocumentKind::Regular)
                import(path);
            else
                tell(QStringLiteral("connections.share.unreadable"),
                     kind == SyncFolder::DocumentKind::Link ? transfertexts::sharedIsLink()
                     : kind == SyncFolder::DocumentKind::NotRegular
                         ? transfertexts::sharedNotRegular()
                         : transfertexts::sharedUnreadable(),
                     {}, {transfertexts::closeButton()}, self->m_window);
        });
    });
}

} // namespace sv

#include "connections/transfer/ConnectionTransfer.h"

#include "connections/transfer/ConnectionExportPayload.h"
#include "connections/transfer/ExportFileWriter.h"
#include "connections/transfer/TransferTexts.h"
#include "platform/AlertService.h"
#include "platform/FilePanel.h"
#include "platform/FileReveal.h"
#include "platform/Log.h"
#include "store/VXCoreDataService.h"

#include <QDir>
#include <QStandardPaths>
#include <memory>
#include <mutex>

namespace sv {

namespace {

void warn(const QString& identifier, const QString& title, const QString& text,
          const QString& window, AlertService::Completion done = {}) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    alert.window = window;
    AlertService::shared()->show(alert, std::move(done));
}

std::mutex g_sheetMutex;
ConnectionTransfer::PassphraseSheet g_sheet;

Error error(int code, const QString& message) {
    return makeError(ConnectionTransfer::kErrorDomain, code, message);
}

} // namespace

ConnectionTransfer::ConnectionTransfer(Keyring& keyring, Encoder encode, QString window)
    : m_keyring(keyring)
    , m_encode(std::move(encode))
    , m_window(std::move(window)) {}

bool ConnectionTransfer::canExportConnection(const Dict& record) const {
    const auto refused =
        connectionexport::refusal(dict::getString(record, QStringLiteral("uploadMethod")));
    if (!refused)
        return true;
    warn(QStringLiteral("connections.export.refused"), refused->title, refused->text, m_window);
    return false;
}

Result<QByteArray> ConnectionTransfer::exportConnectionData(const Dict& record,
                                                            const QString& passphrase) const {
    if (passphrase.isEmpty()) {
        warn(QStringLiteral("connections.export.noPassphrase"), transfertexts::enterPassphrase(),
             {}, m_window);
        return error(NoPassphrase, transfertexts::enterPassphrase());
    }
    const QString key = dict::getString(record, QStringLiteral("key"));
    SV_LOG_INFO(QStringLiteral("Exporting connection %1 (%2)…")
                    .arg(key, dict::getString(record, QStringLiteral("uploadMethod"))));
    const auto payload = connectionexport::payload(record, m_keyring);
    if (!payload)
        return error(Refused, QStringLiteral("Connections of this type have no export."));
    if (!m_encode)
        return error(NotEncoded, QStringLiteral("No export file encoding is installed."));
    auto bytes = m_encode(*payload, passphrase);
    if (!bytes) {
        SV_LOG_ERROR(QStringLiteral("Failed to archive: %1").arg(bytes.error().message));
        return error(NotEncoded, bytes.error().message);
    }
    SV_LOG_INFO(QStringLiteral("Exported connection (%1 bytes)").arg(bytes->size()));
    return bytes;
}

Status ConnectionTransfer::writeExport(const Dict& record, const QString& passphrase,
                                       const QString& path) const {
    if (connectionexport::refusal(dict::getString(record, QStringLiteral("uploadMethod"))))
        return error(Refused, QStringLiteral("Connections of this type have no export."));
    auto bytes = exportConnectionData(record, passphrase);
    if (!bytes)
        return bytes.error();
    if (Status written = exportwriter::write(path, *bytes); !written)
        return error(NotWritten, transfertexts::writeFailed(path, written.error().message));
    return {};
}

void ConnectionTransfer::setPassphraseSheet(PassphraseSheet sheet) {
    std::lock_guard lock(g_sheetMutex);
    g_sheet = std::move(sheet);
}

void ConnectionTransfer::askPassphraseTwice(const QString& window,
                                            std::function<void(const QString&)> done) {
    PassphraseSheet sheet;
    {
        std::lock_guard lock(g_sheetMutex);
        sheet = g_sheet;
    }
    if (sheet && !AlertService::isHeadlessEnvironment())
        return sheet(window, std::move(done));
    auto ask = [window](const QString& identifier, const QString& title,
                        AlertService::Completion completion) {
        Alert alert;
        alert.identifier = identifier;
        alert.title = title;
        alert.buttons = {transfertexts::exportButton(), transfertexts::cancelButton()};
        alert.secureFieldPlaceholder = transfertexts::passphrasePlaceholder();
        alert.window = window;
        AlertService::shared()->show(alert, std::move(completion));
    };
    ask(QStringLiteral("connections.export.passphrase"), transfertexts::passphrasePrompt(),
        [window, ask, done](const AlertResponse& first) {
            if (first.buttonIndex != 0)
                return done(QString());
            const QString passphrase = first.fieldText;
            if (passphrase.isEmpty()) {
                warn(QStringLiteral("connections.export.noPassphrase"),
                     transfertexts::enterPassphrase(), {}, window,
                     [window, done](const AlertResponse&) { askPassphraseTwice(window, done); });
                return;
            }
            ask(QStringLiteral("connections.export.passphraseAgain"),
                transfertexts::passphraseRepeatPrompt(),
                [window, done, passphrase](const AlertResponse& second) {
                    if (second.buttonIndex != 0)
                        return done(QString());
                    if (second.fieldText != passphrase) {
                        warn(QStringLiteral("connections.export.passphrasesDiffer"),
                             transfertexts::passphrasesDiffer(), {}, window,
                             [window, done](const AlertResponse&) {
                                 askPassphraseTwice(window, done);
                             });
                        return;
                    }
                    done(passphrase);
                });
        });
}

void ConnectionTransfer::exportConnections(const QStringList& keys, Done done) {
    if (!done)
        done = [](const Status&) {};
    if (keys.isEmpty()) {
        warn(QStringLiteral("connections.export.none"), transfertexts::noConnection(), {},
             m_window);
        return done(error(NoConnection, transfertexts::noConnection()));
    }
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(keys.first());
    if (record.isEmpty())
        return done(error(NoConnection, transfertexts::noConnection()));
    if (!canExportConnection(record))
        return done(error(Refused, QStringLiteral("Connections of this type have no export.")));
    const QString window = m_window;
    // The flow outlives this call; it keeps what it needs by value.
    auto self = std::make_shared<ConnectionTransfer>(*this);
    askPassphraseTwice(window, [self, record, done, window](const QString& passphrase) {
        if (passphrase.isEmpty())
            return done(error(Cancelled, QStringLiteral("Cancelled.")));
        auto bytes = self->exportConnectionData(record, passphrase);
        if (!bytes) {
            warn(QStringLiteral("connections.export.failed"), transfertexts::exportFailed(), {},
                 window);
            return done(bytes.error());
        }
        FilePanelRequest request;
        request.mode = FilePanelMode::Save;
        request.title = transfertexts::savePanelTitle();
        request.startFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        request.suggestedName = connectionexport::fileNameFor(record);
        request.suffixes = {QStringLiteral("svconn")};
        request.window = window;
        const QByteArray data = *bytes;
        FilePanel::shared()->present(request, [record, done, window, data](const QString& chosen) {
            if (chosen.isEmpty())
                return done(error(Cancelled, QStringLiteral("Cancelled.")));
            const QString path = FilePanel::withAllowedSuffix(chosen, {QStringLiteral("svconn")});
            if (Status written = exportwriter::write(path, data); !written) {
                const QString message = transfertexts::writeFailed(path, written.error().message);
                SV_LOG_ERROR(message);
                warn(QStringLiteral("connections.export.notWritten"), transfertexts::exportFailed(),
                     message, window);
                return done(error(NotWritten, message));
            }
            revealInFileManager(path);
            warn(QStringLiteral("connections.export.done"),
                 transfertexts::exportedTitle(dict::getString(record, QStringLiteral("name"))),
                 transfertexts::exportedText(path), window);
            done({});
        });
    });
}

} // namespace sv

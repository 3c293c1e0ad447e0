// The older connection pane's export of the selected connection to a passphrase-protected file
// and its import of such a file.
#include "connections/legacy/LegacyConnectionExport.h"
#include "connections/legacy/LegacyConnectionHooks.h"
#include "connections/legacy/LegacyConnectionTexts.h"
#include "connections/legacy/VXSettings_ServerViewController.h"
#include "connections/transfer/ExportFileWriter.h"
#include "platform/AlertService.h"
#include "platform/FilePanel.h"
#include "platform/FileReveal.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"
#include "upload/UploadNaming.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace sv {

namespace {

void warn(const QString& identifier, const QString& title, const QString& text = {}) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    alert.window = VXSettings_ServerViewController::kWindowName;
    AlertService::shared()->show(alert);
}

} // namespace

// ---- export

void VXSettings_ServerViewController::exportConnection() {
    const Dict record = getSelectedConnection();
    // One export at a time: its save panel is still open.
    if (record.isEmpty() || m_exportPanelOpen)
        return;
    if (const auto refused =
            legacyexport::refusal(dict::getString(record, connkeys::uploadMethod))) {
        warn(QStringLiteral("legacy-connections-export-refused"), refused->title, refused->text);
        return;
    }
    setExportPassphrase(QString());
    setExportPassphraseAgain(QString());
    setSheet(QStringLiteral("export"));
}

void VXSettings_ServerViewController::exportAction() {
    const Dict record = getSelectedConnection();
    if (record.isEmpty() || m_exportPanelOpen)
        return;
    // A type the export refuses writes nothing, also when its sheet was reached.
    if (legacyexport::refusal(dict::getString(record, connkeys::uploadMethod)))
        return closeExportConnection();
    if (m_exportPassphrase.isEmpty())
        return warn(QStringLiteral("legacy-connections-export-passphrase"),
                    legacytexts::enterEncryptionKey());
    if (m_exportPassphraseAgain != m_exportPassphrase)
        return warn(QStringLiteral("legacy-connections-export-passphrases-differ"),
                    legacytexts::passphrasesDiffer());
    const auto& encode = legacyconnectionhooks::hooks().encode;
    if (!encode)
        return warn(QStringLiteral("legacy-connections-export-failed"),
                    legacytexts::exportFailedTitle(),
                    QStringLiteral("No export file encoding is installed."));
    auto bytes = encode(legacyexport::payload(record, m_keyring), m_exportPassphrase);
    if (!bytes) {
        SV_LOG_ERROR(QStringLiteral("Failed to archive: %1").arg(bytes.error().message));
        return warn(QStringLiteral("legacy-connections-export-failed"),
                    legacytexts::exportFailedTitle(), bytes.error().message);
    }
    // The passphrase is asked first; its sheet goes before the save panel opens, so that the
    // panel is the only thing on the window and its Cancel writes nothing.
    closeExportConnection();
    FilePanelRequest request;
    request.mode = FilePanelMode::Save;
    request.title = legacytexts::exportSavePanelTitle();
    request.startFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.suggestedName = legacyexport::fileName(record);
    request.suffixes = {legacyexport::kSuffix};
    request.window = kWindowName;
    std::weak_ptr<bool> alive = m_alive;
    const QByteArray data = *bytes;
    m_exportPanelOpen = true;
    FilePanel::shared()->present(request, [this, alive, data](const QString& chosen) {
        if (!alive.lock())
            return;
        m_exportPanelOpen = false;
        if (chosen.isEmpty())
            return;
        const QString path = FilePanel::withAllowedSuffix(chosen, {legacyexport::kSuffix});
        if (Status written = exportwriter::write(path, data); !written) {
            SV_LOG_ERROR(QStringLiteral("The connection file %1 could not be written: %2")
                             .arg(path, written.error().message));
            return warn(QStringLiteral("legacy-connections-export-failed"),
                        legacytexts::exportFailedTitle(), written.error().message);
        }
        revealInFileManager(path);
        warn(QStringLiteral("legacy-connections-exported"), legacytexts::exportedTitle(),
             legacytexts::exportedText());
        Q_EMIT exported(path);
    });
}

void VXSettings_ServerViewController::closeExportConnection() {
    setExportPassphrase(QString());
    setExportPassphraseAgain(QString());
    if (m_sheet == QLatin1String("export"))
        endSheets();
}

// ---- import

void VXSettings_ServerViewController::importConnection() {
    FilePanelRequest request;
    request.mode = FilePanelMode::Open;
    request.title = legacytexts::importPanelTitle();
    request.message = legacytexts::importPanelMessage();
    request.startFolder = QDir::homePath();
    request.suffixes = {legacyexport::kSuffix};
    request.window = kWindowName;
    std::weak_ptr<bool> alive = m_alive;
    FilePanel::shared()->present(request, [this, alive](const QString& path) {
        if (!alive.lock() || path.isEmpty())
            return;
        m_importUrl = path;
        SV_LOG_INFO(QStringLiteral("Attempting to import connection from %1").arg(path));
        setImportPassphrase(QString());
        setSheet(QStringLiteral("import"));
    });
}

void VXSettings_ServerViewController::importAction() {
    if (m_importUrl.isEmpty())
        return closeImportConnection();
    if (m_importPassphrase.isEmpty())
        return warn(QStringLiteral("legacy-connections-import-passphrase"),
                    legacytexts::enterEncryptionKey());
    const auto& read = legacyconnectionhooks::hooks().read;
    Result<Dict> payload =
        read ? read(m_importUrl, m_importPassphrase)
             : Result<Dict>(makeError(QStringLiteral("net.lumeno.Skyvessel.Import"), 1,
                                      QStringLiteral("No reader is installed.")));
    if (!payload) {
        // A wrong passphrase or a damaged file: said to the user, nothing stored.
        SV_LOG_INFO(QStringLiteral("Exception: %1").arg(payload.error().message));
        closeImportConnection();
        return warn(QStringLiteral("legacy-connections-import-failed"),
                    legacytexts::importFailed());
    }
    if (payload->isEmpty() || dict::getString(*payload, QStringLiteral("key")).isEmpty()) {
        closeImportConnection();
        return warn(QStringLiteral("legacy-connections-import-failed"),
                    legacytexts::importFailed());
    }
    if (dict::getInt(*payload, QStringLiteral("version")) < legacyexport::kVersion) {
        closeImportConnection();
        return warn(QStringLiteral("legacy-connections-import-old"), legacytexts::importTooOld());
    }
    storeImport(*payload);
}

void VXSettings_ServerViewController::storeImport(const Dict& payload) {
    QString key = dict::getString(payload, QStringLiteral("key"));
    // A key in use gets a fresh one rather than replacing that connection.
    if (m_store.hasConnectionWithKey(key))
        key = UUIDString();
    const legacyexport::Imported made =
        legacyexport::fromPayload(payload, key, QDateTime::currentDateTimeUtc());
    if (!made.account.isEmpty())
        if (Status s = m_keyring.write(kKeyringService, made.account, made.secret); !s)
            SV_LOG_WARNING(QStringLiteral("The secret of an imported connection could not be "
                                          "stored: %1")
                               .arg(s.error().message));
    saveConnection(made.record);
    closeImportConnection();
    NotificationCenter::defaultCenter().post(notes::ReloadConnectionsTable);
    Q_EMIT imported(key);
}

void VXSettings_ServerViewController::closeImportConnection() {
    setImportPassphrase(QString());
    if (m_sheet == QLatin1String("import"))
        endSheets();
}

} // namespace sv

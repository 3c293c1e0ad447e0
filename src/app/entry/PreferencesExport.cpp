#include "app/entry/PreferencesExport.h"

#include "app/SyncPageTexts.h"
#include "app/SyncedSettings.h"
#include "app/entry/ExportFile.h"
#include "connections/transfer/ConnectionTransfer.h"
#include "connections/transfer/ExportFileWriter.h"
#include "platform/AlertService.h"
#include "platform/FilePanel.h"
#include "platform/FileReveal.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"

#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

namespace sv {

namespace {

// The value as a reader takes it, or an invalid QVariant when it cannot travel.
QVariant travelling(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl().toString();
    if (exportfile::hasOnlyAllowedKinds(value, exportfile::Kinds::WithData))
        return value;
    return {};
}

Error exportError(const QString& message) {
    return makeError(ConnectionTransfer::kErrorDomain, ConnectionTransfer::NotWritten, message);
}

} // namespace

Dict PreferencesExport::data(SecureDefaults& settings) {
    const Dict stored = syncedsettings::syncedSettings();
    Dict out;
    for (const QString& key : syncedsettings::syncedSettingsKeys()) {
        if (out.contains(key))
            continue;
        QVariant value;
        if (syncedsettings::isEncrypted(key)) {
            if (!settings.contains(key)) {
                // Only a registered default, which is a plain value.
                const QVariant fallback = stored.value(key);
                if (!fallback.isValid() || fallback.typeId() == QMetaType::QByteArray)
                    continue;
                value = fallback;
            } else {
                value = settings.object(key);
            }
            if (!value.isValid()) {
                SV_LOG_WARNING(
                    QStringLiteral("The setting \"%1\" cannot be read here and is not exported")
                        .arg(key));
                continue;
            }
        } else {
            const auto it = stored.constFind(key);
            if (it == stored.cend())
                continue;
            value = *it;
        }
        const QVariant carried = travelling(value);
        if (carried.isValid())
            out.insert(key, carried);
        else
            SV_LOG_INFO(QStringLiteral("The setting \"%1\" is not exported: a file cannot carry "
                                       "its kind of value")
                            .arg(key));
    }
    return out;
}

Dict PreferencesExport::payload(SecureDefaults& settings) {
    return {{QStringLiteral("version"), kVersion}, {QStringLiteral("data"), data(settings)}};
}

Result<QByteArray> PreferencesExport::fileBytes(SecureDefaults& settings,
                                                const QString& passphrase) {
    if (passphrase.isEmpty())
        return makeError(ConnectionTransfer::kErrorDomain, ConnectionTransfer::NoPassphrase,
                         syncpagetexts::enterPassphrase());
    return exportfile::encode(payload(settings), passphrase);
}

Status PreferencesExport::write(SecureDefaults& settings, const QString& passphrase,
                                const QString& path) {
    auto bytes = fileBytes(settings, passphrase);
    if (!bytes)
        return bytes.error();
    if (Status written = exportwriter::write(path, *bytes); !written)
        return exportError(syncpagetexts::writeFailed(path, written.error().message));
    SV_LOG_INFO(QStringLiteral("Exported preferences (%1 bytes)").arg(bytes->size()));
    return {};
}

void PreferencesExport::run(SecureDefaults& settings, const QString& window,
                            std::function<void(const Status&)> done, QObject* owner) {
    if (!done)
        done = [](const Status&) {};
    SecureDefaults* store = &settings;
    const QPointer<QObject> handle(owner);
    ConnectionTransfer::askPassphraseTwice(window, [store, window, done,
                                                    handle](const QString& passphrase) {
        if (passphrase.isEmpty())
            return done(makeError(ConnectionTransfer::kErrorDomain, ConnectionTransfer::Cancelled,
                                  QStringLiteral("Cancelled.")));
        FilePanelRequest request;
        request.mode = FilePanelMode::Save;
        request.title = syncpagetexts::savePanelTitle();
        request.startFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        request.suggestedName = suggestedFileName();
        request.suffixes = {QStringLiteral("svpref")};
        request.window = window;
        request.owner = handle;
        request.unavailable = [window, done] {
            const QString message = syncpagetexts::savePanelUnavailable();
            SV_LOG_ERROR(QStringLiteral("Preferences not exported: no save panel could be shown"));
            Alert alert;
            alert.identifier = QStringLiteral("sync.export.noPanel");
            alert.title = syncpagetexts::exportFailed();
            alert.text = message;
            alert.window = window;
            AlertService::shared()->show(alert);
            done(exportError(message));
        };
        FilePanel::shared()->present(request, [store, window, done,
                                               passphrase](const QString& chosen) {
            if (chosen.isEmpty())
                return done(makeError(ConnectionTransfer::kErrorDomain,
                                      ConnectionTransfer::Cancelled, QStringLiteral("Cancelled.")));
            const QString path = FilePanel::withAllowedSuffix(chosen, {QStringLiteral("svpref")});
            Alert alert;
            alert.window = window;
            if (Status written = write(*store, passphrase, path); !written) {
                SV_LOG_ERROR(written.error().message);
                alert.identifier = QStringLiteral("sync.export.notWritten");
                alert.title = syncpagetexts::exportFailed();
                alert.text = written.error().message;
                AlertService::shared()->show(alert);
                return done(written);
            }
            revealInFileManager(path);
            alert.identifier = QStringLiteral("sync.export.done");
            alert.title = syncpagetexts::exportedTitle();
            alert.text = syncpagetexts::exportedText(path);
            alert.style = AlertStyle::Informational;
            AlertService::shared()->show(alert);
            done({});
        });
    });
}

} // namespace sv

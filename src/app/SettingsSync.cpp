#include "app/SettingsSync.h"

#include "app/AppVersion.h"
#include "app/SyncAlerts.h"
#include "app/SyncPushes.h"
#include "app/SyncTexts.h"
#include "app/SyncedSettings.h"
#include "app/entry/PreferencesImport.h"
#include "platform/ComputerName.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"

#include <QSet>

namespace sv {

namespace {

void finish(const SettingsSync::Done& done, SyncOutcome outcome) {
    if (done)
        done(outcome);
}

// The push into the folder's store, under its lock; it may wait for the lock and reads and
// writes the folder, so it runs off the main thread.
Status storeSettings(SyncFolder& folder, const Dict& settings) {
    const QString computer = localizedComputerName();
    const QDateTime now = SettingsSync::pushTime();
    qsizetype count = 0;
    const Status stored = folder.update([&](Dict& values) -> Status {
        const QVariant previous = values.value(SettingsSync::kSettingsKey);
        Dict entries;
        if (previous.typeId() == QMetaType::QVariantMap)
            entries = previous.toMap();
        else if (previous.isValid())
            SV_LOG_WARNING(QStringLiteral("The synchronized preferences were no dictionary; they "
                                          "are replaced"));
        // A setting without a value here keeps the entry another computer pushed.
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            entries.insert(it.key(), Dict{{SettingsSync::kLastChangedKey, now},
                                          {SettingsSync::kValueKey, it.value()}});
        for (const QString& key : syncedsettings::secretSyncedSettingsKeys())
            entries.remove(key);
        values.insert(SettingsSync::kSettingsKey, entries);
        values.insert(SettingsSync::kTimeKey, now);
        values.insert(SettingsSync::kComputerKey, computer);
        values.insert(SettingsSync::kVersionKey, SettingsSync::versionString());
        count = entries.size();
        return {};
    });
    if (!stored)
        return stored;
    SV_LOG_INFO(QStringLiteral("Synchronizing %1 preference keys").arg(count));
    return {};
}

// What the user is told of a push that has ended.
void tellPushed(const Status& pushed, const SettingsSync::Done& done) {
    if (!pushed) {
        SV_LOG_ERROR(QStringLiteral("The preferences could not be synchronized: %1")
                         .arg(pushed.error().toString()));
        syncalerts::tell(QStringLiteral("syncFolderUnwritable"), synctexts::folderUnwritable(),
                         pushed.error().message, AlertStyle::Critical,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    finish(done, SyncOutcome::Completed);
}

} // namespace

SettingsSync::SettingsSync(SyncFolder& folder, SecureDefaults& settings)
    : m_folder(folder)
    , m_settings(settings) {}

QDateTime SettingsSync::pushTime() {
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

QString SettingsSync::versionString() {
    return QStringLiteral("%1 %2").arg(appversion::shortVersion(), appversion::buildNumber());
}

Dict SettingsSync::settingsToPush() const {
    const UserDefaults& plain = m_settings.backing();
    Dict out;
    for (const QString& key : syncedsettings::syncedSettingsKeys()) {
        if (syncedsettings::holdsSecret(key) || out.contains(key))
            continue;
        const QVariant value =
            syncedsettings::isEncrypted(key) ? m_settings.object(key) : plain.object(key);
        if (value.isValid())
            out.insert(key, value);
    }
    return out;
}

Status SettingsSync::push() {
    return storeSettings(m_folder, settingsToPush());
}

SettingsSync::LoadReport SettingsSync::load(const Dict& entries) {
    Dict data;
    QStringList secrets;
    QStringList shapeless;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QVariant& entry = it.value();
        if (entry.typeId() != QMetaType::QVariantMap || !entry.toMap().contains(kValueKey)) {
            shapeless << it.key();
            continue;
        }
        if (syncedsettings::holdsSecret(it.key())) {
            secrets << it.key();
            continue;
        }
        data.insert(it.key(), entry.toMap().value(kValueKey));
    }
    if (!secrets.isEmpty())
        SV_LOG_WARNING(QStringLiteral("Credentials are not taken from the sync folder: %1")
                           .arg(secrets.join(QStringLiteral(", "))));
    if (!shapeless.isEmpty())
        SV_LOG_WARNING(QStringLiteral("Synchronized preferences without a value left out: %1")
                           .arg(shapeless.join(QStringLiteral(", "))));
    const PreferencesImportReport report = PreferencesImport::apply(data, m_settings);
    LoadReport out{report.written, report.refused + secrets + shapeless};
    SV_LOG_INFO(QStringLiteral("Loaded %1 synchronized preference keys").arg(out.written.size()));
    return out;
}

void SettingsSync::syncUserDefaults(Done done) {
    if (!m_folder.isSignedIn()) {
        syncalerts::tell(QStringLiteral("syncNotSignedIn"), synctexts::notSignedIn(), {},
                         AlertStyle::Warning, [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    // A push asked for while one into this folder runs waits for that one's outcome.
    const QString running =
        kSettingsKey + QLatin1Char('@') + QString::number(quintptr(&m_folder), 16);
    if (!syncpushes::begin(running, std::move(done)))
        return;
    const Done ended = [running](SyncOutcome outcome) { syncpushes::end(running, outcome); };
    // What travels is taken here; the folder is locked, read and written on a worker (another
    // program may hold its lock, its files are outside input), and the outcome is shown here.
    SyncFolder* folder = &m_folder;
    dispatch::global(dispatch::QoS::Default, [folder, settings = settingsToPush(), ended] {
        Status pushed = storeSettings(*folder, settings);
        dispatch::main([pushed = std::move(pushed), ended] { tellPushed(pushed, ended); });
    });
}

void SettingsSync::loadUserDefaults(Done done) {
    if (!m_folder.isSignedIn()) {
        syncalerts::tell(QStringLiteral("syncNotSignedIn"), synctexts::notSignedIn(), {},
                         AlertStyle::Warning, [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    // The store is outside input: it is read off the main thread, the user asked on it.
    SyncFolder* folder = &m_folder;
    SecureDefaults* settings = &m_settings;
    dispatch::global(dispatch::QoS::Default, [folder, settings, done] {
        Result<Dict> values = folder->values();
        dispatch::main([folder, settings, done, values = std::move(values)] {
            SettingsSync(*folder, *settings).offerLoad(values, done);
        });
    });
}

void SettingsSync::offerLoad(const Result<Dict>& values, const Done& done) {
    if (!values) {
        SV_LOG_ERROR(QStringLiteral("The synchronized preferences could not be read: %1")
                         .arg(values.error().toString()));
        syncalerts::tell(QStringLiteral("syncFolderUnreadable"), synctexts::folderUnreadable(),
                         values.error().message, AlertStyle::Critical,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    const QVariant entries = values->value(kSettingsKey);
    const QVariant time = values->value(kTimeKey);
    if (entries.typeId() != QMetaType::QVariantMap || entries.toMap().isEmpty() ||
        time.typeId() != QMetaType::QDateTime) {
        syncalerts::tell(QStringLiteral("syncNoPreferences"), synctexts::noPreferences(), {},
                         AlertStyle::Informational, [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    syncalerts::ask(QStringLiteral("syncLoadPreferences"),
                    synctexts::loadPreferencesQuestion(synctexts::dateText(time.toDateTime())),
                    synctexts::loadPreferencesWarning(), synctexts::loadPreferences(),
                    [&folder = m_folder, &settings = m_settings, done,
                     entries = entries.toMap()](bool confirmed) {
                        if (!confirmed) {
                            finish(done, SyncOutcome::Cancelled);
                            return;
                        }
                        SettingsSync(folder, settings).load(entries);
                        finish(done, SyncOutcome::Completed);
                    });
}

} // namespace sv

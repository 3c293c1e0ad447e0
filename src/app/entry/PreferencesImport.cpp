#include "app/entry/PreferencesImport.h"

#include "app/SyncedSettings.h"
#include "app/entry/ExportFile.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"

#include <QSet>

namespace sv {

namespace {

enum class Kind { None, Boolean, Number, Text, Data, Date, Dictionary, Other };

Kind kindOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return Kind::None;
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return Kind::Number;
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QByteArray:
        return Kind::Data;
    case QMetaType::QDateTime:
        return Kind::Date;
    case QMetaType::QVariantMap:
        return Kind::Dictionary;
    default:
        return Kind::Other;
    }
}

bool fits(Kind present, Kind imported) {
    if (imported == Kind::Other || imported == Kind::None)
        return false;
    if (present == Kind::None)
        return true;
    // Switches are stored as booleans by some writers and as numbers by others.
    auto numeric = [](Kind k) { return k == Kind::Boolean || k == Kind::Number; };
    return present == imported || (numeric(present) && numeric(imported));
}

} // namespace

QString PreferencesImport::notImportedText() {
    return QStringLiteral(
        "The preferences could not be imported. Please make sure the passphrase is correct and "
        "contact the support if the problem persists.");
}

QString PreferencesImport::notAPreferencesFileText() {
    return QStringLiteral("The preferences could not be imported: the file is not a Skyvessel "
                          "preferences file.");
}

QString PreferencesImport::olderVersionText() {
    return QStringLiteral(
        "This preferences file has been exported with an older version of Skyvessel and is "
        "not compatible with this version.");
}

QString PreferencesImport::successText() {
    return QStringLiteral("The preferences have been successfully imported!");
}

Result<Dict> PreferencesImport::readFile(const QString& path, const QString& passphrase) {
    auto payload = exportfile::read(path, passphrase, exportfile::Kinds::WithData);
    if (!payload) {
        if (payload.error().code == exportfile::Unarchivable)
            SV_LOG_ERROR(
                QStringLiteral("Unable to unarchive preferences: %1").arg(payload.error().message));
        else
            SV_LOG_ERROR(QStringLiteral("Exception while importing preferences: %1")
                             .arg(payload.error().message));
        // Only a file that did not decrypt may hold the wrong passphrase; one that cannot be
        // read (no regular file, too large) or that decrypted to something else is no export.
        const QString text = payload.error().code == exportfile::Undecryptable ? notImportedText()
                                                                               : notAPreferencesFileText();
        return makeError(exportfile::kErrorDomain, payload.error().code, text,
                         {{QStringLiteral("detail"), payload.error().message}});
    }
    if (payload->isEmpty())
        return makeError(exportfile::kErrorDomain, exportfile::Unarchivable, notAPreferencesFileText());
    if (dict::getInt(*payload, QStringLiteral("version")) <= 0)
        return makeError(exportfile::kErrorDomain, 10, olderVersionText());
    const QVariant data = payload->value(QStringLiteral("data"));
    return data.typeId() == QMetaType::QVariantMap ? data.toMap() : Dict();
}

PreferencesImportReport PreferencesImport::apply(const Dict& data, SecureDefaults& settings) {
    SV_LOG_INFO(QStringLiteral("Importing preferences…"));
    UserDefaults& plain = settings.backing();
    const QStringList& synced = syncedsettings::syncedSettingsKeys();
    Dict plainValues;  // accepted for the plain store
    Dict secureValues; // for the encrypted store, as plain typed values
    QSet<QString> written;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const QString& key = it.key();
        if (!synced.contains(key))
            continue;
        if (!syncedsettings::isEncrypted(key)) {
            if (fits(kindOf(plain.object(key)), kindOf(it.value())))
                plainValues.insert(key, it.value());
            continue;
        }
        // A file carries these in their stored form: only this installation can read that.
        QVariant value = it.value();
        if (value.typeId() == QMetaType::QByteArray) {
            auto readable = settings.valueOfStoredForm(value);
            if (!readable) {
                SV_LOG_WARNING(QStringLiteral("The imported \"%1\" cannot be read here (%2); the "
                                              "setting is left as it is")
                                   .arg(key, readable.error().message));
                continue;
            }
            value = *readable;
        }
        secureValues.insert(key, value);
    }

    if (!plainValues.isEmpty()) {
        const Status stored = plain.update([&](Dict& values) -> Status {
            for (auto it = plainValues.cbegin(); it != plainValues.cend(); ++it)
                values.insert(it.key(), it.value());
            return {};
        });
        if (stored)
            for (auto it = plainValues.cbegin(); it != plainValues.cend(); ++it)
                written.insert(it.key());
        else
            SV_LOG_ERROR(QStringLiteral("The imported preferences could not be stored: %1")
                             .arg(stored.error().message));
    }
    if (!secureValues.isEmpty()) {
        QSet<QString> accepted;
        const Status stored = settings.update(secureValues.keys(), [&](Dict& values) -> Status {
            for (auto it = secureValues.cbegin(); it != secureValues.cend(); ++it) {
                if (!fits(kindOf(values.value(it.key())), kindOf(it.value())))
                    continue;
                values.insert(it.key(), it.value());
                accepted.insert(it.key());
            }
            return {};
        });
        if (stored)
            written.unite(accepted);
        else
            SV_LOG_ERROR(
                QStringLiteral("The imported encrypted preferences could not be stored: %1")
                    .arg(stored.error().message));
    }

    PreferencesImportReport report;
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        (written.contains(it.key()) ? report.written : report.refused) << it.key();
    if (!report.refused.isEmpty())
        SV_LOG_WARNING(QStringLiteral("Preferences left out of the import: %1")
                           .arg(report.refused.join(QStringLiteral(", "))));
    return report;
}

Result<PreferencesImportReport> PreferencesImport::importFile(const QString& path,
                                                              const QString& passphrase,
                                                              SecureDefaults& settings) {
    auto data = readFile(path, passphrase);
    if (!data)
        return data.error();
    return apply(*data, settings);
}

} // namespace sv

#include "app/entry/PreferencesImport.h"

#include "app/SyncedSettings.h"
#include "app/entry/ExportFile.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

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

QString PreferencesImport::olderVersionText() {
    return QStringLiteral(
        "This preferences file has been exported with an older version of Skyvessel for macOS "
        "and is not compatible with this version.");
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
        return makeError(exportfile::kErrorDomain, payload.error().code, notImportedText(),
                         {{QStringLiteral("detail"), payload.error().message}});
    }
    if (payload->isEmpty())
        return makeError(exportfile::kErrorDomain, exportfile::Unarchivable, notImportedText());
    if (dict::getInt(*payload, QStringLiteral("version")) <= 0)
        return makeError(exportfile::kErrorDomain, 10, olderVersionText());
    const QVariant data = payload->value(QStringLiteral("data"));
    return data.typeId() == QMetaType::QVariantMap ? data.toMap() : Dict();
}

PreferencesImportReport PreferencesImport::apply(const Dict& data, UserDefaults& defaults) {
    SV_LOG_INFO(QStringLiteral("Importing preferences…"));
    const QStringList& synced = syncedsettings::syncedSettingsKeys();
    PreferencesImportReport report;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (!synced.contains(it.key()) ||
            !fits(kindOf(defaults.object(it.key())), kindOf(it.value()))) {
            report.refused << it.key();
            continue;
        }
        defaults.setObject(it.key(), it.value());
        report.written << it.key();
    }
    if (!report.refused.isEmpty())
        SV_LOG_WARNING(QStringLiteral("Preferences left out of the import: %1")
                           .arg(report.refused.join(QStringLiteral(", "))));
    return report;
}

Result<PreferencesImportReport> PreferencesImport::importFile(const QString& path,
                                                              const QString& passphrase,
                                                              UserDefaults& defaults) {
    auto data = readFile(path, passphrase);
    if (!data)
        return data.error();
    return apply(*data, defaults);
}

} // namespace sv

#include "store/services/ManageFilenameHelper.h"

#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionDefaults.h"
#include "store/services/MnemonicWords.h"
#include "store/services/StrictUtf8.h"
#include "store/services/StringExtensions.h"

namespace sv {
namespace {

const QString kFilenameConfigKey = QStringLiteral("filenameConfig");
const QString kCaptureConfigKey = QStringLiteral("filenameCaptureConfig");
const QString kImportedKey = QStringLiteral("filenameConfigImported");
const QString kLegacyChoiceKey = QStringLiteral("randomizeFilenames");
const QString kSpaceReplacementKey = QStringLiteral("filenameSpaceReplacement");

QString orDefault(const QString& config, const QString& fallback) {
    return config.isEmpty() ? fallback : config;
}

} // namespace

ManageFilenameHelper::Stores ManageFilenameHelper::Stores::standard() {
    return Stores{UserDefaults::standard(), SecureDefaults::standard()};
}

const QStringList& ManageFilenameHelper::filenameTemplateTokens() {
    return FilenameTemplate::tokens();
}

QString ManageFilenameHelper::processFilename(const QString& name, const QString& config,
                                              const QString& connectionKey, bool isLandingPageName,
                                              const std::optional<QString>& ext,
                                              const Stores& stores) {
    return FilenameTemplate::expand(name, config, isLandingPageName, ext, environment(stores));
}

FilenameTemplate::Environment ManageFilenameHelper::environment(const Stores& stores) {
    FilenameTemplate::Environment env;
    env.now = [] { return QDateTime::currentDateTime(); };
    env.words = [] { return mnemonicWords(); };
    env.replacement =
        StringExtensions::replacementForSetting(stores.plain.integerForKey(kSpaceReplacementKey));
    return env;
}

std::optional<QStringList> ManageFilenameHelper::mnemonicWords() {
    const std::optional<QByteArray> text = mnemonicWordListText();
    if (!text)
        return std::nullopt;
    const std::optional<QString> decoded = decodeUtf8Strictly(*text);
    if (!decoded)
        return std::nullopt;
    return decoded->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ManageFilenameHelper::filenameConfig(const Stores& stores) {
    const QVariant stored = stores.plain.object(kFilenameConfigKey);
    return stored.isValid() ? stores.plain.stringForKey(kFilenameConfigKey)
                            : kDefaultFilenameConfig;
}

void ManageFilenameHelper::setFilenameConfig(const QString& config, const Stores& stores) {
    stores.plain.setString(kFilenameConfigKey, orDefault(config, kDefaultFilenameConfig));
}

QString ManageFilenameHelper::filenameConfigForConnection(const QString& connectionKey,
                                                          const Stores& stores) {
    const ConnectionDefaults defaults(stores.plain, stores.secure);
    return orDefault(defaults.stringForKey(kFilenameConfigKey, connectionKey),
                     kDefaultFilenameConfig);
}

void ManageFilenameHelper::setFilenameConfig(const QString& config, const QString& connectionKey,
                                             const Stores& stores) {
    ConnectionDefaults defaults(stores.plain, stores.secure);
    defaults.setString(orDefault(config, kDefaultFilenameConfig), kFilenameConfigKey,
                       connectionKey);
}

QString ManageFilenameHelper::captureConfigForConnection(const QString& connectionKey,
                                                         const Stores& stores) {
    const ConnectionDefaults defaults(stores.plain, stores.secure);
    return orDefault(defaults.stringForKey(kCaptureConfigKey, connectionKey),
                     kDefaultCaptureConfig);
}

void ManageFilenameHelper::setCaptureConfig(const QString& config, const QString& connectionKey,
                                            const Stores& stores) {
    ConnectionDefaults defaults(stores.plain, stores.secure);
    defaults.setString(orDefault(config, kDefaultCaptureConfig), kCaptureConfigKey, connectionKey);
}

QString ManageFilenameHelper::templateForLegacyChoice(qint64 randomizeFilenames) {
    switch (randomizeFilenames) {
    case 1:
        return QStringLiteral("%filename%-%random-10%");
    case 2:
        return QStringLiteral("%random-25%");
    case 3:
        return QStringLiteral("%filename%-%unix-timestamp%");
    case 4:
        return QStringLiteral("%unix-timestamp%");
    case 5:
        return QStringLiteral("%mnemonic%-%mnemonic%-%mnemonic%");
    case 6:
        return QStringLiteral("%uuid%");
    default:
        return kDefaultFilenameConfig;
    }
}

void ManageFilenameHelper::importFilenameConfig(const Stores& stores) {
    if (stores.plain.boolForKey(kImportedKey)) {
        SV_LOG_INFO(QStringLiteral("Already imported filename configuration"));
        return;
    }
    // Without the application secret, or with a value that does not decrypt, the old choice
    // would read as 0; marking the import done then would lose it for good.
    if (!stores.secure.hasSecret() || (stores.secure.contains(kLegacyChoiceKey) &&
                                       !stores.secure.object(kLegacyChoiceKey).isValid())) {
        SV_LOG_WARNING(QStringLiteral("The encrypted settings cannot be read yet; the filename "
                                      "configuration will be imported at a later start"));
        return;
    }
    SV_LOG_INFO(QStringLiteral("Importing filename configuration\u2026"));
    const qint64 choice = stores.secure.integerForKey(kLegacyChoiceKey);
    const QString config = templateForLegacyChoice(choice);
    setFilenameConfig(config, stores);
    stores.plain.setBool(kImportedKey, true);
    if (const Status written = stores.plain.synchronize(); !written)
        SV_LOG_ERROR(
            QStringLiteral("Failed to write the user defaults: %1").arg(written.error().message));
    SV_LOG_INFO(QStringLiteral("Filename configuration imported, converted from %1 to %2")
                    .arg(choice)
                    .arg(config));
}

} // namespace sv

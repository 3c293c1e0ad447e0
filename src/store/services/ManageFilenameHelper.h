#pragma once

// The file-name templates of uploads and captures: the engine's entry point, the stored
// templates (global, with an optional override per connection) and the one-time import of the
// older random-name choice. Stateless; every operation reads or writes the user defaults.

#include "store/services/FilenameTemplate.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace sv {

class SecureDefaults;
class UserDefaults;

class ManageFilenameHelper {
public:
    // The stores the operations use; standard() gives the application's.
    struct Stores {
        UserDefaults& plain;
        SecureDefaults& secure;
        static Stores standard();
    };

    static inline const QString kDefaultFilenameConfig = QStringLiteral("%filename%");
    static inline const QString kDefaultCaptureConfig =
        QStringLiteral("Screen-Capture-%y-m-d-h-m-s%");

    // The 17 placeholders, in the order the editor offers them and the engine expands them.
    static const QStringList& filenameTemplateTokens();

    // The finished name of `name` under `config`. The connection key does not change the result.
    // Landing-page names carry no extension; a given extension replaces the name's own.
    static QString processFilename(const QString& name, const QString& config,
                                   const QString& connectionKey, bool isLandingPageName,
                                   const std::optional<QString>& ext = std::nullopt,
                                   const Stores& stores = Stores::standard());
    // The clock, word list and slug replacement that processFilename expands with.
    static FilenameTemplate::Environment environment(const Stores& stores = Stores::standard());
    // The words of "%mnemonic%", read afresh each time; nullopt when they cannot be read.
    static std::optional<QStringList> mnemonicWords();

    // The stored global upload template ("%filename%" when none is stored; a stored empty
    // string is returned as it is).
    static QString filenameConfig(const Stores& stores = Stores::standard());
    static void setFilenameConfig(const QString& config, const Stores& stores = Stores::standard());
    // The connection's template, else the global one, else "%filename%". An empty key addresses
    // the global value.
    static QString filenameConfigForConnection(const QString& connectionKey,
                                               const Stores& stores = Stores::standard());
    static void setFilenameConfig(const QString& config, const QString& connectionKey,
                                  const Stores& stores = Stores::standard());
    static QString captureConfigForConnection(const QString& connectionKey,
                                              const Stores& stores = Stores::standard());
    static void setCaptureConfig(const QString& config, const QString& connectionKey,
                                 const Stores& stores = Stores::standard());

    // Converts the older `randomizeFilenames` choice into the global upload template, once per
    // user. Runs at every start; while the encrypted store cannot be read it waits for a later
    // start instead of recording a default as the user's choice.
    static void importFilenameConfig(const Stores& stores = Stores::standard());
    // The template the import writes for a value of `randomizeFilenames`.
    static QString templateForLegacyChoice(qint64 randomizeFilenames);
};

} // namespace sv

#include "app/entry/ImportFlows.h"

#include "app/CommandLineImports.h"
#include "app/entry/ConnectionImport.h"
#include "app/entry/PreferencesImport.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"

#include <mutex>

namespace sv {

namespace {

// An empty entry asks again; after this many in a row the prompt gives up, so that an answer
// that never types anything (a script) cannot keep it open for ever.
constexpr int kMaximumEmptyEntries = 5;

std::mutex g_chooserMutex;
ImportFlows::FileChooser g_chooser;

void warn(const QString& identifier, const QString& title) {
    showWarning(identifier, title);
}

bool choose(const QString& title, const QString& message, const QString& extension,
            std::function<void(const QString&)> chosen) {
    ImportFlows::FileChooser chooser;
    {
        std::lock_guard lock(g_chooserMutex);
        chooser = g_chooser;
    }
    if (!chooser) {
        SV_LOG_WARNING(QStringLiteral("No file panel to choose a .%1 file from").arg(extension));
        return false;
    }
    chooser(title, message, extension, std::move(chosen));
    return true;
}

// Asks for the passphrase; `typed` gets the entry, or nothing when the user cancelled.
void askPassphrase(const QString& identifier, const QString& title, const QString& text,
                   std::function<void(std::optional<QString> typed)> typed) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    alert.buttons = {QStringLiteral("Import"), QStringLiteral("Cancel")};
    alert.secureFieldPlaceholder = QStringLiteral("passphrase");
    AlertService::shared()->show(alert, [typed = std::move(typed)](const AlertResponse& response) {
        if (response.buttonIndex != 0)
            typed(std::nullopt);
        else
            typed(response.fieldText);
    });
}

void connectionFlow(const QString& path, std::optional<QString> passphrase, int emptyEntries) {
    SV_LOG_INFO(QStringLiteral("Attempting to import connection from %1").arg(path));
    if (!passphrase) {
        askPassphrase(
            QStringLiteral("import.connection.passphrase"),
            QStringLiteral(
                "Please enter the passphrase to decrypt the file and import the connection:"),
            {}, [path, emptyEntries](std::optional<QString> typed) {
                if (!typed)
                    return;
                if (typed->isEmpty()) {
                    if (emptyEntries + 1 < kMaximumEmptyEntries)
                        connectionFlow(path, std::nullopt, emptyEntries + 1);
                    return;
                }
                auto record = ConnectionImport::importFile(path, *typed, Keyring::shared());
                if (!record)
                    return warn(QStringLiteral("import.connection.failed"), record.error().message);
                warn(QStringLiteral("import.connection.done"),
                     QStringLiteral("The connection '%1' has been successfully imported!")
                         .arg(dict::getString(*record, QStringLiteral("name"))));
            });
        return;
    }
    auto record = ConnectionImport::importFile(path, *passphrase, Keyring::shared());
    if (!record)
        warn(QStringLiteral("import.connection.failed"), record.error().message);
}

void preferencesFlow(const QString& path, std::optional<QString> passphrase, int emptyEntries) {
    SV_LOG_INFO(QStringLiteral("Attempting to import preferences from %1").arg(path));
    if (!passphrase) {
        askPassphrase(
            QStringLiteral("import.prefs.passphrase"),
            QStringLiteral(
                "Please enter the passphrase to decrypt the file and import the preferences:"),
            QStringLiteral("Existing preferences will be overwritten when importing this file."),
            [path, emptyEntries](std::optional<QString> typed) {
                if (!typed)
                    return;
                if (typed->isEmpty()) {
                    if (emptyEntries + 1 < kMaximumEmptyEntries)
                        preferencesFlow(path, std::nullopt, emptyEntries + 1);
                    return;
                }
                auto report =
                    PreferencesImport::importFile(path, *typed, SecureDefaults::standard());
                if (!report)
                    return warn(QStringLiteral("import.prefs.failed"), report.error().message);
                warn(QStringLiteral("import.prefs.done"), PreferencesImport::successText());
            });
        return;
    }
    auto report = PreferencesImport::importFile(path, *passphrase, SecureDefaults::standard());
    if (!report)
        warn(QStringLiteral("import.prefs.failed"), report.error().message);
}

} // namespace

void ImportFlows::setFileChooser(FileChooser chooser) {
    std::lock_guard lock(g_chooserMutex);
    g_chooser = std::move(chooser);
}

void ImportFlows::importConnectionWithFile(const QString& path, std::optional<QString> passphrase) {
    if (path.isEmpty()) {
        choose(QStringLiteral("Import Connection"),
               QStringLiteral("Select the .svconn file you want to import in the next step"),
               QStringLiteral("svconn"),
               [](const QString& chosen) { importConnectionWithFile(chosen); });
        return;
    }
    connectionFlow(path, std::move(passphrase), 0);
}

void ImportFlows::importPreferencesWithFile(const QString& path,
                                            std::optional<QString> passphrase) {
    if (path.isEmpty()) {
        choose(QStringLiteral("Import Preferences"),
               QStringLiteral("Select the .svpref file you want to import in the next step"),
               QStringLiteral("svpref"),
               [](const QString& chosen) { importPreferencesWithFile(chosen); });
        return;
    }
    preferencesFlow(path, std::move(passphrase), 0);
}

void ImportFlows::installCommandLineImporters() {
    CommandLineImporters& importers = CommandLineImports::installed();
    importers.importConnection = [](const QString& path, const QString& passphrase) {
        importConnectionWithFile(path, passphrase);
    };
    importers.importPreferences = [](const QString& path, const QString& passphrase) {
        importPreferencesWithFile(path, passphrase);
    };
}

} // namespace sv

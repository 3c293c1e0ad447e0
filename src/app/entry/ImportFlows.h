#pragma once

// The imports as the user meets them: a file chosen in a panel when none is named, the
// passphrase asked for when none was given, and every outcome told in an alert. A passphrase
// given by the caller (the command line) means no prompt and no success alert.

#include <QString>
#include <functional>
#include <optional>

namespace sv {

class ImportFlows {
public:
    ImportFlows() = delete;

    // A file panel (title, message, the one allowed extension); calls back with the chosen path
    // on the main thread, or not at all when the user cancels. The application installs one;
    // without it an empty path only logs.
    using FileChooser =
        std::function<void(const QString& title, const QString& message, const QString& extension,
                           std::function<void(const QString& path)> chosen)>;
    static void setFileChooser(FileChooser chooser);

    static void importConnectionWithFile(const QString& path,
                                         std::optional<QString> passphrase = std::nullopt);
    static void importPreferencesWithFile(const QString& path,
                                          std::optional<QString> passphrase = std::nullopt);

    // Installs both as the command line's importers.
    static void installCommandLineImporters();
};

} // namespace sv

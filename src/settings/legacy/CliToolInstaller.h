#pragma once

// The command-line tool as the older general pane installs it: a plain copy of our `sv` program
// in a folder of the user's choosing (`cliInstallFolder`, "/usr/local/bin" when unset), mode
// 0755. The tool counts as installed exactly when a file is at FOLDER/sv.

#include "platform/UserDefaults.h"

#include <QString>

namespace sv {

class CliToolInstaller {
public:
    static inline const QString kFolderKey = QStringLiteral("cliInstallFolder");
    static inline const QString kDefaultFolder = QStringLiteral("/usr/local/bin");
    static inline const QString kToolName = QStringLiteral("sv");

    enum class Step { None, CreateFolder, Copy, Remove };
    struct Outcome {
        Step failedStep = Step::None;
        QString error; // the system's description of what went wrong
        bool ok() const { return failedStep == Step::None; }
    };

    CliToolInstaller(QString folder, QString source);
    // The folder from the settings and our installed `sv`.
    static CliToolInstaller fromSettings(const UserDefaults& defaults = UserDefaults::standard());
    // Our `sv`: beside the running program, else the one on the search path.
    static QString programPath();

    QString folder() const { return m_folder; }
    QString source() const { return m_source; }
    QString toolPath() const;
    bool isInstalled() const;

    // Creates the folder when it is not one (with its parents), then copies the program and sets
    // its mode. A folder that cannot be made stops before the copy; a file already at the place
    // fails the copy and keeps its own mode.
    Outcome install() const;
    Outcome uninstall() const;

private:
    QString m_folder;
    QString m_source;
};

} // namespace sv

#pragma once

// The start-up steps that the stores need, in their order: the encrypted store gets its secret
// before any connection is read, `isUploading` is cleared, the registered defaults are installed,
// the upload queue is emptied, and the legacy connection order is converted once.

#include "platform/Error.h"

#include <QString>

namespace sv {

class Keyring;

struct StartupReport {
    QString applicationFolder;
    QString defaultsFile;
    QString logFolder;
};

class AppStartup {
public:
    // The values registered at every start; every other key reads as empty.
    static void registerDefaults();
    // Runs the steps; an Error when the secret cannot be had (the keyring is unreachable).
    static Result<StartupReport> run(Keyring& keyring);
    // The end of every upload: the history opened, the END stage and the user notification
    // installed, every transport's branch registered. Part of run(); svtool calls it alone.
    static void installUploadEnd();
};

} // namespace sv

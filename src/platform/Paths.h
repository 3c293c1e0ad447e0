#pragma once

// Where the application keeps its files. Every location follows HOME and the XDG variables, so
// a test that sets them gets its own tree.

#include "platform/Error.h"

#include <QString>
#include <QStringList>

namespace sv::paths {

inline const QString kAppFolderName = QStringLiteral("Skyvessel 5");

QString home();
QString xdgConfigHome(); // $XDG_CONFIG_HOME or ~/.config
QString xdgDataHome();   // $XDG_DATA_HOME or ~/.local/share
QString xdgCacheHome();  // $XDG_CACHE_HOME or ~/.cache

// $XDG_CONFIG_DIRS as a list (default /etc/xdg), the user's own folder not included.
QStringList xdgConfigDirs();

// The program that starts the application, for entries that launch it (autostart): the running
// executable when it is the application, else "skyvessel" as found on PATH, else the bare name.
// The one place that knows where the application is installed.
QString applicationProgram();

// $XDG_CONFIG_HOME/Skyvessel 5 (created 0700), without a trailing slash.
QString configFolder();
// $XDG_DATA_HOME/Skyvessel 5/ with a trailing "/", created 0700 on first use.
Result<QString> applicationFolder();
// The private temporary folder (mode 0700, owned by the user), with a trailing "/":
// $XDG_RUNTIME_DIR/Skyvessel 5/tmp when the runtime folder exists, else $XDG_CACHE_HOME/Skyvessel 5/tmp.
Result<QString> temporaryFolder();
// The private folder where uploads stage the copies they send (mode 0700, owned by the user),
// with a trailing "/": $XDG_CACHE_HOME/Skyvessel 5/staging. It is on disk, not in the runtime
// folder, since a copy is as large as its file; nothing in it outlives the upload that made it.
Result<QString> stagingFolder();
// The log folder: $XDG_STATE_HOME (or ~/.local/state)/Skyvessel 5/logs.
QString logFolder();

// Creates the folder and its parents; the last component gets `mode`. An existing folder is
// tightened to `mode` when it is ours.
Status makeFolder(const QString& path, int mode = 0700);
// Creates a new file with O_CREAT|O_EXCL|O_NOFOLLOW and the given mode, returning its descriptor.
Result<int> createExclusiveFile(const QString& path, int mode = 0600);
// A fresh unique file path inside the private temporary folder, ending in `suffix`.
Result<QString> uniqueTemporaryPath(const QString& suffix = {});

// True when `path` lies inside `folder` once both are made canonical (symbolic links resolved).
bool isInside(const QString& path, const QString& folder);

} // namespace sv::paths

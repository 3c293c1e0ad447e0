#pragma once

// A branch that "uploads" by copying into a folder on this machine and answers a file:// link
// (or, when the connection has a `url`, that address with the file's place in the folder, as a
// web server serving the folder would). It exists so that the whole road from a file to its
// history record can be driven without a server (tests; svtool and the application under
// SV_ENABLE_LOCAL_BRANCH=1). The connection's `savePath` is the folder. With a landing page the
// folder gets <name>/index.html and <name>/<name>.<ext>, and the link is the page.

#include <QString>

namespace sv::localbranch {

inline const QString kType = QStringLiteral("local");

void registerLocalFolderBranch();
// True when SV_ENABLE_LOCAL_BRANCH is "1".
bool enabledByEnvironment();

} // namespace sv::localbranch

#pragma once

// Names a remote file is written under before it takes its final name, so that a transfer that
// breaks off never leaves a cut file where a whole one was: the upload goes to the temporary
// name in the same folder and is renamed over the final name once the server has all of it.
//
// The temporary name is ".NAME.sv-XXXXXX.part": hidden from plain listings, unique (six random
// letters and digits), recognisable, and never longer than 255 bytes in UTF-8 (the usual limit of
// a name on a server's file system); a long NAME is shortened at a character boundary.

#include <QString>

namespace sv {

// `maxBytes` lowers the limit for protocols with less room for a name.
QString remoteTemporaryName(const QString& finalName, qsizetype maxBytes = 255);

// `path` with its last component replaced by remoteTemporaryName() of it: "up/a.png" →
// "up/.a.png.sv-k3x9q2.part", "a.png" → ".a.png.sv-k3x9q2.part".
QString remoteTemporaryPath(const QString& path, qsizetype maxBytes = 255);

} // namespace sv

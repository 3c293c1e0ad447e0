#pragma once

// Writing an export file to the place the user chose: readable by the user alone (0600), through
// a temporary file renamed over the destination once every byte is on disk, and never through a
// symbolic link (the link would be replaced, or its target written, neither of which the user
// asked for).

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

namespace sv::exportwriter {

inline const QString kErrorDomain = QStringLiteral("net.lumeno.Skyvessel.Export");

// An Error whose message says why, in words the user can read.
Status write(const QString& path, const QByteArray& bytes);

} // namespace sv::exportwriter

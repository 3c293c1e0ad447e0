#pragma once

// The signing secret of the local HTTP endpoint: 23 letters and digits made at the first start
// and kept in "endpoint-secret" (mode 0600) in the configuration folder, where the command-line
// tool of the same user reads it.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

namespace sv::endpointsecret {

QString path();
// Reads the secret; makes it first when there is none.
Result<QByteArray> loadOrCreate();
// Reads it only (the command-line tool); an Error when the application never made one.
Result<QByteArray> load();

} // namespace sv::endpointsecret

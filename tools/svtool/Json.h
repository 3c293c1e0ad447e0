#pragma once

// Conversion of stored values to JSON for svtool's output: dates as ISO 8601 (UTC), data as
// Base64, dictionaries and arrays recursively.

#include <QJsonValue>
#include <QVariant>

namespace sv::tool {

QJsonValue toJson(const QVariant& value);

} // namespace sv::tool

#pragma once

// Property lists (XML and binary) over libplist, as QVariant trees: dictionaries are QVariantMap,
// arrays QVariantList, and the scalars bool, qint64, double, QString, QByteArray and QDateTime (UTC).

#include "platform/Error.h"

#include <QByteArray>
#include <QVariant>

namespace sv::plist {

enum class Format { Xml, Binary };

// Values of other kinds (an invalid QVariant, a QColor…) are skipped inside containers; a root
// of such a kind gives an empty dictionary.
QByteArray write(const QVariant& root, Format format);
// Reads either format; a damaged or truncated list is an Error, never a crash.
Result<QVariant> read(const QByteArray& bytes);

} // namespace sv::plist

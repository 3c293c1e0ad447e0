#pragma once

// The keyed-archive layout ($archiver "NSKeyedArchiver", $version 100000, $top, $objects with
// "$null" first, objects referring to each other by UID), written as a binary property list so
// archives exchanged with other installations round-trip and any plist reader can check them.
//
// Value mapping: QVariantMap ↔ NSDictionary/NSMutableDictionary (NS.keys, NS.objects),
// QVariantList ↔ NSArray/NSMutableArray (NS.objects), QString ↔ a string object,
// bool/qint64/double ↔ number objects, QByteArray ↔ data, QDateTime ↔ NSDate (NS.time, seconds
// since 2001-01-01 UTC). A QVariantMap holding the key "$class" (a class name) stands for an
// object of that class whose encoded fields are the map's other entries.
//
// Decoding accepts only the classes of the allow-list (the Foundation classes above plus the
// caller's extra names) and is bounded: object count, nesting depth and every UID are checked,
// so a damaged or hostile archive gives an Error, never a crash or runaway allocation.

#include "platform/Error.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

namespace sv::archive {

struct DecodeLimits {
    int maxObjects = 200000;
    int maxDepth = 64;
    QStringList extraClasses; // class names accepted besides the Foundation ones
};

QByteArray encode(const QVariant& root, const QString& rootKey = QStringLiteral("root"));
Result<QVariant> decode(const QByteArray& bytes, const QString& rootKey = QStringLiteral("root"),
                        const DecodeLimits& limits = {});

} // namespace sv::archive

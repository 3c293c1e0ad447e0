#pragma once

// The keyed-archive layout ($archiver "NSKeyedArchiver", $version 100000, $top, $objects with
// "$null" first, objects referring to each other by UID), written as a binary property list so
// archives exchanged with other installations round-trip and any plist reader can check them.
//
// Value mapping: QVariantMap ↔ NSDictionary/NSMutableDictionary (NS.keys, NS.objects),
// QVariantList ↔ NSArray/NSMutableArray (NS.objects), QString ↔ a string object,
// bool/qint64/double ↔ number objects, QByteArray ↔ data, QDateTime ↔ NSDate (NS.time, seconds
// since 2001-01-01 UTC). A QVariantMap holding the key "$class" (a class name) stands for an
// object of that class whose encoded fields are the map's other entries (booleans and numbers
// inline, every other value as a reference to its own object); decoding gives such maps for the
// caller's extra classes. A null reference ($null, NSNull) decodes as an invalid QVariant, which
// containers leave out.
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
    int maxObjects = 200000; // entries of $objects
    int maxDepth = 64;       // objects nested in objects (at most 2000 is honoured)
    // Values of the decoded tree, a shared object counted at each of its uses, so an archive
    // cannot multiply itself through shared references.
    qint64 maxValues = 4'000'000;
    QStringList extraClasses; // class names accepted besides the Foundation ones
};

enum ErrorCode {
    Damaged = 1,
    NotAnArchive = 2,
    NoRoot = 3,
    ClassNotAllowed = 4,
    TooDeep = 5,
    TooLarge = 6
};

// The Foundation classes that decoding always accepts.
const QStringList& foundationClasses();

QByteArray encode(const QVariant& root, const QString& rootKey = QStringLiteral("root"));
Result<QVariant> decode(const QByteArray& bytes, const QString& rootKey = QStringLiteral("root"),
                        const DecodeLimits& limits = {});

} // namespace sv::archive

#pragma once

// Property lists (XML and binary) as QVariant trees: dictionaries are QVariantMap, arrays
// QVariantList, and the scalars bool, qint64, double, QString, QByteArray and QDateTime (UTC).
// Integers above the qint64 range read as quint64. Keyed-archive references are plist::Uid.
// The XML form goes through libplist; the binary form has its own reader and writer, whose time
// grows linearly with the list.
//
// XML dates hold whole seconds (the format has no fraction); binary dates keep milliseconds
// within 2^31 seconds of 2001 (1933–2069) and whole seconds beyond. Strings are written up to a
// NUL character (libplist keeps C strings), and keys holding one are left out.

#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QVariant>

namespace sv::plist {

enum class Format { Xml, Binary };

// A keyed-archive object reference (the property-list UID type).
struct Uid {
    quint64 value = 0;
    friend bool operator==(Uid a, Uid b) { return a.value == b.value; }
    friend bool operator!=(Uid a, Uid b) { return a.value != b.value; }
};

// Bounds for reading untrusted lists. The nesting depth is what the parser recurses on; the node
// count is that of the expanded tree, so shared references in a binary list cannot multiply it.
struct ReadLimits {
    int maxDepth = 512;
    qint64 maxNodes = 4'000'000;
};

enum ErrorCode { Damaged = 1, TooDeep = 2, TooLarge = 3, Empty = 4 };

// Values of other kinds (an invalid QVariant, a QColor…) are skipped inside containers; a root
// of such a kind gives an empty dictionary.
QByteArray write(const QVariant& root, Format format);
// Reads either format; a damaged or truncated list is an Error, never a crash.
Result<QVariant> read(const QByteArray& bytes, const ReadLimits& limits = {});
bool isBinary(const QByteArray& bytes);

// The value as it reads back after a write: integers as qint64 (quint64 above its range), reals
// as double, dates in UTC, string lists and hashes as lists and maps, and values of other kinds
// removed (an invalid QVariant for the root).
QVariant normalized(const QVariant& value);

bool isUid(const QVariant& value);
inline QVariant makeUid(quint64 value) {
    return QVariant::fromValue(Uid{value});
}
inline quint64 uidValue(const QVariant& value) {
    return value.value<Uid>().value;
}

// Seconds since 2001-01-01 00:00:00 UTC, the reference date of stored dates.
inline constexpr qint64 kReferenceDateOffsetMs = 978307200000LL;
QDateTime dateFromReferenceSeconds(double seconds); // invalid for non-finite or absurd values
double referenceSecondsFromDate(const QDateTime& date);

} // namespace sv::plist

Q_DECLARE_METATYPE(sv::plist::Uid)

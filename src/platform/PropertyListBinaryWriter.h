#pragma once

// The binary property-list writer ("bplist00"). libplist's own writer looks every object up in
// a hash table of fixed size, which makes large lists slow to write; this one keeps the time
// linear in the number of values. Equal strings and scalars are written once and shared, as
// other writers do.

#include <QByteArray>
#include <QDateTime>
#include <QVariant>
#include <QVariantMap>

namespace sv::plist::detail {

// The kind a value is written as; None for values of other kinds (left out).
enum class ValueKind { None, Bool, Signed, Unsigned, Real, String, Data, Date, Dict, Array, Uid };
ValueKind valueKind(const QVariant& value);
// A dictionary value (a map or a hash) as a map, whose keys are in order.
QVariantMap asMap(const QVariant& value);

// The rules both writers follow, each logging what it leaves out: values nested deeper than 512
// levels, keys holding a NUL character, and the part of a string from a NUL character on.
bool writableDepth(int depth);
bool writableKey(const QString& key);
QString writableText(const QString& text);
// The date in UTC, moved into the years 1 to 9999 that both forms can hold.
QDateTime writableDate(const QDateTime& date);

QByteArray writeBinary(const QVariant& root);

} // namespace sv::plist::detail

#pragma once

// Typed reading of string-keyed dictionaries. The rules follow the stored data's original
// reading semantics: an absent or unsuitable value reads as false / 0 / empty, a number read as
// a string gives its decimal text, and a string reads as a boolean when it starts with "Y", "y",
// "T", "t" or a non-zero digit.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace sv {

using Dict = QVariantMap;
using List = QVariantList;

namespace dict {

bool isNumber(const QVariant& v);
bool isString(const QVariant& v);

bool toBool(const QVariant& v);
qint64 toInt(const QVariant& v);
double toDouble(const QVariant& v);
QString toString(const QVariant& v); // numbers give their decimal text; other kinds give ""
QByteArray toData(const QVariant& v);
QDateTime toDate(const QVariant& v);
Dict toDict(const QVariant& v);
List toList(const QVariant& v);

inline bool getBool(const Dict& d, const QString& key) { return toBool(d.value(key)); }
inline qint64 getInt(const Dict& d, const QString& key) { return toInt(d.value(key)); }
inline double getDouble(const Dict& d, const QString& key) { return toDouble(d.value(key)); }
inline QString getString(const Dict& d, const QString& key) { return toString(d.value(key)); }
inline QByteArray getData(const Dict& d, const QString& key) { return toData(d.value(key)); }
inline QDateTime getDate(const Dict& d, const QString& key) { return toDate(d.value(key)); }
inline Dict getDict(const Dict& d, const QString& key) { return toDict(d.value(key)); }
inline List getList(const Dict& d, const QString& key) { return toList(d.value(key)); }

// True when the value is present and is a string or number.
bool hasScalar(const Dict& d, const QString& key);

} // namespace dict
} // namespace sv

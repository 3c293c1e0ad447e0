#pragma once

// Percent-encoding after RFC 3986: only the unreserved characters A–Z a–z 0–9 "-" "." "_" "~"
// stay as they are; every other byte of the UTF-8 text becomes "%XX" with upper-case hex
// digits (a space is "%20", never "+").

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace sv::url {

using QueryItems = QList<QPair<QString, QString>>;

// One path segment or one query key or value: "/" is encoded too.
QByteArray percentEncode(const QString& text);
// A path: each segment encoded, the "/" between them kept.
QByteArray percentEncodePath(const QString& path);
// Encodes every byte outside `unreserved` plus the bytes of `keep`.
QByteArray percentEncode(const QByteArray& bytes, const QByteArray& keep);
// Decodes "%XX" sequences; "+" is kept as it is.
QString percentDecode(const QByteArray& encoded);

// "k1=v1&k2=v2" in the given order, keys and values encoded; an item with an empty value is
// written "k=".
QByteArray buildQuery(const QueryItems& items);
// Appends the query to `url` with "?" or, when it has a query already, "&".
QString appendQuery(const QString& url, const QueryItems& items);

} // namespace sv::url

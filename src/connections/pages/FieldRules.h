#pragma once

// The rules that pages apply to what the user typed before it is stored. Pure functions.

#include <QString>

namespace sv::fieldrules {

// Every "~" in `path` replaced by "/home/" and the user name; `path` unchanged without one.
QString expandTilde(const QString& path, const QString& user);
// `path` with a "/" at its end.
QString withTrailingSlash(const QString& path);
// "http://" before a non-empty address that starts with neither "http://" nor "https://".
QString withHttpScheme(const QString& url);
// A link base typed as a bare host: "https://" before a non-empty text that has no scheme. An
// empty text stays empty (no link base at all).
QString aliasAsUrl(const QString& alias);
// Whether `text` starts with "http://" or "https://" exactly.
bool hasHttpPrefix(const QString& text);
// `text` without white space and line breaks at either end.
QString trimmed(const QString& text);
// `text` without line breaks (CR, LF) at either end; blanks stay.
QString withoutEndLineBreaks(const QString& text);
// Whether `text` parses as a JSON object (an array, a number or a string does not).
bool isJsonObject(const QString& text);

// The decimal number at the start of `text`; 0 when there is none.
qint64 leadingNumber(const QString& text);
// A kDrive drive id as the user gave it: a link copied from the web application (it starts with
// "http" or names "ksuite") becomes its first "/"-separated part with a leading number above 0
// (taken whole, "42abc" included); a link without one, and any plain id, stay as they are.
QString kDriveId(const QString& text);

} // namespace sv::fieldrules

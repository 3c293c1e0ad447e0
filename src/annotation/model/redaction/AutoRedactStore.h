#pragma once

// The stored forms of the automatic redaction's settings: the built-in categories and the user's
// own rules, each a JSON value under its data key, read and written whole. What cannot be read
// gives the defaults (every category on, no rules); before a save replaces bytes that could not be
// read, they are copied once under the key with "_unreadable" appended, so a bad value is never
// lost without a trace.

#include "annotation/model/AutoRedactSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace sv {

class UserDefaults;

namespace autoredact {

// The suffix of the key that keeps a stored value that could not be read.
inline const QString unreadableSuffix = QStringLiteral("_unreadable");

// JSON forms. Options: the six Boolean members (absent or null reads true; any other kind makes
// the whole value unreadable). Rules: an array of objects with "id", "title", "pattern" and
// "isEnabled", all required; extra members are ignored; ids are written in upper case.
std::optional<AutoRedactMatchOptions> matchOptionsFromJson(const QByteArray& json);
QByteArray matchOptionsToJson(const AutoRedactMatchOptions& options);
std::optional<QList<AutoRedactCustomRule>> customRulesFromJson(const QByteArray& json);
QByteArray customRulesToJson(const QList<AutoRedactCustomRule>& rules);

AutoRedactMatchOptions loadMatchOptions(const UserDefaults& defaults);
void saveMatchOptions(UserDefaults& defaults, const AutoRedactMatchOptions& options);
QList<AutoRedactCustomRule> loadCustomRules(const UserDefaults& defaults);
void saveCustomRules(UserDefaults& defaults, const QList<AutoRedactCustomRule>& rules);

// The pattern as every compilation sees it: white space and line breaks trimmed at both ends.
QString trimmedPattern(const QString& pattern);
// Whether the trimmed pattern is not empty and compiles (ICU, no flags).
bool isValidPattern(const QString& pattern);

} // namespace autoredact
} // namespace sv

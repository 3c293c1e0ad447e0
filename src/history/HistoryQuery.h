#pragma once

// The list-style history window's structured queries, in their text form:
//
//   rule       := attribute operator value
//   expression := rule | NOT expression | ( expression ) | expression AND expression
//                 | expression OR expression            (NOT binds first, then AND, then OR)
//
// over the attributes originalFilename and directUrl (text: == != CONTAINS BEGINSWITH ENDSWITH),
// date (== != < <= > >=, a value such as "2030-01-01" or "2030-01-01 12:30" in UTC, or seconds
// since 1970) and isScreenshot and isDirectory (== !=, 1 0 YES NO TRUE FALSE). Text values are
// written in double or single quotes with backslash escapes. A query compiles to a
// HistoryPredicate whose values are all bound, and prints back in one canonical form, so two
// spellings of the same query compare equal. Keywords are case-insensitive.

#include "platform/Error.h"
#include "store/HistoryPredicate.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace sv {

struct HistoryQueryAttribute {
    enum class Kind { Text, Date, Flag };
    QString keyPath;
    Kind kind;
    // The operators offered for it, in the editor's order (their text form).
    QStringList operators;
};

// The editor's attributes, in its order.
const std::vector<HistoryQueryAttribute>& historyQueryAttributes();
const HistoryQueryAttribute* historyQueryAttribute(const QString& keyPath);

struct HistoryQueryNode {
    enum class Kind { Rule, Not, And, Or } kind = Kind::Rule;
    // A rule.
    QString keyPath;
    QString op;
    QVariant value;    // QString, double (date, seconds since 1970) or int (flag)
    QString valueText; // the value as the canonical form prints it
    // Not: one child; And, Or: two or more.
    std::vector<std::shared_ptr<HistoryQueryNode>> children;
};
using HistoryQueryNodePtr = std::shared_ptr<HistoryQueryNode>;

struct HistoryQuery {
    HistoryQueryNodePtr root;
    QString text;               // canonical
    HistoryPredicate predicate; // bound values only
};

// Reads and checks a query; the error's message says what is wrong, in the user's words.
Result<HistoryQuery> compileHistoryQuery(const QString& text);
// The canonical text of a query tree.
QString historyQueryText(const HistoryQueryNode& node);
// The query the editor starts with: originalFilename CONTAINS "" (it stands for no query).
QString defaultHistoryQueryText();
// True for the untouched default, in any spelling.
bool isDefaultHistoryQuery(const QString& text);
// A text value in the form the query reads back.
QString quotedHistoryQueryValue(const QString& value);

} // namespace sv

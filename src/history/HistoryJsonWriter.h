#pragma once

// The history export's JSON, byte for byte in the layout other installations write: an array of
// objects on lines of their own, two spaces per level, `"name" : value`, every "/" written as
// "\/", other escapes as JSON requires, characters outside ASCII as raw UTF-8, no newline at the
// end. Members in the order date, url, name; null for an absent or empty value.

#include <QByteArray>
#include <QList>
#include <QString>

namespace sv {

struct HistoryExportRecord {
    QString date; // already formatted
    QString url;
    QString name;
};

QByteArray historyExportJson(const QList<HistoryExportRecord>& records);

} // namespace sv

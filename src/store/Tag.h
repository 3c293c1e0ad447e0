#pragma once

// A tag of the history. Its rules and uploads refer to it by `identifier`; the store answers
// the inverse relationships (HistoryStore::rulesForTag, uploadsForTag).

#include <QString>

namespace sv {

struct Tag {
    QString identifier; // 16 random letters and digits
    QString name;
    QString color;

    qint64 rowId = 0;

    bool operator==(const Tag&) const = default;
};

} // namespace sv

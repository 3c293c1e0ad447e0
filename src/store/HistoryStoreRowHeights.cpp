// What a long list of the history needs to know of every row before it reads any: which uploads
// have a tag (their rows are taller), from the links alone; and whether its keys could have
// changed since they were read.
#include "store/HistoryStore.h"
#include "store/SqliteStatement.h"

#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace sv {
namespace {

// The keys of the uploads with a link, ascending, then those handed out as they are in memory.
std::optional<std::vector<qint64>> linkedKeys(SqliteStatement& query,
                                              std::vector<qint64> withTags,
                                              std::vector<qint64> withoutTags) {
    std::vector<qint64> keys;
    while (query.step())
        keys.push_back(query.integer(0));
    const bool failed = query.failed();
    query.reset();
    if (failed)
        return std::nullopt;
    // The link table's key leads with the upload, so the read comes in that order already.
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::sort(keys.begin(), keys.end());
    if (withTags.empty() && withoutTags.empty())
        return keys;
    std::sort(withTags.begin(), withTags.end());
    std::sort(withoutTags.begin(), withoutTags.end());
    std::vector<qint64> kept;
    kept.reserve(keys.size());
    std::set_difference(keys.begin(), keys.end(), withoutTags.begin(), withoutTags.end(),
                        std::back_inserter(kept));
    std::vector<qint64> all;
    all.reserve(kept.size() + withTags.size());
    std::set_union(kept.begin(), kept.end(), withTags.begin(), withTags.end(), std::back_inserter(all));
    return all;
}

} // namespace

std::optional<QSet<qint64>> HistoryStore::taggedKeys() {
    assertMainThread();
    if (!m_db)
        return std::nullopt;
    std::vector<qint64> withTags, withoutTags;
    for (auto it = m_uploads.loaded.cbegin(); it != m_uploads.loaded.cend(); ++it)
        (it->object->tags.isEmpty() ? withoutTags : withTags).push_back(it.key());
    const auto keys = linkedKeys(cachedStatement("SELECT DISTINCT upload FROM UploadTag"),
                                 std::move(withTags), std::move(withoutTags));
    if (!keys)
        return std::nullopt;
    return QSet<qint64>(keys->begin(), keys->end());
}

std::optional<QBitArray> HistoryStore::taggedRows(const QList<qint64>& rows) {
    assertMainThread();
    if (!m_db)
        return std::nullopt;
    // A record handed out counts as it is in memory, saved or not.
    std::vector<qint64> withTags, withoutTags;
    for (auto it = m_uploads.loaded.cbegin(); it != m_uploads.loaded.cend(); ++it)
        (it->object->tags.isEmpty() ? withoutTags : withTags).push_back(it.key());
    const auto keys = linkedKeys(cachedStatement("SELECT DISTINCT upload FROM UploadTag"),
                                 std::move(withTags), std::move(withoutTags));
    if (!keys)
        return std::nullopt;
    QBitArray tall(rows.size());
    if (keys->empty())
        return tall;
    const qint64 low = keys->front();
    const qint64 span = keys->back() - low;
    // Keys are mostly dense: a bit per key of the range, unless the range is far wider than
    // the links; then a search of the sorted keys per row.
    if (span < qint64(keys->size()) * 64 + 4096) {
        QBitArray byKey(qsizetype(span) + 1);
        for (const qint64 key : *keys)
            byKey.setBit(qsizetype(key - low));
        for (qsizetype row = 0; row < rows.size(); ++row) {
            const qint64 at = rows.at(row) - low;
            if (at >= 0 && at <= span && byKey.testBit(qsizetype(at)))
                tall.setBit(row);
        }
    } else {
        for (qsizetype row = 0; row < rows.size(); ++row)
            if (std::binary_search(keys->begin(), keys->end(), rows.at(row)))
                tall.setBit(row);
    }
    return tall;
}

HistoryStore::ChangeStamp HistoryStore::changeStamp() {
    assertMainThread();
    ChangeStamp stamp;
    stamp.opened = m_opened;
    stamp.deletions = m_deletions;
    if (!m_db)
        return stamp;
    // Every row this connection wrote (rolled back or not), and SQLite's count of the commits
    // other connections made to the file since this one opened it.
    stamp.written = sqlite3_total_changes64(m_db);
    SqliteStatement& version = cachedStatement("PRAGMA data_version");
    if (version.step() && !version.failed()) {
        stamp.fileVersion = version.integer(0);
        stamp.known = true;
    }
    version.reset();
    return stamp;
}

} // namespace sv

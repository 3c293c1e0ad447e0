// What a long list of the history needs to know of every row before it reads any: which uploads
// have a tag (their rows are taller), from the links alone; and whether its keys could have
// changed since they were read.
#include "platform/Dispatch.h"
#include "store/HistoryStore.h"
#include "store/SqliteStatement.h"

#include <QFileInfo>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace sv {

namespace {

const char* const kLinkedKeys = "SELECT DISTINCT upload FROM UploadTag";

// The keys of the uploads with a link, ascending (the link table's key leads with the upload, so
// the read comes in that order already).
std::optional<std::vector<qint64>> readLinked(SqliteStatement& query) {
    std::vector<qint64> keys;
    while (query.step())
        keys.push_back(query.integer(0));
    const bool failed = query.failed();
    query.reset();
    if (failed)
        return std::nullopt;
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

struct HistoryStore::LinksRead {
    ChangeStamp stamp; // the file as it was when the read was started
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::optional<std::vector<qint64>> linked;
};

std::optional<QSet<qint64>> HistoryStore::taggedKeys() {
    assertMainThread();
    if (!m_db)
        return std::nullopt;
    std::optional<std::vector<qint64>> linked = readLinked(cachedStatement(kLinkedKeys));
    if (!linked)
        return std::nullopt;
    QSet<qint64> keys(linked->begin(), linked->end());
    // A record handed out counts as it is in memory, saved or not.
    for (auto it = m_uploads.loaded.cbegin(); it != m_uploads.loaded.cend(); ++it) {
        if (it->object->tags.isEmpty())
            keys.remove(it.key());
        else
            keys.insert(it.key());
    }
    return keys;
}

std::optional<QBitArray> HistoryStore::taggedRows(const QList<qint64>& keys) {
    assertMainThread();
    if (!m_db)
        return std::nullopt;
    std::optional<std::vector<qint64>> linked = readLinked(cachedStatement(kLinkedKeys));
    if (!linked)
        return std::nullopt;
    return rowsOfLinked(std::move(*linked), keys);
}

std::shared_ptr<HistoryStore::LinksRead> HistoryStore::startTaggedRows() {
    assertMainThread();
    if (!m_db)
        return nullptr;
    auto read = std::make_shared<LinksRead>();
    // Before the read begins: a commit in between makes the finish read again.
    read->stamp = changeStamp();
    if (!m_linkReads)
        m_linkReads = std::make_unique<dispatch::SerialQueue>(QStringLiteral("History links"));
    const QByteArray file = readerName();
    m_linkReads->async([file, read] {
        Error error;
        std::optional<std::vector<qint64>> linked;
        if (sqlite3* db = openReader(file, error)) {
            {
                SqliteStatement query(db, kLinkedKeys);
                linked = readLinked(query);
            }
            sqlite3_close_v2(db);
        }
        const std::lock_guard<std::mutex> hold(read->lock);
        read->linked = std::move(linked);
        read->done = true;
        read->finished.notify_all();
    });
    return read;
}

std::optional<QBitArray> HistoryStore::finishTaggedRows(const std::shared_ptr<LinksRead>& read,
                                                        const QList<qint64>& keys) {
    assertMainThread();
    if (!read || !m_db)
        return std::nullopt;
    std::optional<std::vector<qint64>> linked;
    {
        std::unique_lock<std::mutex> hold(read->lock);
        read->finished.wait(hold, [&] { return read->done; });
        linked = read->linked;
    }
    if (!linked || !(read->stamp == changeStamp()))
        return std::nullopt;
    return rowsOfLinked(std::move(*linked), keys);
}

std::optional<QBitArray> HistoryStore::rowsOfLinked(std::vector<qint64> linked,
                                                    const QList<qint64>& rows) {
    // A record handed out counts as it is in memory, saved or not.
    std::vector<qint64> withTags, withoutTags;
    for (auto it = m_uploads.loaded.cbegin(); it != m_uploads.loaded.cend(); ++it)
        (it->object->tags.isEmpty() ? withoutTags : withTags).push_back(it.key());
    if (!withTags.empty() || !withoutTags.empty()) {
        std::sort(withTags.begin(), withTags.end());
        std::sort(withoutTags.begin(), withoutTags.end());
        std::vector<qint64> kept;
        kept.reserve(linked.size());
        std::set_difference(linked.begin(), linked.end(), withoutTags.begin(), withoutTags.end(),
                            std::back_inserter(kept));
        linked.clear();
        std::set_union(kept.begin(), kept.end(), withTags.begin(), withTags.end(),
                       std::back_inserter(linked));
    }
    QBitArray tall(rows.size());
    if (linked.empty())
        return tall;
    const qint64 low = linked.front();
    const qint64 span = linked.back() - low;
    // Keys are mostly dense: a bit per key of the range, unless the range is far wider than
    // the links; then a search of the sorted keys per row.
    if (span < qint64(linked.size()) * 64 + 4096) {
        QBitArray byKey(qsizetype(span) + 1);
        for (const qint64 key : linked)
            byKey.setBit(qsizetype(key - low));
        for (qsizetype row = 0; row < rows.size(); ++row) {
            const qint64 at = rows.at(row) - low;
            if (at >= 0 && at <= span && byKey.testBit(qsizetype(at)))
                tall.setBit(row);
        }
    } else {
        for (qsizetype row = 0; row < rows.size(); ++row)
            if (std::binary_search(linked.begin(), linked.end(), rows.at(row)))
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

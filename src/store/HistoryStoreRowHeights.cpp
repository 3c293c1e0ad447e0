// What a long list of the history needs to know of every row before it reads any: which uploads
// have a tag (their rows are taller), from the links alone.
#include "store/HistoryStore.h"
#include "store/SqliteStatement.h"

namespace sv {

std::optional<QSet<qint64>> HistoryStore::taggedKeys() {
    assertMainThread();
    if (!m_db)
        return std::nullopt;
    // The link table's key leads with the upload, so this reads that index alone, in order.
    SqliteStatement& query = cachedStatement("SELECT DISTINCT upload FROM UploadTag");
    QSet<qint64> keys;
    while (query.step())
        keys.insert(query.integer(0));
    const bool failed = query.failed();
    query.reset();
    if (failed)
        return std::nullopt;
    // A record handed out counts as it is in memory, saved or not.
    for (auto it = m_uploads.loaded.cbegin(); it != m_uploads.loaded.cend(); ++it) {
        if (it->object->tags.isEmpty())
            keys.remove(it.key());
        else
            keys.insert(it.key());
    }
    return keys;
}

} // namespace sv

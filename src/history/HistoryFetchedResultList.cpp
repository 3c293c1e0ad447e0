#include "history/HistoryFetchedResultList.h"

#include "platform/Log.h"

namespace sv {

HistoryFetchedResultList::HistoryFetchedResultList(HistoryStore& store,
                                                   const std::optional<HistoryPredicate>& predicate,
                                                   HistoryFetchRequest request)
    : m_store(store)
    , m_request(std::move(request)) {
    m_request.predicate = predicate.value_or(HistoryPredicate());
    m_observer = m_store.addSaveObserver([this] { storeSaved(); });
    performFetch();
}

HistoryFetchedResultList::~HistoryFetchedResultList() {
    m_store.removeSaveObserver(m_observer);
}

void HistoryFetchedResultList::performFetch() {
    ++m_fetches;
    Error error;
    std::optional<QList<qint64>> keys = m_store.fetchKeys(m_request, &error);
    if (!keys) {
        SV_LOG_ERROR(QStringLiteral("History: Failed to load results (%1)").arg(error.toString()));
        return;
    }
    m_keys = std::move(*keys);
    m_pages.clear();
}

void HistoryFetchedResultList::storeSaved() {
    if (willChange)
        willChange();
    performFetch();
    if (didChange)
        didChange();
}

void HistoryFetchedResultList::setFetchPredicate(const std::optional<HistoryPredicate>& predicate) {
    m_request.predicate = predicate.value_or(HistoryPredicate());
    performFetch();
}

void HistoryFetchedResultList::setSortDescriptors(HistorySort sort) {
    m_request.sort = sort;
    performFetch();
}

HistoryStore::UploadPtr HistoryFetchedResultList::at(qsizetype row) {
    if (row < 0 || row >= m_keys.size())
        return nullptr;
    const qsizetype page = row / kPageSize;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        const QList<qint64> keys = m_keys.mid(page * kPageSize, kPageSize);
        QList<HistoryStore::UploadPtr> rows = m_store.uploadsWithKeys(keys);
        // A row deleted meanwhile leaves a gap rather than shifting its neighbours.
        if (rows.size() != keys.size()) {
            QHash<qint64, HistoryStore::UploadPtr> byKey;
            for (const auto& u : std::as_const(rows))
                byKey.insert(u->rowId, u);
            rows.clear();
            for (const qint64 key : keys)
                rows.append(byKey.value(key));
        }
        it = m_pages.insert(page, rows);
    }
    return it->value(row % kPageSize);
}

QList<HistoryStore::UploadPtr> HistoryFetchedResultList::fetchedResults() {
    // The whole list in one read; page by page only when that fails.
    if (auto rows = m_store.execute(m_request))
        return *rows;
    QList<HistoryStore::UploadPtr> all;
    all.reserve(m_keys.size());
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        if (HistoryStore::UploadPtr u = at(i))
            all.append(std::move(u));
    return all;
}

QList<HistoryStore::UploadSummary> HistoryFetchedResultList::summaries() {
    Error error;
    auto summaries = m_store.fetchSummaries(m_request, &error);
    if (!summaries) {
        SV_LOG_ERROR(QStringLiteral("History: Failed to load results (%1)").arg(error.toString()));
        return {};
    }
    return *summaries;
}

} // namespace sv

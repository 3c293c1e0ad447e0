#include "history/HistoryFetchedResultList.h"

#include "platform/Log.h"

#include <algorithm>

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
    dropPages();
}

void HistoryFetchedResultList::performFetch() {
    ++m_fetches;
    // Before the read: a commit in between makes the next comparison fetch again.
    const HistoryStore::ChangeStamp stamp = m_store.changeStamp();
    m_fetchedAt = {};
    Error error;
    std::optional<QList<qint64>> keys = m_store.fetchKeys(m_request, &error);
    if (!keys) {
        SV_LOG_ERROR(QStringLiteral("History: Failed to load results (%1)").arg(error.toString()));
        return;
    }
    dropPages();
    m_keys = std::move(*keys);
    m_fetchedAt = stamp;
}

void HistoryFetchedResultList::dropPages() {
    QList<qint64> held;
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        for (const auto& u : it.value())
            if (u)
                held.append(u->rowId);
    m_pages.clear();
    m_recent.clear();
    m_store.forgetUnchanged(held);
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

bool HistoryFetchedResultList::refreshFetchPredicate(const std::optional<HistoryPredicate>& predicate) {
    const HistoryPredicate wanted = predicate.value_or(HistoryPredicate());
    if (wanted == m_request.predicate && m_fetchedAt == m_store.changeStamp())
        return false;
    setFetchPredicate(wanted);
    return true;
}

void HistoryFetchedResultList::setSortDescriptors(HistorySort sort) {
    m_request.sort = sort;
    performFetch();
}

HistoryStore::UploadPtr HistoryFetchedResultList::at(qsizetype row) {
    if (row < 0 || row >= m_keys.size())
        return nullptr;
    return page(row / kPageSize).value(row % kPageSize);
}

void HistoryFetchedResultList::prefetch(qsizetype first, qsizetype last) {
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, m_keys.size() - 1);
    if (first > last)
        return;
    // Never more than the cache keeps, or the pages just read would push each other out.
    const qsizetype lastPage = std::min(last / kPageSize, first / kPageSize + kKeptPages - 1);
    for (qsizetype p = first / kPageSize; p <= lastPage; ++p)
        (void)page(p);
}

QList<HistoryStore::UploadPtr>& HistoryFetchedResultList::page(qsizetype page) {
    auto it = m_pages.find(page);
    if (it != m_pages.end()) {
        if (m_recent.constLast() != page) {
            m_recent.removeOne(page);
            m_recent.append(page);
        }
        return *it;
    }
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
    // The page read longest ago makes room; its records stay with whoever still holds them.
    while (m_recent.size() >= kKeptPages) {
        const qsizetype oldest = m_recent.takeFirst();
        QList<qint64> held;
        {
            const QList<HistoryStore::UploadPtr> dropped = m_pages.take(oldest);
            for (const auto& u : dropped)
                if (u)
                    held.append(u->rowId);
        }
        m_store.forgetUnchanged(held);
    }
    m_recent.append(page);
    return *m_pages.insert(page, std::move(rows));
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

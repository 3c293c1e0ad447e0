#pragma once

// A live list over one query of the history: the ordered keys of the matching uploads and a
// cache of loaded pages of rows, so that a long history costs one key query and only the rows
// that are read. The cache keeps the pages read last (a few viewports of a scroll); a page let
// go also lets the store forget its records that nobody else holds and that are unchanged, so a
// scroll through the whole history holds a bounded number of records. Setting the predicate or the sort refetches at once, also when unchanged.
// The store announces its saves; the list then refetches and runs its change callbacks.
// Main thread only, like the store.

#include "store/HistoryStore.h"

#include <QHash>
#include <functional>
#include <optional>

namespace sv {

class HistoryFetchedResultList {
public:
    using Callback = std::function<void()>;

    HistoryFetchedResultList(HistoryStore& store, const std::optional<HistoryPredicate>& predicate,
                             HistoryFetchRequest request);
    ~HistoryFetchedResultList();
    HistoryFetchedResultList(const HistoryFetchedResultList&) = delete;
    HistoryFetchedResultList& operator=(const HistoryFetchedResultList&) = delete;

    // Every matching upload in the request's order (loads the pages not yet loaded).
    QList<HistoryStore::UploadPtr> fetchedResults();
    qsizetype count() const { return m_keys.size(); }
    const QList<qint64>& keys() const { return m_keys; }
    // The upload at a position, from the page cache (null outside the list).
    HistoryStore::UploadPtr at(qsizetype row);
    // Loads the pages holding rows first to last (clamped to the list) that are not loaded yet,
    // so that reading them later costs no query.
    void prefetch(qsizetype first, qsizetype last);
    // How many pages of rows are loaded now, and the most kept (tests).
    qsizetype loadedPages() const { return m_pages.size(); }
    static constexpr qsizetype kKeptPages = 8;
    static constexpr qsizetype kPageSize = 100;
    // The file types, devices and dates of every matching upload, without loading rows.
    QList<HistoryStore::UploadSummary> summaries();

    const HistoryFetchRequest& request() const { return m_request; }
    HistoryPredicate fetchPredicate() const { return m_request.predicate; }
    void setFetchPredicate(const std::optional<HistoryPredicate>& predicate);
    // As setFetchPredicate, except that the keys read last stay when they were read for this
    // predicate and the store's history has not changed since (a read would give them again).
    // Answers whether it fetched.
    bool refreshFetchPredicate(const std::optional<HistoryPredicate>& predicate);
    // None stands for no sort order.
    HistorySort sortDescriptors() const { return m_request.sort; }
    void setSortDescriptors(HistorySort sort);

    Callback willChange;
    Callback didChange;

    // Runs the query again; a failure logs "History: Failed to load results" and leaves the list
    // as it was.
    void performFetch();
    // How many fetches ran (tests).
    int fetchCount() const { return m_fetches; }

private:
    void storeSaved();
    QList<HistoryStore::UploadPtr>& page(qsizetype page);
    // Drops every loaded page, and lets the store forget what they held.
    void dropPages();

    HistoryStore& m_store;
    HistoryFetchRequest m_request;
    QList<qint64> m_keys;
    QHash<qsizetype, QList<HistoryStore::UploadPtr>> m_pages;
    QList<qsizetype> m_recent; // the loaded pages, the one read last at the end
    quint64 m_observer = 0;
    int m_fetches = 0;
    HistoryStore::ChangeStamp m_fetchedAt; // taken before the last read that succeeded
};

} // namespace sv

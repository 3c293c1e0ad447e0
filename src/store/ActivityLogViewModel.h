#pragma once

// The state of the activity-log window: the events to show (newest first) and the search text
// that filters them by message and link, case-insensitively. Used on the main thread; a widget
// binds to it through the change callback.

#include "platform/NotificationCenter.h"
#include "store/ActivityLogEvent.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class ActivityLog;

class ActivityLogViewModel {
public:
    explicit ActivityLogViewModel(ActivityLog& log);
    ActivityLogViewModel(); // over the shared log
    ~ActivityLogViewModel();
    ActivityLogViewModel(const ActivityLogViewModel&) = delete;
    ActivityLogViewModel& operator=(const ActivityLogViewModel&) = delete;

    ActivityLog& log() const { return m_log; }
    const QList<ActivityLogEvent>& events() const { return m_events; }
    const QString& searchText() const { return m_searchText; }
    // Clearing the search reloads at once; a new search term applies at the next reload.
    void setSearchText(const QString& text);

    // Called whenever `events` changes.
    void setEventsChangedHandler(std::function<void()> handler);

    // Reloads on "reloadHistory" and "uploadEndDone", and once now; after such a notification
    // again once the log has written what was recorded before it.
    void startObserving();
    // Stops observing and empties the list.
    void stopObserving();
    // The events again, at once; but when another process wrote the file since the log last read
    // it, decoded off the main thread, the list showing what it did until then.
    void reload(const std::optional<Notification>& notification = std::nullopt);
    // A reload is decoding the file (tests, benchmarks).
    bool isLoading() const { return m_loading; }
    // Empties the list; the file is not touched.
    void clear();

private:
    void setEvents(QList<ActivityLogEvent> events);

    ActivityLog& m_log;
    QList<ActivityLogEvent> m_events;
    QString m_searchText;
    std::function<void()> m_eventsChanged;
    // Cleared from notification handlers that may outlive this object on other threads.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Decodes under way off the main thread; the destructor waits for them, since they read
    // the log this object was given.
    struct Decodes;
    std::shared_ptr<Decodes> m_decodes;
    quint64 m_reloads = 0;
    bool m_loading = false;
    std::unique_ptr<ScopedObserver> m_reloadHistory;
    std::unique_ptr<ScopedObserver> m_uploadEndDone;
};

} // namespace sv

#include "store/ActivityLogViewModel.h"

#include "platform/Dispatch.h"
#include "platform/NotificationNames.h"
#include "store/ActivityLog.h"

#include <algorithm>

namespace sv {

ActivityLogViewModel::ActivityLogViewModel(ActivityLog& log)
    : m_log(log) {}

ActivityLogViewModel::ActivityLogViewModel()
    : ActivityLogViewModel(ActivityLog::sharedInstance()) {}

ActivityLogViewModel::~ActivityLogViewModel() {
    *m_alive = false;
}

void ActivityLogViewModel::setSearchText(const QString& text) {
    if (text == m_searchText)
        return;
    m_searchText = text;
    if (text.isEmpty())
        reload();
}

void ActivityLogViewModel::setEventsChangedHandler(std::function<void()> handler) {
    m_eventsChanged = std::move(handler);
}

void ActivityLogViewModel::startObserving() {
    // Notifications arrive on the posting thread; the list belongs to the main thread.
    const auto observer = [this, alive = m_alive, log = &m_log](const Notification& note) {
        dispatch::mainOrNow([this, alive, note] {
            if (*alive)
                reload(note);
        });
        // The event of what just ended is written in the background, without keeping anyone
        // waiting: the list shows it again once it is on disk, if it is still shown.
        log->whenWritten([this, alive] {
            dispatch::main([this, alive] {
                if (*alive && m_uploadEndDone)
                    reload();
            });
        });
    };
    m_reloadHistory = std::make_unique<ScopedObserver>(notes::reloadHistory, observer);
    m_uploadEndDone = std::make_unique<ScopedObserver>(notes::uploadEndDone, observer);
    reload();
}

void ActivityLogViewModel::stopObserving() {
    m_reloadHistory.reset();
    m_uploadEndDone.reset();
    clear();
}

void ActivityLogViewModel::reload(const std::optional<Notification>& /*notification*/) {
    QList<ActivityLogEvent> all = m_log.getCurrentEventsFromPlist();
    std::reverse(all.begin(), all.end());
    if (m_searchText.isEmpty()) {
        setEvents(std::move(all));
        return;
    }
    QList<ActivityLogEvent> kept;
    for (ActivityLogEvent& event : all) {
        if (event.message().contains(m_searchText, Qt::CaseInsensitive) ||
            (event.uploadUrl() && event.uploadUrl()->contains(m_searchText, Qt::CaseInsensitive)))
            kept.append(std::move(event));
    }
    setEvents(std::move(kept));
}

void ActivityLogViewModel::clear() {
    setEvents({});
}

void ActivityLogViewModel::setEvents(QList<ActivityLogEvent> events) {
    m_events = std::move(events);
    if (m_eventsChanged)
        m_eventsChanged();
}

} // namespace sv

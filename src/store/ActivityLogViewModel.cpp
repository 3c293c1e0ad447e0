#include "store/ActivityLogViewModel.h"

#include "platform/Dispatch.h"
#include "platform/NotificationNames.h"
#include "store/ActivityLog.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace sv {

struct ActivityLogViewModel::Decodes {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

namespace {

// Newest first, those whose message or link holds the search text (all for an empty one).
QList<ActivityLogEvent> shown(QList<ActivityLogEvent> all, const QString& search) {
    std::reverse(all.begin(), all.end());
    if (search.isEmpty())
        return all;
    QList<ActivityLogEvent> kept;
    for (ActivityLogEvent& event : all) {
        if (event.message().contains(search, Qt::CaseInsensitive) ||
            (event.uploadUrl() && event.uploadUrl()->contains(search, Qt::CaseInsensitive)))
            kept.append(std::move(event));
    }
    return kept;
}

} // namespace

ActivityLogViewModel::ActivityLogViewModel(ActivityLog& log)
    : m_log(log)
    , m_decodes(std::make_shared<Decodes>()) {}

ActivityLogViewModel::ActivityLogViewModel()
    : ActivityLogViewModel(ActivityLog::sharedInstance()) {}

ActivityLogViewModel::~ActivityLogViewModel() {
    *m_alive = false;
    std::unique_lock lock(m_decodes->mutex);
    m_decodes->done.wait(lock, [this] { return m_decodes->running == 0; });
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
    const quint64 run = ++m_reloads;
    // The events the log keeps of the file as it is (it read them, or wrote them itself), or a
    // first read: at once.
    if (!m_loading && !m_log.keptEventsAreOutdated()) {
        m_loading = false;
        setEvents(shown(m_log.getCurrentEventsFromPlist(), m_searchText));
        return;
    }
    // Another process wrote the file: every event is decoded again, which takes seconds for a
    // long log, so not here. The newest reload asked for is the one shown.
    m_loading = true;
    {
        std::lock_guard lock(m_decodes->mutex);
        ++m_decodes->running;
    }
    dispatch::global(dispatch::QoS::Default, [this, alive = m_alive, decodes = m_decodes,
                                              log = &m_log, search = m_searchText, run] {
        QList<ActivityLogEvent> events = shown(log->getCurrentEventsFromPlist(), search);
        dispatch::main([this, alive, run, events = std::move(events)]() mutable {
            if (!*alive || run != m_reloads)
                return;
            m_loading = false;
            setEvents(std::move(events));
        });
        std::lock_guard lock(decodes->mutex);
        --decodes->running;
        decodes->done.notify_all();
    });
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

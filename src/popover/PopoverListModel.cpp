#include "popover/PopoverListModel.h"

#include "platform/Dispatch.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "popover/PopoverTexts.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace sv {

namespace {

const QString kUserGuideKey = QStringLiteral("userGuideUrl");
const QString kUserGuideDefault = QStringLiteral("https://skyvessel.app/help/");

bool onMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

QString lastPathComponent(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

PopoverSources PopoverSources::standard() {
    PopoverSources s;
    s.history = [] {
        QList<Upload> out;
        HistoryStore& store = VXCoreDataService::historyStore();
        if (!store.isOpen())
            return out;
        if (const HistoryStore::Uploads fetched = store.uploadHistoryForPopup())
            for (const auto& upload : *fetched)
                out << *upload;
        return out;
    };
    s.uploadInProgress = [] { return Dict(); };
    s.queue = [] { return UserDefaults::standard().arrayForKey(QStringLiteral("queue")); };
    s.aborted = [] { return UserDefaults::standard().arrayForKey(QStringLiteral("aborted")); };
    s.condensed = [] {
        return UserDefaults::standard().boolForKey(QStringLiteral("popupHistoryCondensed"));
    };
    s.connectionCount = [] {
        return qint64(VXCoreDataService::sharedInstance().getConnections().size());
    };
    s.offersOlderImport = [] { return false; };
    s.now = [] { return QDateTime::currentDateTimeUtc(); };
    return s;
}

PopoverListModel::PopoverListModel(PopoverSources sources, PopoverHooks hooks,
                                   RecentUploadRowServices rowServices, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_hooks(std::move(hooks))
    , m_footerModel([this] {
        if (m_hooks.openHistoryWindow)
            m_hooks.openHistoryWindow();
    })
    , m_rowServices(std::move(rowServices))
    , m_progressRelay([self = QPointer<PopoverListModel>(this)](double fraction) {
        if (self)
            self->progress(fraction);
    }) {
    m_imageTimer.setSingleShot(true);
    m_imageTimer.setInterval(kTickMs);
    connect(&m_imageTimer, &QTimer::timeout, this, [this] {
        if (m_tickVisible) {
            m_tickVisible = false;
            Q_EMIT statusChanged();
        }
    });
    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(kSyncDelayMs);
    connect(&m_syncTimer, &QTimer::timeout, this, [this] {
        if (m_hooks.synchronize)
            m_hooks.synchronize();
    });

    observe(
        notes::popoverWillBeShown,
        [](PopoverListModel& m, const Notification&) { m.popoverWillBeShown(); }, true);
    // A rebuild asked elsewhere than on the main thread becomes a plain one there (refresh).
    observe(
        notes::reloadPopover,
        [](PopoverListModel& m, const Notification& note) {
            m.refresh(note.userInfo.contains(QStringLiteral("scrollToBottom")));
        },
        false);
    observe(
        notes::syncDone, [](PopoverListModel& m, const Notification&) { m.refresh(); }, false);
    observe(
        notes::uploadEndDone, [](PopoverListModel& m, const Notification&) { m.uploadEnded(); },
        true);
    // Stored on the poster's thread; the ring moves on the main thread.
    observe(
        notes::setUploadPercentage,
        [](PopoverListModel& m, const Notification& note) {
            const double percent = dict::getDouble(note.userInfo, QStringLiteral("percentage"));
            const double fraction = std::isfinite(percent) ? percent / 100.0 : 0.0;
            m.m_uploadPercentage = fraction;
            m.m_progressRelay.post(fraction);
        },
        false);
    observe(
        notes::resetUploadPercentage,
        [](PopoverListModel& m, const Notification&) { m.m_uploadPercentage = 0; }, false);
    observe(
        notes::setStatus,
        [](PopoverListModel& m, const Notification& note) {
            const auto animated = note.userInfo.find(QStringLiteral("animated"));
            // Only an explicit NO sets the text without the fade.
            const bool fade = animated == note.userInfo.end() || dict::toBool(*animated);
            m.setStatus(dict::getString(note.userInfo, QStringLiteral("text")), fade);
        },
        true);
    observe(
        notes::updateQueue, [](PopoverListModel& m, const Notification&) { m.updateQueue(); },
        true);
    observe(
        notes::popupUpdateRecording,
        [](PopoverListModel& m, const Notification& note) {
            m.setRecording(dict::getString(note.userInfo, QStringLiteral("text")), true);
        },
        true);
    observe(
        notes::popupHideRecording,
        [](PopoverListModel& m, const Notification&) { m.setRecording({}, false); }, true);
    observe(
        notes::openSettingsWindow,
        [](PopoverListModel& m, const Notification&) {
            NotificationCenter::defaultCenter().post(notes::closePopover);
            if (m.m_hooks.openSettingsWindow)
                m.m_hooks.openSettingsWindow();
        },
        true);
}

PopoverListModel::~PopoverListModel() {
    *m_alive = false;
    m_observers.clear();
}

void PopoverListModel::observe(const QString& name,
                               std::function<void(PopoverListModel&, const Notification&)> handler,
                               bool onMain) {
    QPointer<PopoverListModel> self(this);
    auto alive = m_alive;
    m_observers.push_back(std::make_unique<ScopedObserver>(
        name, [self, alive, handler, onMain](const Notification& note) {
            if (!*alive)
                return;
            if (!onMain) {
                if (PopoverListModel* model = self.data())
                    handler(*model, note);
                return;
            }
            dispatch::mainOrNow([self, handler, note] {
                if (self)
                    handler(*self, note);
            });
        }));
}

QString PopoverListModel::windowTitle() const {
    return popovertexts::windowTitle();
}

void PopoverListModel::setViewportHeight(int height) {
    if (m_viewportHeight == height)
        return;
    m_viewportHeight = height;
    Q_EMIT viewportHeightChanged();
}

int PopoverListModel::firstY(int views, int rowHeight) {
    return views >= 1 && views <= 4 ? (4 - views) * rowHeight + 38 : 0;
}

int PopoverListModel::scrollPosition(double oldVisibleY, int newDocumentHeight, bool queueEmpty,
                                     bool uploadRuns, bool scrollToBottom) {
    if (scrollToBottom)
        return 0;
    if (newDocumentHeight > oldVisibleY && oldVisibleY > 0 && queueEmpty && !uploadRuns)
        return int(std::lround(oldVisibleY));
    return newDocumentHeight;
}

int PopoverListModel::scrollPosition(double oldVisibleY) const {
    return scrollPosition(oldVisibleY, documentHeight(), m_lastQueueEmpty, m_lastUploadRuns, false);
}

void PopoverListModel::updateQueue() {
    const qint64 count = m_sources.queue ? m_sources.queue().size() : 0;
    if (count == m_queueCount)
        return;
    m_queueCount = count;
    Q_EMIT statusChanged();
}

void PopoverListModel::refresh(bool scrollToBottom) {
    if (!onMainThread()) {
        QPointer<PopoverListModel> self(this);
        dispatch::main([self] {
            if (self)
                self->refresh();
        });
        return;
    }
    const QList<Upload> history = m_sources.history ? m_sources.history() : QList<Upload>();
    const Dict running = m_sources.uploadInProgress ? m_sources.uploadInProgress() : Dict();
    const List queue = m_sources.queue ? m_sources.queue() : List();
    const List aborted = m_sources.aborted ? m_sources.aborted() : List();
    updateQueue();
    const bool uploadRuns = !running.isEmpty();
    m_lastQueueEmpty = queue.isEmpty();
    m_lastUploadRuns = uploadRuns;
    ++m_generation;

    std::vector<std::unique_ptr<RecentUploadRowModel>> rows;
    m_entries.clear();
    m_footer = false;
    m_contentHeight = 0;

    if (history.isEmpty() && queue.isEmpty() && aborted.isEmpty() && !uploadRuns) {
        if (m_sources.offersOlderImport && m_sources.offersOlderImport())
            m_emptyState = popoverempty::import3View;
        else if (m_sources.connectionCount && m_sources.connectionCount() > 0)
            m_emptyState = popoverempty::noUploadsView2;
        else
            m_emptyState = popoverempty::noUploadsView;
        retire();
        Q_EMIT listRebuilt();
        // The empty view replaced the document at once.
        m_retired.clear();
        return;
    }
    m_emptyState.clear();
    const bool condensed = m_sources.condensed && m_sources.condensed();
    m_rowHeight = condensed ? kCondensedRowHeight : kRowHeight;
    const QDateTime now = m_sources.now ? m_sources.now() : QDateTime::currentDateTimeUtc();

    // The stored connections are read once for all rows of this rebuild.
    RecentUploadRowServices services = m_rowServices;
    if (services.connections) {
        const Dict connections = services.connections();
        services.connections = [connections] { return connections; };
    }
    auto make = [&](RecentUploadRowInput input) {
        input.condensed = condensed;
        return std::make_unique<RecentUploadRowModel>(std::move(input), services);
    };
    for (const Upload& upload : history) {
        RecentUploadRowInput in;
        in.filenameStr = upload.originalFilename;
        in.upload = upload;
        rows.push_back(make(std::move(in)));
    }
    const qsizetype k = uploadRuns ? 1 : 0;
    if (uploadRuns) {
        RecentUploadRowInput in;
        in.filenameStr = dict::getString(running, QStringLiteral("filename"));
        in.inProgress = true;
        in.startDate = dict::getDate(running, QStringLiteral("date"));
        in.uploadPercentage = m_uploadPercentage.load() * 100.0;
        in.tmpDict = running;
        auto row = make(std::move(in));
        row->setUploadFilesize(dict::getInt(running, QStringLiteral("size")),
                               m_uploadPercentage.load());
        rows.insert(rows.begin(), std::move(row));
    }
    for (const QVariant& value : aborted) {
        const Dict entry = dict::toDict(value);
        const QString path = dict::getString(entry, QStringLiteral("path"));
        const QVariant connection = entry.value(QStringLiteral("connectionId"));
        RecentUploadRowInput in;
        in.tmpDict = Dict{{QStringLiteral("filename"), lastPathComponent(path)},
                          {QStringLiteral("originalFilename"), path},
                          {QStringLiteral("isAborted"), true},
                          {QStringLiteral("date"), now},
                          {QStringLiteral("connectionId"), connection},
                          {QStringLiteral("connection"), connection}};
        in.filenameStr = lastPathComponent(path);
        in.uploadPercentage = -1;
        in.isAborted = true;
        rows.insert(rows.begin() + k, make(std::move(in)));
    }
    for (qsizetype position = 0; position < queue.size(); ++position) {
        const QString path = dict::toString(queue.at(position));
        RecentUploadRowInput in;
        // The row's own entry is the one at its position, for "Remove from queue".
        in.tmpDict = Dict{{QStringLiteral("filename"), lastPathComponent(path)},
                          {QStringLiteral("originalFilename"), path},
                          {QStringLiteral("inQueue"), true},
                          {QStringLiteral("queueIndex"), position},
                          {QStringLiteral("date"), now}};
        in.filenameStr = lastPathComponent(path);
        in.uploadPercentage = -1;
        in.inQueue = true;
        rows.insert(rows.begin() + k, make(std::move(in)));
    }
    m_footer = history.size() >= 10;

    const int n = int(rows.size()) + (m_footer ? 1 : 0);
    m_contentHeight = n * m_rowHeight - (m_footer ? m_rowHeight - kFooterHeight : 0);
    // Bottom-up: the last view first.
    int y = firstY(n, m_rowHeight);
    std::vector<PopoverListEntry> entries(static_cast<std::size_t>(n));
    std::size_t slot = std::size_t(n);
    if (m_footer) {
        entries[--slot] = {PopoverListEntry::Footer, nullptr, QRect(0, y, kWidth, kFooterHeight)};
        y += kFooterHeight;
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        entries[--slot] = {PopoverListEntry::Row, it->get(), QRect(0, y, kWidth, m_rowHeight)};
        y += m_rowHeight;
    }
    m_entries = std::move(entries);
    retire();
    m_rows = std::move(rows);
    Q_EMIT listRebuilt();

    // The new document goes in one main-queue turn later, after the views were made.
    QPointer<PopoverListModel> self(this);
    const quint64 generation = m_generation;
    dispatch::main([self, generation, scrollToBottom] {
        if (self && self->m_generation == generation) {
            Q_EMIT self->installRequested(scrollToBottom);
            self->m_retired.clear();
        }
    });
}

void PopoverListModel::retire() {
    for (auto& row : m_rows)
        m_retired.push_back(std::move(row));
    m_rows.clear();
}

void PopoverListModel::openConnectionPreferences() {
    NotificationCenter::defaultCenter().post(notes::closePopover);
    if (m_hooks.openConnectionSettings)
        m_hooks.openConnectionSettings();
}

void PopoverListModel::openUserGuide() {
    NotificationCenter::defaultCenter().post(notes::closePopover);
    QString url = UserDefaults::standard().stringForKey(kUserGuideKey);
    if (url.isEmpty())
        url = kUserGuideDefault;
    if (m_hooks.openUrl)
        m_hooks.openUrl(url);
}

void PopoverListModel::importOlderPreferences() {
    if (m_hooks.importOlderPreferences)
        m_hooks.importOlderPreferences();
}

void PopoverListModel::stopRecording() {
    NotificationCenter::defaultCenter().post(notes::screenRecordingNotificationEnd);
}

void PopoverListModel::setStatus(const QString& text, bool animated) {
    m_statusAnimated = animated;
    if (text == m_statusText)
        return;
    m_statusText = text;
    Q_EMIT statusTextChanged();
}

void PopoverListModel::progress(double fraction) {
    bool changed = false;
    if (!m_ringVisible) {
        m_ringVisible = true;
        changed = true;
    }
    if (m_tickVisible) {
        m_tickVisible = false;
        changed = true;
    }
    if (changed)
        Q_EMIT statusChanged();
    m_ringProgress = std::clamp(fraction, 0.0, 1.0);
    Q_EMIT ringProgressChanged(true);
}

void PopoverListModel::uploadEnded() {
    m_ringVisible = false;
    m_imageTimer.stop();
    m_imageTimer.start();
    m_tickVisible = true;
    Q_EMIT statusChanged();
    m_uploadPercentage = 0;
    refresh();
}

void PopoverListModel::setRecording(const QString& text, bool visible) {
    if (m_recordingText == text && m_recordingVisible == visible)
        return;
    m_recordingText = text;
    m_recordingVisible = visible;
    Q_EMIT statusChanged();
}

void PopoverListModel::popoverWillBeShown() {
    refresh();
    setStatus({}, false);
    if (m_tickVisible) {
        m_imageTimer.stop();
        m_tickVisible = false;
        Q_EMIT statusChanged();
    }
}

void PopoverListModel::popoverDidAppear() {
    m_syncTimer.stop();
    m_syncTimer.start();
}

void PopoverListModel::popoverDidDisappear() {
    QPointer<PopoverListModel> self(this);
    dispatch::main([self] {
        if (self && self->m_hooks.closeAllPreviews)
            self->m_hooks.closeAllPreviews();
    });
}

} // namespace sv

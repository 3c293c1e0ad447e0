#pragma once

// The popover's list and status area. The list is built from four sources (the history, the
// upload running now, the files waiting in `queue` and the uploads in `aborted`) in the order
// running, queued (last first), aborted (last first), history (newest first) and, with 10 or
// more history records, the footer that offers more of them. Its geometry is kept in the list's
// own bottom-up coordinates (y grows upwards from the bottom of the document); the widget maps
// it to Qt's. With nothing to list the model names the empty view instead.
//
// The status area follows the upload and recording notifications: the progress ring, the tick
// shown for 2 s after an upload, the status line, the queue count and the recording time.

#include "platform/Dict.h"
#include "platform/MainThreadRelay.h"
#include "platform/NotificationCenter.h"
#include "popover/MoreUploadsInHistoryModel.h"
#include "popover/RecentUploadRowModel.h"
#include "store/Upload.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace sv {

// Where the list's data comes from; the standard sources read the history store and the user
// defaults, and know no running upload (the application gives that).
struct PopoverSources {
    std::function<QList<Upload>()> history; // newest first, already limited
    std::function<Dict()> uploadInProgress; // empty when no upload runs
    std::function<List()> queue;
    std::function<List()> aborted;
    std::function<bool()> condensed;
    std::function<qint64()> connectionCount;
    std::function<bool()> offersOlderImport;
    std::function<QDateTime()> now;

    static PopoverSources standard();
};

// What the popover asks of the application; empty members do nothing.
struct PopoverHooks {
    std::function<void()> openHistoryWindow;
    std::function<void()> openConnectionSettings;
    std::function<void()> openSettingsWindow;
    std::function<void()> importOlderPreferences;
    std::function<void(const QString&)> openUrl;
    // A pass of the history's synchronisation, asked 0.25 s after the popover appears.
    std::function<void()> synchronize;
    // Closes every hover preview the rows opened.
    std::function<void()> closeAllPreviews;
};

// The empty views, by the names of their descriptions.
namespace popoverempty {
inline const QString import3View = QStringLiteral("Import3View");
inline const QString noUploadsView2 = QStringLiteral("NoUploadsView2");
inline const QString noUploadsView = QStringLiteral("NoUploadsView");
} // namespace popoverempty

struct PopoverListEntry {
    enum Kind { Row, Footer } kind = Row;
    RecentUploadRowModel* row = nullptr; // Row only
    QRect frame;                         // bottom-up: y is the distance from the document's bottom
};

class PopoverListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString emptyState READ emptyState NOTIFY listRebuilt)
    Q_PROPERTY(int rowHeight READ rowHeight NOTIFY listRebuilt)
    Q_PROPERTY(int documentHeight READ documentHeight NOTIFY listRebuilt)
    Q_PROPERTY(
        int viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportHeightChanged)
    Q_PROPERTY(bool ringVisible READ ringVisible NOTIFY statusChanged)
    Q_PROPERTY(double ringProgress READ ringProgress NOTIFY ringProgressChanged)
    Q_PROPERTY(bool tickVisible READ tickVisible NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(QString queueText READ queueText NOTIFY statusChanged)
    Q_PROPERTY(bool queueVisible READ queueVisible NOTIFY statusChanged)
    Q_PROPERTY(QString recordingText READ recordingText NOTIFY statusChanged)
    Q_PROPERTY(bool recordingVisible READ recordingVisible NOTIFY statusChanged)
    Q_PROPERTY(bool helpVisible READ helpVisible CONSTANT)
    Q_PROPERTY(QString windowTitle READ windowTitle CONSTANT)
public:
    static constexpr int kWidth = 334;
    static constexpr int kRowHeight = 59;
    static constexpr int kCondensedRowHeight = 36;
    static constexpr int kFooterHeight = 35;
    static constexpr int kTickMs = 2000;
    static constexpr int kSyncDelayMs = 250;

    explicit PopoverListModel(
        PopoverSources sources = PopoverSources::standard(), PopoverHooks hooks = {},
        RecentUploadRowServices rowServices = RecentUploadRowServices::standard(),
        QObject* parent = nullptr);
    ~PopoverListModel() override;

    // Rebuilds the list (on the main thread; asked elsewhere it becomes a plain rebuild there).
    void refresh(bool scrollToBottom = false);

    // "" while rows show, else "Import3View", "NoUploadsView2" or "NoUploadsView".
    QString emptyState() const { return m_emptyState; }
    const std::vector<PopoverListEntry>& entries() const { return m_entries; }
    int rowHeight() const { return m_rowHeight; }
    int contentHeight() const { return m_contentHeight; }
    int documentHeight() const { return std::max(m_contentHeight, m_viewportHeight); }
    int viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(int height);
    bool hasFooter() const { return m_footer; }

    // The bottom view's y for n views of height h (4 − n rows of room and 38 under fewer than 5).
    static int firstY(int views, int rowHeight);
    // Where the list scrolls once the new document is in (bottom-up y of the visible part's
    // origin): the user's place when it was above the bottom and the list grew past it (unless
    // files wait or an upload runs), else the top; the bottom when asked to scroll there.
    static int scrollPosition(double oldVisibleY, int newDocumentHeight, bool queueEmpty,
                              bool uploadRuns, bool scrollToBottom);
    // The same for the last rebuild.
    Q_INVOKABLE int scrollPosition(double oldVisibleY) const;

    // The footer: pop-up entry ↔ number of history rows.
    MoreUploadsInHistoryModel& footer() { return m_footerModel; }
    static int footerEntryForNumber(qint64 number) {
        return MoreUploadsInHistoryModel::entryForNumber(number);
    }
    static int numberForFooterEntry(int entry) {
        return MoreUploadsInHistoryModel::numberForEntry(entry);
    }
    Q_INVOKABLE int footerEntry() const { return m_footerModel.entry(); }
    Q_INVOKABLE void saveNumberOfUploadsInHistory(int entry) {
        m_footerModel.saveNumberOfUploadsInHistory(entry);
    }
    Q_INVOKABLE void openHistoryWindow() { m_footerModel.openHistoryWindow(); }
    // The empty views' actions.
    Q_INVOKABLE void openConnectionPreferences();
    Q_INVOKABLE void openUserGuide();
    Q_INVOKABLE void importOlderPreferences();

    // Status area.
    bool ringVisible() const { return m_ringVisible; }
    double ringProgress() const { return m_ringProgress; }
    bool tickVisible() const { return m_tickVisible; }
    QString statusText() const { return m_statusText; }
    bool statusAnimated() const { return m_statusAnimated; }
    QString queueText() const {
        return m_queueCount > 0 ? QString::number(m_queueCount) : QString();
    }
    bool queueVisible() const { return m_queueCount > 0; }
    QString recordingText() const { return m_recordingText; }
    bool recordingVisible() const { return m_recordingVisible; }
    bool helpVisible() const { return false; }
    QString windowTitle() const;
    double uploadPercentage() const { return m_uploadPercentage.load(); }
    Q_INVOKABLE void stopRecording();

    // The popover is about to show, has shown, or went away.
    void popoverWillBeShown();
    Q_INVOKABLE void popoverDidAppear();
    Q_INVOKABLE void popoverDidDisappear();
    void updateQueue();

Q_SIGNALS:
    void listRebuilt();
    // One main-queue turn after a rebuild: the widget puts the new document in and scrolls.
    void installRequested(bool scrollToBottom);
    void viewportHeightChanged();
    void statusChanged();
    void ringProgressChanged(bool animated);
    void statusTextChanged();

private:
    void retire();
    void setStatus(const QString& text, bool animated);
    void progress(double fraction);
    void uploadEnded();
    void setRecording(const QString& text, bool visible);
    void observe(const QString& name,
                 std::function<void(PopoverListModel&, const Notification&)> handler, bool onMain);

    PopoverSources m_sources;
    PopoverHooks m_hooks;
    MoreUploadsInHistoryModel m_footerModel;
    RecentUploadRowServices m_rowServices;
    std::vector<std::unique_ptr<RecentUploadRowModel>> m_rows;
    // Rows of earlier rebuilds: the document on screen (and one still waiting) shows them until
    // the new document is in.
    std::vector<std::unique_ptr<RecentUploadRowModel>> m_retired;
    std::vector<PopoverListEntry> m_entries;
    QString m_emptyState;
    int m_rowHeight = kRowHeight;
    int m_contentHeight = 0;
    int m_viewportHeight = 0;
    bool m_footer = false;
    bool m_lastQueueEmpty = true;
    bool m_lastUploadRuns = false;
    quint64 m_generation = 0;

    std::atomic<double> m_uploadPercentage{0};
    // The ring follows a transfer's reports a few times a second.
    MainThreadRelay m_progressRelay;
    bool m_ringVisible = false;
    double m_ringProgress = 0;
    bool m_tickVisible = false;
    QString m_statusText;
    bool m_statusAnimated = true;
    qint64 m_queueCount = 0;
    QString m_recordingText;
    bool m_recordingVisible = false;
    QTimer m_imageTimer;
    QTimer m_syncTimer;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
    std::vector<std::unique_ptr<ScopedObserver>> m_observers;
};

} // namespace sv

#pragma once

// The "Activity Log" window's model: the events, newest first, as a table (date, type, message,
// and the row's buttons: the upload in the history window, its link in the browser), the search
// over message and link that applies on Return (emptying the field shows the whole log at
// once), the empty state, and the tool bar's button that empties the log without asking. The
// list loads when the window appears and is let go when it hides; while shown it reloads on
// "reloadHistory" and "uploadEndDone". Main thread.

#include "platform/TableColumn.h"
#include "platform/WindowModel.h"
#include "store/ActivityLogViewModel.h"

#include <QAbstractTableModel>
#include <QUrl>
#include <functional>
#include <memory>

namespace sv {

class UrlOpener;

class ActivityLogEventsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, TypeColumn, MessageColumn, ActionsColumn, ColumnCount };

    explicit ActivityLogEventsModel(QObject* parent = nullptr);
    ~ActivityLogEventsModel() override;
    void setEvents(QList<ActivityLogEvent> events);
    const QList<ActivityLogEvent>& events() const { return m_events; }

    static QList<TableColumn> columns();
    // "showInHistory" with an upload identifier; "openUrl" with a link, a gap either side.
    static TableRowActions actions(const ActivityLogEvent& event);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ActivityLogEvent> m_events;
    // Made for the first date drawn; dates are formatted only for the rows on screen.
};

struct ActivityLogWindowServices {
    std::function<void(const QString& identifier)> showUploadInHistory;
    std::function<void(const QUrl& url)> openUrl;

    // The history window's door and the given opener (the shared one when none).
    static ActivityLogWindowServices standard(std::shared_ptr<UrlOpener> urls = {});
};

class ActivityLogWindowModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString searchPrompt READ searchPrompt CONSTANT)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY showsEmptyStateChanged)
    Q_PROPERTY(QString emptySymbol READ emptySymbol CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString clearSymbol READ clearSymbol CONSTANT)
    Q_PROPERTY(QString clearHelp READ clearHelp CONSTANT)
public:
    explicit ActivityLogWindowModel(
        std::unique_ptr<ActivityLogViewModel> log = std::make_unique<ActivityLogViewModel>(),
        ActivityLogWindowServices services = ActivityLogWindowServices::standard(), QObject* parent = nullptr);
    ~ActivityLogWindowModel() override;

    ActivityLogViewModel& log() const { return *m_log; }
    ActivityLogEventsModel* events() const { return m_table; }
    QSize minimumSize() const { return {680, 480}; }

    QString searchText() const { return m_log->searchText(); }
    // Emptying it reloads at once; other text waits for submitSearch().
    void setSearchText(const QString& text);
    QString searchPrompt() const;
    Q_INVOKABLE void submitSearch();

    // An empty log and no search: the window shows its empty state, not the table.
    bool showsEmptyState() const { return m_showsEmptyState; }
    QString emptySymbol() const;
    QString emptyTitle() const;
    QString emptyText() const;

    QString clearSymbol() const;
    QString clearHelp() const;
    // Empties the log file at once, then reloads.
    Q_INVOKABLE void clearLog();

    // While the window is on screen.
    Q_INVOKABLE void startObserving();
    Q_INVOKABLE void stopObserving();

    // A row's buttons: "showInHistory", "openUrl".
    void performRowAction(int row, const QString& name);

Q_SIGNALS:
    void searchTextChanged();
    void showsEmptyStateChanged();

private:
    void fill();

    std::unique_ptr<ActivityLogViewModel> m_log;
    ActivityLogWindowServices m_services;
    ActivityLogEventsModel* m_table;
    bool m_showsEmptyState = true;
};

} // namespace sv

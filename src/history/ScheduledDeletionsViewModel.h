#pragma once

// The "Scheduled Automatic File Deletions" window: every upload with an automatic deletion
// scheduled, soonest first, narrowed by a search over file name and link that applies on Return
// (emptying the field shows the whole list at once). While the window is on screen the list
// reloads on "reloadHistory" and "uploadEndDone"; it is emptied when the window goes. A row
// shows its upload in the history window, opens its link, or cancels its deletion. Main thread;
// notifications from other threads are taken there.

#include "platform/Dict.h"
#include "platform/MenuRow.h"
#include "platform/NotificationCenter.h"
#include "platform/WindowModel.h"
#include "store/HistoryStore.h"

#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

class ScheduledDeletionsTableModel;

struct ScheduledDeletionsServices {
    // The scheduled uploads, soonest first; none when they could not be read.
    std::function<std::optional<QList<HistoryStore::UploadPtr>>()> fetch;
    // The stored connection record of a key (empty when there is none).
    std::function<Dict(const QString& key)> connection;
    std::function<void(const QString& identifier)> showUploadInHistory;
    std::function<void(const QUrl& url)> openUrl;
    std::function<void(const QString& identifier)> removeAutomaticDeletion;
    NotificationCenter* center = &NotificationCenter::defaultCenter();

    // Over a history store, the stored connections, the history window and the desktop.
    static ScheduledDeletionsServices standard(HistoryStore& store);
    static ScheduledDeletionsServices standard();
};

class ScheduledDeletionsViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString searchPrompt READ searchPrompt CONSTANT)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY showsEmptyStateChanged)
    Q_PROPERTY(QString emptySymbol READ emptySymbol CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
public:
    using UploadPtr = HistoryStore::UploadPtr;

    explicit ScheduledDeletionsViewModel(ScheduledDeletionsServices services = ScheduledDeletionsServices::standard(),
                                         QObject* parent = nullptr);
    ~ScheduledDeletionsViewModel() override;

    const QList<UploadPtr>& uploads() const;
    ScheduledDeletionsTableModel* table() const { return m_table; }
    QSize minimumSize() const { return {660, 480}; }

    QString searchText() const { return m_searchText; }
    // Emptying it reloads at once; other text waits for submitSearch().
    void setSearchText(const QString& text);
    QString searchPrompt() const;
    Q_INVOKABLE void submitSearch() { reloadWithNotification(); }

    // Nothing scheduled and no search: the window shows its empty state, not the table.
    bool showsEmptyState() const;
    QString emptySymbol() const;
    QString emptyTitle() const;
    QString emptyText() const;

    // While the window is on screen.
    Q_INVOKABLE void startObserving();
    Q_INVOKABLE void stopObserving();
    void reloadWithNotification(const std::optional<Notification>& notification = std::nullopt);
    void clear();
    // The name of the upload's connection, or "-".
    QString connectionName(const Upload& upload) const;

    // A row's buttons ("showInHistory", "openUrl"; "menu" opens rowMenu()).
    void performRowAction(int row, const QString& name);
    std::vector<MenuRow> rowMenu(int row) const;
    // "removeScheduledDeletion": the deletion is cancelled and "reloadHistory" posted; nothing
    // for an upload without an identifier.
    void performRowMenu(int row, const QString& name) { performMenu(upload(row), name); }
    void performMenu(const UploadPtr& upload, const QString& name);

Q_SIGNALS:
    void searchTextChanged();
    void uploadsChanged();
    void showsEmptyStateChanged();

private:
    UploadPtr upload(int row) const;
    void setUploads(QList<UploadPtr> uploads);
    void followEmptyState();

    ScheduledDeletionsServices m_services;
    ScheduledDeletionsTableModel* m_table;
    QString m_searchText;
    bool m_showsEmptyState = true;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<ScopedObserver> m_reloadHistory;
    std::unique_ptr<ScopedObserver> m_uploadEndDone;
};

} // namespace sv

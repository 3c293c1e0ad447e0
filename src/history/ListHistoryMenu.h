#pragma once

// The context menu of one record of the list-style history window, as rows (MenuRow), and the
// entry that runs each row. Made afresh for every opening. Two submenus fill after the menu was
// made: "Share URL" with the desktop's share services (asked on a global queue) and, for
// records of the maker's former cloud service, "Stats" with the file's downloads and traffic;
// rowsChanged() tells an open menu to take the new rows. Main thread.

#include "history/ListHistoryActions.h"
#include "platform/MenuRow.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace sv {

class ListHistoryMenu : public QObject {
    Q_OBJECT
public:
    using UploadPtr = HistoryStore::UploadPtr;

    enum class Stats { None, Loading, Loaded, Failed };

    ListHistoryMenu(HistoryStore& store, UploadPtr upload,
                    ListHistoryMenuServices services = ListHistoryMenuServices::standard(),
                    QObject* parent = nullptr);

    // The menu of the record with that store key, its submenus already being filled; none when
    // the history holds no such record.
    static std::unique_ptr<ListHistoryMenu> forKey(HistoryStore& store, qint64 key,
                                                   ListHistoryMenuServices services = ListHistoryMenuServices::standard());

    // Starts filling the submenus (once; later calls do nothing).
    void start();
    // True while a submenu still waits for its entries.
    bool pending() const { return m_sharePending || (m_stats == Stats::Loading && m_statsSent); }

    const UploadPtr& upload() const { return m_upload; }
    ListHistoryActions& actions() { return m_actions; }
    Stats stats() const { return m_stats; }

    std::vector<MenuRow> rows() const;
    // Runs the entry of that name; false for a name that is no enabled entry of the menu. A
    // share entry ("shareFromService:<service>") runs for every record with a link.
    // `finished` (main thread) follows once what the entry started has ended: the shortening
    // of a copy, a server deletion; at once for the others.
    bool perform(const QString& name, std::function<void()> finished = {});

    // The title of the server deletion for a connection type.
    static QString deleteTitle(const QString& uploadType);
    // Whether the menu shows the statistics of the record.
    static bool showsStats(const Upload& upload);
    static QString shareEntryName(const QString& service) { return QStringLiteral("shareFromService:") + service; }

Q_SIGNALS:
    void rowsChanged();

private:
    void loadShareServices();
    void loadStats();
    MenuRow accessRestriction() const;
    MenuRow statsRow() const;
    MenuRow shareRow() const;

    UploadPtr m_upload;
    ListHistoryActions m_actions;
    bool m_started = false;
    bool m_sharePending = false;
    QList<ShareService> m_shareServices;
    Stats m_stats = Stats::None;
    bool m_statsSent = false;
    qint64 m_requests = 0;
    qint64 m_bytes = 0;
};

} // namespace sv

#pragma once

// The list-style history window, a second front end over the history store: the uploads newest
// first (ListHistoryRowsModel), the window's subtitle with their count, the search field, the
// filter outline (HistoryFilterViewController), the structured query of the query editor, the
// record's context menu, "Clear history" with its alerts, and the JSON export of the listed
// uploads. Main thread; the services it reaches the rest of the application through are injected.
//
// The export: the records as JSON (made before the folder is asked for, so the file holds the
// records as they were when the export started), a folder the user picks, the file "Skyvessel
// History.json" there written atomically and replaced without a question, then shown in the file
// manager. A file that cannot be written shows an alert with the reason, reveals nothing and
// leaves no partial file.

#include "history/HistoryFilterViewController.h"
#include "history/HistoryJsonWriter.h"
#include "history/HistoryQuery.h"
#include "history/HistoryQueryEditorModel.h"
#include "history/ListHistoryRowsModel.h"
#include "platform/MenuRow.h"
#include "platform/NotificationCenter.h"
#include "platform/WindowModel.h"
#include "store/HistoryStore.h"

#include <QImage>
#include <QPoint>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

class AlertService;

// The record's context menu and the row's delete button: the rows of the menu for a record and
// what its entries do. Without them the menu is empty and the delete button does nothing.
struct ListHistoryMenuHooks {
    std::function<std::vector<MenuRow>(const HistoryStore::UploadPtr& upload)> rows;
    // False for a name that is no entry of the record's menu.
    std::function<bool(const HistoryStore::UploadPtr& upload, const QString& name)> perform;
    std::function<void(const HistoryStore::UploadPtr& upload)> deleteAction;
    // The menu of that record is about to be shown: `changed` follows each time its rows
    // change while it is open (submenus that fill later). May be empty.
    std::function<void(const HistoryStore::UploadPtr& upload, std::function<void()> changed)> watch;
};

struct ListHistoryServices {
    HistoryStore* store = nullptr;
    NotificationCenter* center = nullptr;
    std::shared_ptr<AlertService> alerts;
    // A connection key's record; empty when there is no such connection.
    std::function<Dict(const QString& key)> connectionWithKey;
    std::function<bool()> isUploading;
    std::function<void(const QUrl& url)> openUrl;
    std::function<void(const QList<HistoryStore::UploadSummary>& uploads)> exportHistory;
    // Where "<identifier>-medium.png" previews lie; ends with "/".
    QString previewFolder;
    ListHistoryMenuHooks menu;

    // The process's history, notification centre, alerts, connections and defaults.
    static ListHistoryServices standard();
    // Menu hooks every standard() service set gets (the record actions install theirs).
    static void setStandardMenuHooks(ListHistoryMenuHooks hooks);
};

// What a drag out of a row carries: the direct link and the local file's image, either or both.
struct ListHistoryDrag {
    QString text;
    QImage image;
};

class VXHistoryViewController : public WindowModel, private HistoryFilterViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY listChanged)
    Q_PROPERTY(QString countLabelText READ countLabelText NOTIFY listChanged)
    Q_PROPERTY(bool countLabelVisible READ countLabelVisible NOTIFY listChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString filterImage READ filterImage NOTIFY queryChanged)
public:
    using UploadPtr = HistoryStore::UploadPtr;
    // Done of the export: whether the file was written (false also when the user cancelled).
    using Done = std::function<void(bool written)>;

    explicit VXHistoryViewController(ListHistoryServices services = ListHistoryServices::standard(),
                                     QObject* parent = nullptr);
    ~VXHistoryViewController() override;

    static QString windowName() { return QStringLiteral("list-history"); }

    // Window load: the first load. Before it (no window) every reload does nothing.
    Q_INVOKABLE void windowDidLoad();
    bool isLoaded() const { return m_loaded; }
    Q_INVOKABLE void reloadHistory();

    ListHistoryRowsModel* rows() const { return m_rows; }
    HistoryFilterViewController& filterOutline() { return m_outline; }
    HistoryQueryEditorModel* predicateEditor() const { return m_editor; }
    // The listed uploads, in table order (reads every row).
    QList<UploadPtr> historyCache() const;
    qsizetype count() const;

    QString subtitle() const { return m_subtitle; }
    QString countLabelText() const { return m_loaded ? m_subtitle : loadingText(); }
    bool countLabelVisible() const { return !m_loaded; }
    static QString loadingText();

    // The search field: the text is set on every edit; the first character starts a search, so
    // does Return, and an emptied field shows the whole list again.
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    Q_INVOKABLE void searchFieldDidStartSearching();
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void searchFieldDidEndSearching();
    QString searchPrompt() const;
    std::optional<QString> searchNeedle() const { return m_searchNeedle; }

    // The outline's choice.
    QStringList filterExtensions() const { return m_filterExtensions; }
    QStringList filterConnections() const { return m_filterConnections; }
    void filterFor(const QStringList& extensions, const QStringList& connections) override;

    // The structured query: none, or the query in force and its image.
    Q_INVOKABLE void showPredicateEditor();
    // A query's text form; the untouched default (and an empty text) stands for no query. False,
    // with the reason in `error`, for a text that does not read (the query in force stays).
    bool searchWithPredicate(const QString& text, QString* error = nullptr);
    Q_INVOKABLE void resetFilterAction();
    std::optional<HistoryQuery> searchPredicate() const { return m_searchPredicate; }
    QString filterImage() const;

    // Rows.
    UploadPtr recordAt(int row) const;
    // The saved preview of a record ("<identifier>-medium.png"), whether or not it exists.
    QString previewFile(const QString& identifier) const;
    // A link in the browser (http and https only).
    void openLink(const QString& link);
    // The record's link in the browser (the table's double action).
    Q_INVOKABLE void doubleClick(int row);
    // A click on a row (mouse up) opens its direct link, for image and screenshot rows only.
    Q_INVOKABLE void rowClicked(int row);
    // A press on a row: its local picture is read on a worker (LocalImageFile.h) for a drag
    // that may follow.
    void rowPressed(int row);
    // What holding the mouse on a row drags out; none when it carries nothing. The picture is
    // the one read since the row was pressed (none while it is still being read).
    std::optional<ListHistoryDrag> dragContent(int row) const;
    // A right click on a row: posts SkyvesselHistoryItemRightClick, which this model observes.
    void rowRightClicked(int row, QPoint globalPosition);
    // The row's menu button.
    void menuForUpload(int row, QPoint globalPosition);
    // The row's delete button.
    void deleteAction(int row);
    int row() const { return m_row; }
    // The record the context menu was last built for; every menu entry acts on it.
    UploadPtr uploadObj() const { return m_uploadObj; }
    std::vector<MenuRow> menuWithItem() const;
    bool performMenuEntry(const QString& name);
    // The record's menu has rows that filled in later (a submenu answered from the network): an
    // open menu is made again from menuWithItem().
    Q_INVOKABLE void menuRowsChanged() { Q_EMIT contextMenuChanged(); }

    // Tool bar.
    Q_INVOKABLE void exportHistory();
    Q_INVOKABLE void clearHistory();
    QString queryHelp() const;
    QString resetQueryHelp() const;
    QString exportTitle() const;
    QString exportHelp() const;
    QString clearTitle() const;
    QString clearHelp() const;
    QString deleteHelp() const;
    QString menuHelp() const;
    QString fileTypeSectionTitle() const;

    // The outline's sources.
    QStringList listOfKnownFileTypes() override;
    QList<std::pair<QString, Dict>> listOfConnections() override;

    // The export of the history window and of this one.
    static void exportHistoryWithHistory(const QList<HistoryStore::UploadPtr>& history,
                                         Done done = {});
    static void exportHistoryWithHistory(const QList<HistoryStore::UploadSummary>& history,
                                         Done done = {});
    // The records as the file holds them: dates in the locale's long date and long time styles.
    static QList<HistoryExportRecord>
    exportRecords(const QList<HistoryStore::UploadSummary>& history);
    static QString exportFileName() { return QStringLiteral("Skyvessel History.json"); }

Q_SIGNALS:
    void listChanged();
    void searchTextChanged();
    void queryChanged();
    // The outline shows its sections again (updateFilter), then expands them (expandFilter).
    void outlineReloadRequested();
    void outlineExpandRequested();
    // The query editor opens as a sheet on the window.
    void predicateEditorRequested();
    // The record's context menu opens there (uploadObj is set).
    void contextMenuRequested(QPoint globalPosition);
    void contextMenuChanged();

private:
    void updateFilter() override { Q_EMIT outlineReloadRequested(); }
    void expandFilter() override { Q_EMIT outlineExpandRequested(); }
    bool isFiltered() const;
    void listed();
    // The outline's values read for that load (none when they could not be read).
    void outlineRead(quint64 load, const std::optional<HistoryStore::OutlineValues>& values);
    void rightClick(const Dict& info);
    void watchMenu();
    void answerClear(bool confirmed);
    Dict connectionRecord(const QString& key) const;
    static void writeExport(const QByteArray& json, Done done);

    ListHistoryServices m_services;
    bool m_loaded = false;
    // Connections of the listed records, looked up once per key; those the outline offers, in
    // the order it first met them; the keys of no connection already asked for in this load.
    mutable QHash<QString, Dict> m_connectionCache;
    QStringList m_connectionOrder;
    mutable QSet<QString> m_unknownConnections;
    // Loads so far, and the unfiltered one whose outline is read or shown.
    quint64 m_loads = 0;
    quint64 m_outlineLoad = 0;
    QStringList m_knownFileTypes;
    int m_row = -1;
    // The picture read for a drag of the pressed row.
    int m_pressedRow = -1;
    quint64 m_presses = 0;
    QImage m_dragPicture;
    std::optional<HistoryQuery> m_searchPredicate;
    UploadPtr m_uploadObj;
    QString m_searchText;
    std::optional<QString> m_searchNeedle;
    QStringList m_filterExtensions;
    QStringList m_filterConnections;
    QString m_subtitle;
    ListHistoryRowsModel* m_rows;
    HistoryFilterViewController m_outline;
    HistoryQueryEditorModel* m_editor;
    NotificationCenter::Token m_observers[3] = {};
};

} // namespace sv

#pragma once

// The "Upload History" window: its own HistoryViewModel and record actions, the sidebar's
// sections and selection, the search field, the list of uploads (HistoryUploadListModel), the
// upload menu, the tool bar's menus and toggles, and the four alerts and the tag dialogs. Every
// control either changes this view state or calls one operation. Main thread.

#include "history/HistoryRecordActions.h"
#include "history/HistoryUploadListModel.h"
#include "platform/AlertService.h"
#include "platform/MenuRow.h"
#include "platform/WindowModel.h"

#include <optional>
#include <vector>

namespace sv {

class SymbolPickerModel;

struct HistorySidebarSection {
    QString title;
    // How rows of the section are drawn: fixed filters and tags with symbols, devices with
    // symbols, file types and connections with images.
    enum Kind { Tags, Devices, FileTypes, Connections } kind = Tags;
    HistoryFilterItems items;
};

class HistoryWindowModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool hideImages READ hideImages WRITE setHideImages NOTIFY hideImagesChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countChanged)
    Q_PROPERTY(bool showingDeleteHistoryAlert READ showingDeleteHistoryAlert NOTIFY alertsChanged)
    Q_PROPERTY(bool showingAddTagAlert READ showingAddTagAlert NOTIFY alertsChanged)
    Q_PROPERTY(bool showingRenameTagAlert READ showingRenameTagAlert NOTIFY alertsChanged)
    Q_PROPERTY(bool showingIconAlert READ showingIconAlert WRITE setShowingIconAlert NOTIFY alertsChanged)
    Q_PROPERTY(QString tagName READ tagName WRITE setTagName NOTIFY tagNameChanged)

public:
    using UploadPtr = HistoryStore::UploadPtr;

    // Over the process's history (and the standard services) by default.
    explicit HistoryWindowModel(QObject* parent = nullptr);
    HistoryWindowModel(std::unique_ptr<HistoryViewModel> history, HistoryActionServices services,
                       std::shared_ptr<AlertService> alerts, QObject* parent = nullptr);
    ~HistoryWindowModel() override;

    HistoryViewModel& history() const { return *m_history; }
    HistoryRecordActions& actions() const { return *m_actions; }
    HistoryUploadListModel* uploads() const { return m_list; }
    SymbolPickerModel* symbolPicker() const { return m_symbolPicker; }

    QSize minimumSize() const { return {830, 600}; }
    static constexpr int kSidebarMinimum = 150;
    static constexpr int kSidebarIdeal = 250;
    static constexpr int kSidebarMaximum = 300;

    // Each time the window appears: the file types and devices are gathered again and the whole
    // history is fetched, without filter or search.
    Q_INVOKABLE void appeared();
    // The same for a window about to be drawn: the list is fetched at once, but in a history of
    // more than listsAtOnceLimit() uploads the file types and devices (a read of every upload)
    // wait for gatherSidebarLists(), which the window calls once it has been drawn. Answers
    // whether they wait.
    bool appearedDrawingFirst();
    void gatherSidebarLists();
    // The same with the read off the main thread (HistoryViewModel::gatherSidebarListsLater);
    // `done` runs once the lists are there.
    void gatherSidebarListsLater(std::function<void()> done = {});
    qsizetype listsAtOnceLimit() const { return m_listsAtOnceLimit; }
    void setListsAtOnceLimit(qsizetype uploads) { m_listsAtOnceLimit = uploads; }

    // The sidebar: TAGS (fixed filters, then tags), DEVICES only when there are any, FILE TYPES,
    // CONNECTIONS.
    std::vector<HistorySidebarSection> sidebarSections();
    const HistoryFilterSelection& selectedFileTypes() const { return m_selectedFileTypes; }
    // Every change refetches with the selection and the search text.
    void setSelectedFileTypes(const HistoryFilterSelection& items);
    // The menu of a tag row ("Change Icon…", "Rename Tag…", "Delete Tag") and its actions.
    std::vector<MenuRow> tagRowMenu(const HistoryFilterItemPtr& item) const;
    bool performTagRowMenu(const HistoryFilterItemPtr& item, const QString& name);

    // The search field: filters on Return; emptied, it shows the whole list at once.
    QString searchText() const { return m_history->searchText(); }
    void setSearchText(const QString& text);
    Q_INVOKABLE void submitSearch();
    QString searchPrompt() const;

    // The list.
    bool hideImages() const { return m_hideImages; }
    void setHideImages(bool hide);
    Q_INVOKABLE void toggleHideImages() { setHideImages(!m_hideImages); }
    QString emptyText() const;
    bool isEmpty() const { return m_history->count() == 0; }
    // The upload menu of a row (its record key).
    std::vector<MenuRow> uploadMenu(qint64 key);
    bool performUploadMenu(qint64 key, const QString& name);
    // The row buttons.
    void copyRow(qint64 key);
    void openRow(qint64 key);
    void deleteRowFromServer(qint64 key);
    // What a drag from a row's preview carries: the link as plain text; none without one.
    std::optional<QString> dragText(qint64 key);

    // The tool bar.
    QString countText() const { return QString::number(m_history->count()); }
    QString previewSymbol() const;
    std::vector<MenuRow> tagsMenu();
    bool performTagsMenu(const QString& name);
    std::vector<MenuRow> moreMenu() const;
    bool performMoreMenu(const QString& name);

    // Alerts and dialogs.
    bool showingDeleteHistoryAlert() const { return m_showingDeleteHistoryAlert; }
    bool showingAddTagAlert() const { return m_showingAddTagAlert; }
    bool showingRenameTagAlert() const { return m_showingRenameTagAlert; }
    bool showingIconAlert() const { return m_showingIconAlert; }
    void setShowingIconAlert(bool showing);
    QString tagName() const { return m_tagName; }
    void setTagName(const QString& name);
    std::optional<QString> renamingTagIdentifier() const { return m_renamingTagIdentifier; }
    Q_INVOKABLE void showDeleteHistoryAlert();
    Q_INVOKABLE void showAddTagAlert();
    void showRenameTagAlert(const HistoryFilterItemPtr& item);
    void chooseTagIcon(const HistoryFilterItemPtr& item);
    void deleteTag(const HistoryFilterItemPtr& item);
    // The alerts' buttons (also what the alert service's answers run).
    void answerDeleteHistory(bool confirmed);
    void answerAddTag(bool add);
    void answerRenameTag(bool rename);
    void answerBulkDelete(bool confirmed);

    // The name the window opens by; its alerts belong to it.
    static QString windowName();

Q_SIGNALS:
    void searchTextChanged();
    void hideImagesChanged();
    void countChanged();
    void alertsChanged();
    void tagNameChanged();
    void sidebarChanged();
    void selectedFileTypesChanged();
    // The window shows or hides its sidebar.
    void toggleSidebarRequested();

private:
    UploadPtr record(qint64 key) const;
    void tagIconPicked();
    void presentBulkDeleteAlert();

    std::unique_ptr<HistoryViewModel> m_history;
    HistoryRecordActions* m_actions;
    HistoryUploadListModel* m_list;
    SymbolPickerModel* m_symbolPicker;
    std::shared_ptr<AlertService> m_alerts;

    HistoryFilterSelection m_selectedFileTypes;
    bool m_showingAddTagAlert = false;
    bool m_showingRenameTagAlert = false;
    bool m_showingDeleteHistoryAlert = false;
    std::optional<QString> m_renamingTagIdentifier;
    bool m_showingIconAlert = false;
    QString m_tagName;
    QString m_tagIcon;
    QString m_selectedTagIcon;
    qsizetype m_listsAtOnceLimit = 2000;
    bool m_hideImages = false;
    bool m_bulkAlertShown = false;
};

} // namespace sv

#pragma once

// The state behind the history window and the tag manager: a live list of the uploads, the
// sidebar's filter lists, the search text, the selection and the operations the views call.
// Each window holds its own instance; instances stay in step through the notifications they
// all observe ("syncDone", "historyReload", "ConnectionsChanged", "uploadEndDone",
// "HistoryUploadWithId"). Every published property announces every write, even of an equal
// value. Main thread; a notification or applyFilter from another thread is re-posted to the
// main thread, and a model released by then ignores it.

#include "history/HistoryFetchedResultList.h"
#include "history/HistoryFilterItem.h"
#include "history/HistoryHelper.h"
#include "platform/Dict.h"
#include "platform/NotificationCenter.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

// The connection shown for an upload.
struct Connection {
    QString name;
    QString icon;
    QString type; // its kind ("uploadMethod"), which picks the mark or symbol the rows show
};

class HistoryViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(bool applying READ applying WRITE setApplying NOTIFY applyingChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool bulkDeleteAlertVisible READ bulkDeleteAlertVisible WRITE
                   setBulkDeleteAlertVisible NOTIFY bulkDeleteAlertVisibleChanged)

public:
    using UploadPtr = HistoryStore::UploadPtr;
    using TagPtr = HistoryStore::TagPtr;
    using TagRulePtr = HistoryStore::TagRulePtr;
    // The connection store's records (key → record).
    using ConnectionSource = std::function<Dict()>;

    // Over the process's history and connection stores.
    HistoryViewModel();
    HistoryViewModel(HistoryStore& store, ConnectionSource connections,
                     NotificationCenter& center = NotificationCenter::defaultCenter());
    ~HistoryViewModel() override;

    HistoryStore& store() const { return m_store; }
    NotificationCenter& center() const { return m_center; }

    // Published state.
    const HistoryFilterItems& fileTypes() const { return m_fileTypes; }
    void setFileTypes(const HistoryFilterItems& items);
    const HistoryFilterItems& connections() const { return m_connections; }
    void setConnections(const HistoryFilterItems& items);
    // Record keys, so that a selection survives refetches; actions resolve them again.
    const QSet<qint64>& selectedUploads() const { return m_selectedUploads; }
    void setSelectedUploads(const QSet<qint64>& keys);
    qint64 count() const { return m_count; }
    void setCount(qint64 count);
    bool applying() const { return m_applying; }
    void setApplying(bool applying);
    const HistoryFilterItems& uploadDevices() const { return m_uploadDevices; }
    void setUploadDevices(const HistoryFilterItems& items);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool bulkDeleteAlertVisible() const { return m_bulkDeleteAlertVisible; }
    void setBulkDeleteAlertVisible(bool visible);

    // Plain state.
    QStringList& extensions() { return m_extensions; }
    const Dict& connecitonCache() const { return m_connecitonCache; }
    const HistoryFilterSelection& cachedFilterItems() const { return m_cachedFilterItems; }
    const QString& cachedSearchText() const { return m_cachedSearchText; }
    HistoryFetchedResultList& list() { return *m_list; }

    // The uploads the list holds now, newest first.
    QList<UploadPtr> uploads();
    // The selected uploads that still exist.
    QList<UploadPtr> selectedUploadRecords();

    // Notification handlers.
    void historyWithIdWithNotification(const Notification& note);
    void updateConnectionsWithNotification(const Notification& note);
    void reloadWithNotification(const Notification& note);
    void reapplyFilter();

    // Filters and search.
    void addUploadDevice(const QString& name, qint16 type);
    void loadFileTypes();
    void applyFilter(const HistoryFilterSelection& items, const QString& searchText);
    // As applyFilter, except that with no filter the FILE TYPES and DEVICES lists are left to
    // gatherSidebarLists() when `lists` is Later (a window drawn first, its lists then).
    enum class SidebarLists { Now, Later };
    void applyFilter(const HistoryFilterSelection& items, const QString& searchText,
                     SidebarLists lists);
    // Fills FILE TYPES and DEVICES from the whole history, newest first, where they are empty;
    // only while the list is unfiltered (a filtered fetch leaves them to the next unfiltered one).
    void gatherSidebarLists();
    // The same with SQLite's read of a saved history on a connection of its own: the lists are
    // filled on the main thread once it is done, as gatherSidebarLists() fills them; when the
    // list was fetched again meanwhile, for that fetch. With unsaved changes, at once. `done`
    // (optional) runs after, also when there was nothing to gather.
    void gatherSidebarListsLater(std::function<void()> done = {});
    // A read of gatherSidebarListsLater() has not come back yet.
    bool gatheringSidebarLists() const { return m_listReads > 0; }
    HistoryFilterItems staticFilterItems();
    HistoryFilterItems tagFilterItems();
    std::optional<QList<TagPtr>> allTags();
    QList<TagPtr> tagsOfUpload(const UploadPtr& upload);
    std::optional<Connection> connectionOf(const UploadPtr& upload) const;

    // Tags.
    void createTag(const QString& name);
    void deleteTag(const QString& identifier);
    void setTagColor(const QString& identifier, const QString& symbol);
    void updateTagColor(const TagPtr& tag, const QString& symbol);
    void renameTag(const QString& identifier, const QString& name);
    void addTag(const TagPtr& tag, const QList<UploadPtr>& uploads);
    void removeTag(const TagPtr& tag, const QList<UploadPtr>& uploads);

    // Tag rules.
    // The tag's rules, in the store's order (none for no tag).
    QList<TagRulePtr> rulesOfTag(const TagPtr& tag);
    // Shows the tag manager (made on the first call and kept), records "tag_management".
    void openTagManager();
    HistoryWindowController* manageTagsWindow() const { return m_manageTagsWindow.get(); }
    void deleteTagRule(const TagRulePtr& rule);
    // A new rule of the tag: one leading "." comes off the extension, empty texts stay unset, a
    // condition given as none is ignored. Nothing without a tag.
    void createTagRule(const TagPtr& tag, const QString& extension, const QString& filename,
                       std::optional<bool> isScreenshot, std::optional<bool> isImage,
                       std::optional<bool> isLandingPage);
    // Adds the tags of the matching rules to every upload of the history, newest first, the
    // rules read once; tags are only ever added. The uploads go in slices, one per turn of the
    // main loop and saved with it (never per upload), their keys read a page per slice, so that
    // the windows stay live; `applying` holds meanwhile and a call then does nothing. An upload
    // deleted meanwhile is passed over. tagRulesApplied() follows the last save.
    void applyTagRules();
    static constexpr int kApplySliceSize = 2000;
    void setApplySliceSize(int size) { m_applySliceSize = size > 0 ? size : kApplySliceSize; }

    // Per record.
    static QString relativeDate(const UploadPtr& upload);
    void openUpload(const UploadPtr& upload);
    static std::optional<QString> urlString(const UploadPtr& upload);
    // Writes the uploads the current filter and search show as JSON into a folder the user
    // picks; `done` (optional) hears whether a file was written.
    void exportHistory(std::function<void(bool written)> done = {});

    // Where openUpload sends links (the desktop's default application unless replaced).
    void setUrlOpener(std::function<void(const QUrl&)> opener) { m_openUrl = std::move(opener); }

    // A name cut to 255 characters, never inside a surrogate pair.
    static QString tagName(const QString& name);

Q_SIGNALS:
    void fileTypesChanged();
    void connectionsChanged();
    void selectedUploadsChanged();
    void countChanged();
    void applyingChanged();
    void uploadDevicesChanged();
    void searchTextChanged();
    void bulkDeleteAlertVisibleChanged();
    // A pass of applyTagRules ended (after its last save).
    void tagRulesApplied();

private:
    // What a pass of applyTagRules carries from one slice to the next.
    struct ApplyPass {
        explicit ApplyPass(HistoryStore& store)
            : store(store) {
            store.holdSaveObservers();
            store.holdCheckpoints();
        }
        // The lists refetch once, after the last slice's save; the journal the slices wrote
        // goes back into the file off the main thread.
        ~ApplyPass() {
            store.releaseCheckpoints();
            store.releaseSaveObservers();
        }
        ApplyPass(const ApplyPass&) = delete;
        ApplyPass& operator=(const ApplyPass&) = delete;

        // Rules to apply, and keys met and not yet taken, or more to fetch.
        bool hasWork() const;

        HistoryStore& store;
        HistoryStore::HistoryKeyCursor cursor; // the walk over the history, newest first
        QList<qint64> keys;                    // the keys read and not yet dropped
        QList<TagRulePtr> rules;
        qsizetype next = 0; // the first of them not yet taken
    };
    // The next page of the walk, after the keys of the pass not yet taken.
    void fetchNextKeys();
    void applyNextSlice();
    // Runs `call` on the main thread: now when already there, else later unless released.
    template <typename Call> bool onMainThread(Call call);
    void observe(const QString& name, void (HistoryViewModel::*handler)(const Notification&));
    void tagsChanged();
    void announceTags();
    void addSidebarValues(const HistoryStore::DistinctValues& distinct);

    HistoryStore& m_store;
    ConnectionSource m_connectionSource;
    NotificationCenter& m_center;

    HistoryFilterItems m_fileTypes;
    HistoryFilterItems m_connections;
    QSet<qint64> m_selectedUploads;
    qint64 m_count = 0;
    bool m_applying = false;
    HistoryFilterItems m_uploadDevices;
    QString m_searchText = QStringLiteral("");
    bool m_bulkDeleteAlertVisible = false;

    std::optional<HistoryFilterItems> m_tagLabels;
    HistoryFilterItems m_staticTagLabels;
    QStringList m_extensions;
    Dict m_connecitonCache;
    HistoryFilterSelection m_cachedFilterItems;
    QString m_cachedSearchText = QStringLiteral("");
    std::unique_ptr<HistoryFetchedResultList> m_list;
    std::function<void(const QUrl&)> m_openUrl;
    std::vector<std::unique_ptr<ScopedObserver>> m_observers;
    std::unique_ptr<HistoryWindowController> m_manageTagsWindow;
    std::unique_ptr<ApplyPass> m_applyPass;
    int m_applySliceSize = kApplySliceSize;
    int m_listReads = 0; // gatherSidebarListsLater's, not yet back
};

} // namespace sv

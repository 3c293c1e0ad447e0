#include "history/HistoryViewModel.h"

#include "popover/PopoverLook.h"
#include "history/HistoryDateFormat.h"
#include "history/VXHistoryViewController.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationNames.h"
#include "platform/UrlOpener.h"
#include "store/SearchFolding.h"
#include "store/VXCoreDataService.h"

#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace sv {
namespace {

// The six fixed filters, in the sidebar's order: title, value, icon.
const char* const kFixedFilters[][3] = {
    {"Screen Shot", "screenshot", "menubar.dock.rectangle"},
    {"Image", "image", "photo"},
    {"Landing Page", "landingpage", "paintbrush"},
    {"Safe URL", "safe", "key"},
    {"Encrypted", "encrypted", "lock.shield"},
    {"Automatic Deletion", "automaticdeletion", "trash"},
};

QString orEmpty(const QString& s) {
    return s.isNull() ? QString(QLatin1String("")) : s;
}

} // namespace

HistoryViewModel::HistoryViewModel()
    : HistoryViewModel(VXCoreDataService::historyStore(),
                       [] { return VXCoreDataService::sharedInstance().getConnections(); }) {}

HistoryViewModel::HistoryViewModel(HistoryStore& store, ConnectionSource connections,
                                   NotificationCenter& center)
    : m_store(store)
    , m_connectionSource(std::move(connections))
    , m_center(center) {
    // The first fetch: every upload, newest first.
    const HistoryPredicate everything =
        HistoryStore::predicateWithSearchTerm(QString(), {}, {}, std::nullopt, {}, {}, {});
    m_list = std::make_unique<HistoryFetchedResultList>(
        m_store, everything,
        HistoryStore::fetchRequestWithSearchTerm(QString(), {}, {}, std::nullopt, {}, {}));
    observe(notes::syncDone, &HistoryViewModel::reloadWithNotification);
    observe(notes::historyReload, &HistoryViewModel::reloadWithNotification);
    observe(notes::ConnectionsChanged, &HistoryViewModel::updateConnectionsWithNotification);
    observe(notes::uploadEndDone, &HistoryViewModel::reloadWithNotification);
    observe(notes::HistoryUploadWithId, &HistoryViewModel::historyWithIdWithNotification);
}

HistoryViewModel::~HistoryViewModel() = default;

void HistoryViewModel::observe(const QString& name,
                               void (HistoryViewModel::*handler)(const Notification&)) {
    // The weak reference is made here, on the main thread; posts from other threads only copy
    // it, and the queued call finds it empty once the model is gone.
    const QPointer<HistoryViewModel> weak(this);
    m_observers.push_back(std::make_unique<ScopedObserver>(
        name,
        [weak, handler](const Notification& note) {
            if (dispatch::isMainThread()) {
                if (weak)
                    (weak.data()->*handler)(note);
                return;
            }
            dispatch::main([weak, handler, note] {
                if (weak)
                    (weak.data()->*handler)(note);
            });
        },
        m_center));
}

template <typename Call> bool HistoryViewModel::onMainThread(Call call) {
    if (dispatch::isMainThread())
        return true;
    const QPointer<HistoryViewModel> weak(this);
    dispatch::main([weak, call] {
        if (weak)
            call(weak.data());
    });
    return false;
}

// Published properties: every write announces.

void HistoryViewModel::setFileTypes(const HistoryFilterItems& items) {
    m_fileTypes = items;
    Q_EMIT fileTypesChanged();
}

void HistoryViewModel::setConnections(const HistoryFilterItems& items) {
    m_connections = items;
    Q_EMIT connectionsChanged();
}

void HistoryViewModel::setSelectedUploads(const QSet<qint64>& keys) {
    m_selectedUploads = keys;
    Q_EMIT selectedUploadsChanged();
}

void HistoryViewModel::setCount(qint64 count) {
    m_count = count;
    Q_EMIT countChanged();
}

void HistoryViewModel::setApplying(bool applying) {
    m_applying = applying;
    Q_EMIT applyingChanged();
}

void HistoryViewModel::setUploadDevices(const HistoryFilterItems& items) {
    m_uploadDevices = items;
    Q_EMIT uploadDevicesChanged();
}

void HistoryViewModel::setSearchText(const QString& text) {
    m_searchText = orEmpty(text);
    Q_EMIT searchTextChanged();
}

void HistoryViewModel::setBulkDeleteAlertVisible(bool visible) {
    m_bulkDeleteAlertVisible = visible;
    Q_EMIT bulkDeleteAlertVisibleChanged();
}

QList<HistoryViewModel::UploadPtr> HistoryViewModel::uploads() {
    return m_list->fetchedResults();
}

QList<HistoryViewModel::UploadPtr> HistoryViewModel::selectedUploadRecords() {
    const QList<qint64> keys(m_selectedUploads.begin(), m_selectedUploads.end());
    return m_store.uploadsWithKeys(keys);
}

// Notifications.

void HistoryViewModel::reloadWithNotification(const Notification& note) {
    if (!onMainThread([note](HistoryViewModel* m) { m->reloadWithNotification(note); }))
        return;
    m_tagLabels.reset();
    applyFilter(m_cachedFilterItems, m_cachedSearchText);
}

void HistoryViewModel::reapplyFilter() {
    if (!onMainThread([](HistoryViewModel* m) { m->reapplyFilter(); }))
        return;
    applyFilter(m_cachedFilterItems, m_cachedSearchText);
}

void HistoryViewModel::updateConnectionsWithNotification(const Notification& note) {
    if (!onMainThread([note](HistoryViewModel* m) { m->updateConnectionsWithNotification(note); }))
        return;
    m_connecitonCache.clear();
    setConnections({});
    applyFilter({}, QString(QLatin1String("")));
}

void HistoryViewModel::historyWithIdWithNotification(const Notification& note) {
    if (!onMainThread([note](HistoryViewModel* m) { m->historyWithIdWithNotification(note); }))
        return;
    // The identifier travels in the user info ("object"); anything but a string is ignored.
    const QVariant object = note.userInfo.value(notes::HistoryUploadWithIdKey);
    if (object.typeId() != QMetaType::QString)
        return;
    const QString identifier = object.toString();
    setSearchText(identifier);
    applyFilter({}, identifier);
}

// Filters and search.

void HistoryViewModel::addUploadDevice(const QString& name, qint16 type) {
    if (name.isEmpty())
        return;
    for (const HistoryFilterItemPtr& item : std::as_const(m_uploadDevices))
        if (item->value == name)
            return;
    HistoryFilterItems devices = m_uploadDevices;
    devices.append(
        HistoryFilterItem::make(HistoryFilterItem::Device, name, name,
                                type != 0 ? QStringLiteral("iphone") : QStringLiteral("macbook")));
    setUploadDevices(devices);
}

void HistoryViewModel::loadFileTypes() {
    HistoryFilterItems types = m_fileTypes;
    bool added = false;
    for (const QString& extension : std::as_const(m_extensions)) {
        const bool known = std::any_of(types.cbegin(), types.cend(),
                                       [&](const auto& item) { return item->value == extension; });
        if (known)
            continue;
        types.append(
            HistoryFilterItem::make(HistoryFilterItem::FileType, extension, extension, extension));
        added = true;
    }
    if (added)
        setFileTypes(types);
}

void HistoryViewModel::applyFilter(const HistoryFilterSelection& items, const QString& searchText) {
    applyFilter(items, searchText, SidebarLists::Now);
}

void HistoryViewModel::gatherSidebarLists() {
    if (!m_list->fetchPredicate().matchesEverything())
        return;
    // FILE TYPES and DEVICES come from one walk over the list, newest first, and only while
    // they are empty.
    if (!m_extensions.isEmpty() && !m_uploadDevices.isEmpty())
        return;
    // Saved: SQLite lists the distinct values; with unsaved changes, every record's.
    if (const auto distinct = m_store.fetchDistinctValues(m_list->request())) {
        addSidebarValues(*distinct);
        return;
    }
    const bool wantExtensions = m_extensions.isEmpty();
    for (const HistoryStore::UploadSummary& u : m_list->summaries()) {
        addUploadDevice(u.upload_device_name, u.upload_device_type);
        if (!wantExtensions || u.originalFilename.isNull())
            continue;
        const QString extension = history::pathExtension(u.originalFilename).toLower();
        if (!extension.isEmpty() && !m_extensions.contains(extension))
            m_extensions.append(extension);
    }
    if (wantExtensions)
        loadFileTypes();
}

void HistoryViewModel::addSidebarValues(const HistoryStore::DistinctValues& distinct) {
    const bool wantExtensions = m_extensions.isEmpty();
    for (const auto& [name, type] : distinct.devices)
        addUploadDevice(name, type);
    if (!wantExtensions)
        return;
    for (const QString& extension : distinct.extensions)
        if (!m_extensions.contains(extension))
            m_extensions.append(extension);
    loadFileTypes();
}

void HistoryViewModel::gatherSidebarListsLater(std::function<void()> done) {
    if (!m_list->fetchPredicate().matchesEverything() ||
        (!m_extensions.isEmpty() && !m_uploadDevices.isEmpty())) {
        if (done)
            done();
        return;
    }
    const int fetch = m_list->fetchCount();
    const QPointer<HistoryViewModel> weak(this);
    const bool reading = m_store.fetchDistinctValuesLater(
        m_list->request(),
        [weak, fetch, done](std::optional<HistoryStore::DistinctValues> values, const Error&) {
            if (!weak)
                return;
            HistoryViewModel* model = weak.data();
            --model->m_listReads;
            if (model->m_list->fetchCount() != fetch) {
                // Fetched again meanwhile: gathered for that fetch instead (or, filtered, left
                // to the next unfiltered one).
                model->gatherSidebarListsLater(done);
                return;
            }
            // Unsaved changes made meanwhile, or no answer: read here as gatherSidebarLists() does.
            if (values && !model->m_store.hasChanges() &&
                model->m_list->fetchPredicate().matchesEverything() &&
                (model->m_extensions.isEmpty() || model->m_uploadDevices.isEmpty()))
                model->addSidebarValues(*values);
            else
                model->gatherSidebarLists();
            if (done)
                done();
        });
    if (reading) {
        ++m_listReads;
        return;
    }
    gatherSidebarLists();
    if (done)
        done();
}

void HistoryViewModel::applyFilter(const HistoryFilterSelection& items, const QString& searchText,
                                   SidebarLists lists) {
    if (!onMainThread([items, searchText, lists](HistoryViewModel* m) {
            m->applyFilter(items, searchText, lists);
        }))
        return;
    if (items.isEmpty() && searchText.isEmpty()) {
        const HistoryPredicate everything =
            HistoryStore::predicateWithSearchTerm(QString(), {}, {}, std::nullopt, {}, {}, {});
        // A window drawn first keeps the keys it has when a read would give them again.
        if (lists == SidebarLists::Later)
            m_list->refreshFetchPredicate(everything);
        else
            m_list->setFetchPredicate(everything);
        if (lists == SidebarLists::Now)
            gatherSidebarLists();
    } else {
        QStringList lists[5];
        for (const HistoryFilterItemPtr& item : items)
            if (item && item->type >= 0 && item->type < 5)
                lists[item->type].append(item->value);
        m_list->setFetchPredicate(HistoryStore::predicateWithSearchTerm(
            searchText, lists[HistoryFilterItem::FileType], lists[HistoryFilterItem::Connection],
            std::nullopt, lists[HistoryFilterItem::Tag], lists[HistoryFilterItem::FixedFilter],
            lists[HistoryFilterItem::Device]));
    }
    setCount(m_list->count());
    m_cachedFilterItems = items;
    m_cachedSearchText = orEmpty(searchText);
    if (m_connecitonCache.isEmpty()) {
        const Dict records = m_connectionSource ? m_connectionSource() : Dict();
        HistoryFilterItems connections = m_connections;
        for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
            const Dict record = it.value().toMap();
            // A record without a name is listed under its key.
            QString name = dict::getString(record, QStringLiteral("name"));
            if (name.isEmpty())
                name = it.key();
            HistoryFilterItemPtr item = HistoryFilterItem::make(HistoryFilterItem::Connection, name, it.key(),
                                                                popoverlook::smallImageNameForConnection(record));
            item->connectionType = dict::getString(record, QStringLiteral("uploadMethod"));
            connections.append(item);
            m_connecitonCache.insert(it.key(), record);
        }
        if (!records.isEmpty())
            setConnections(connections);
    }
}

HistoryFilterItems HistoryViewModel::staticFilterItems() {
    if (m_staticTagLabels.isEmpty())
        for (const auto& f : kFixedFilters)
            m_staticTagLabels.append(
                HistoryFilterItem::make(HistoryFilterItem::FixedFilter, QString::fromLatin1(f[0]),
                                        QString::fromLatin1(f[1]), QString::fromLatin1(f[2])));
    return m_staticTagLabels;
}

HistoryFilterItems HistoryViewModel::tagFilterItems() {
    if (m_tagLabels && !m_tagLabels->isEmpty())
        return *m_tagLabels;
    HistoryFilterItems items;
    for (const TagPtr& tag : allTags().value_or(QList<TagPtr>()))
        items.append(HistoryFilterItem::make(
            HistoryFilterItem::Tag, orEmpty(tag->name), orEmpty(tag->identifier),
            tag->color.isEmpty() ? QStringLiteral("tag") : tag->color));
    m_tagLabels = items;
    return items;
}

std::optional<QList<HistoryViewModel::TagPtr>> HistoryViewModel::allTags() {
    return m_store.readTags();
}

QList<HistoryViewModel::TagPtr> HistoryViewModel::tagsOfUpload(const UploadPtr& upload) {
    QList<TagPtr> tags;
    if (!upload)
        return tags;
    for (const QString& identifier : std::as_const(upload->tags))
        if (TagPtr tag = m_store.tagById(identifier))
            tags.append(std::move(tag));
    // By name as the store lists tags (byte order of the text, none first), then identifier,
    // so that a row's chips keep their order.
    std::sort(tags.begin(), tags.end(), [](const TagPtr& a, const TagPtr& b) {
        if (a->name.isNull() != b->name.isNull())
            return a->name.isNull();
        const QByteArray an = a->name.toUtf8(), bn = b->name.toUtf8();
        if (an != bn)
            return an < bn;
        return a->identifier < b->identifier;
    });
    return tags;
}

std::optional<Connection> HistoryViewModel::connectionOf(const UploadPtr& upload) const {
    if (!upload || upload->connectionKey.isEmpty())
        return std::nullopt;
    const auto it = m_connecitonCache.constFind(upload->connectionKey);
    if (it == m_connecitonCache.constEnd())
        return std::nullopt;
    const Dict record = it.value().toMap();
    const QVariant name = record.value(QStringLiteral("name"));
    if (name.typeId() != QMetaType::QString)
        return std::nullopt;
    return Connection{name.toString(), popoverlook::smallImageNameForConnection(record),
                      record.value(QStringLiteral("uploadMethod")).toString()};
}

// Per record.

QString HistoryViewModel::relativeDate(const UploadPtr& upload) {
    if (!upload)
        return QStringLiteral("-");
    return HistoryDateFormat::relative(upload->date, QDateTime::currentDateTimeUtc());
}

void HistoryViewModel::openUpload(const UploadPtr& upload) {
    if (!upload || upload->url.isEmpty())
        return;
    const QUrl url(upload->url, QUrl::StrictMode);
    // Only web links are opened.
    if (const QString why = UrlOpener::refusal(url, false); !why.isEmpty()) {
        SV_LOG_WARNING(QStringLiteral("Not opening %1: %2").arg(upload->url, why));
        return;
    }
    if (m_openUrl) {
        m_openUrl(url);
        return;
    }
    UrlOpener::shared()->openLink(upload->url);
}

void HistoryViewModel::exportHistory(std::function<void(bool written)> done) {
    // Exactly the uploads the current filter and search show, newest first.
    VXHistoryViewController::exportHistoryWithHistory(m_list->summaries(), std::move(done));
}

std::optional<QString> HistoryViewModel::urlString(const UploadPtr& upload) {
    if (!upload || upload->url.isNull())
        return std::nullopt;
    return upload->url;
}

} // namespace sv

#include "history/ScheduledDeletionsViewModel.h"

#include "history/HistoryHelper.h"
#include "history/ScheduledDeletionsTableModel.h"
#include "history/ScheduledDeletionsTexts.h"
#include "platform/Dispatch.h"
#include "platform/NotificationNames.h"
#include "platform/UrlOpener.h"
#include "store/VXCoreDataService.h"
#include "store/services/AutomaticFileDeletionHelper.h"

namespace sv {

namespace t = scheduledtexts;

namespace {
const QString kShowInHistory = QStringLiteral("showInHistory");
const QString kOpenUrl = QStringLiteral("openUrl");
const QString kRemoveScheduledDeletion = QStringLiteral("removeScheduledDeletion");
} // namespace

ScheduledDeletionsServices ScheduledDeletionsServices::standard(HistoryStore& store) {
    ScheduledDeletionsServices s;
    s.fetch = [&store]() -> std::optional<QList<HistoryStore::UploadPtr>> {
        return store.uploadHistoryWithAutoDeletionUploads();
    };
    s.connection = [](const QString& key) { return VXCoreDataService::sharedInstance().getConnectionWithKey(key); };
    s.showUploadInHistory = [](const QString& identifier) { HistoryHelper::openWindowAndShowUploadWithId(identifier); };
    s.openUrl = [](const QUrl& url) { UrlOpener::shared()->openLink(url.toString()); };
    s.removeAutomaticDeletion = [&store](const QString& identifier) {
        AutomaticFileDeletionHelper::removeAutomaticDeletionForUpload(store, identifier);
    };
    return s;
}

ScheduledDeletionsServices ScheduledDeletionsServices::standard() {
    return standard(VXCoreDataService::historyStore());
}

ScheduledDeletionsViewModel::ScheduledDeletionsViewModel(ScheduledDeletionsServices services, QObject* parent)
    : WindowModel(t::windowTitle(), QSize(660, 480), parent)
    , m_services(std::move(services))
    , m_table(new ScheduledDeletionsTableModel([this](const Upload& upload) { return connectionName(upload); }, this)) {}

ScheduledDeletionsViewModel::~ScheduledDeletionsViewModel() {
    *m_alive = false;
}

const QList<ScheduledDeletionsViewModel::UploadPtr>& ScheduledDeletionsViewModel::uploads() const {
    return m_table->uploads();
}

void ScheduledDeletionsViewModel::setSearchText(const QString& text) {
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    if (text.isEmpty())
        reloadWithNotification();
    followEmptyState();
}

QString ScheduledDeletionsViewModel::searchPrompt() const {
    return t::searchPrompt();
}

bool ScheduledDeletionsViewModel::showsEmptyState() const {
    return m_showsEmptyState;
}

QString ScheduledDeletionsViewModel::emptySymbol() const {
    return t::emptySymbol;
}

QString ScheduledDeletionsViewModel::emptyTitle() const {
    return t::emptyTitle();
}

QString ScheduledDeletionsViewModel::emptyText() const {
    return t::emptyText();
}

void ScheduledDeletionsViewModel::startObserving() {
    // Delivered on the posting thread; the list and the store belong to the main thread.
    const auto observer = [this, alive = m_alive](const Notification& note) {
        dispatch::mainOrNow([this, alive, note] {
            if (*alive && m_reloadHistory)
                reloadWithNotification(note);
        });
    };
    m_reloadHistory = std::make_unique<ScopedObserver>(notes::reloadHistory, observer, *m_services.center);
    m_uploadEndDone = std::make_unique<ScopedObserver>(notes::uploadEndDone, observer, *m_services.center);
    reloadWithNotification();
}

void ScheduledDeletionsViewModel::stopObserving() {
    m_reloadHistory.reset();
    m_uploadEndDone.reset();
    clear();
}

void ScheduledDeletionsViewModel::reloadWithNotification(const std::optional<Notification>& /*notification*/) {
    std::optional<QList<UploadPtr>> fetched = m_services.fetch ? m_services.fetch() : std::nullopt;
    if (!fetched)
        return;
    if (m_searchText.isEmpty()) {
        setUploads(std::move(*fetched));
        return;
    }
    const QString term = m_searchText.toLower();
    QList<UploadPtr> kept;
    for (UploadPtr& upload : *fetched) {
        if ((!upload->originalFilename.isNull() && upload->originalFilename.toLower().contains(term)) ||
            (!upload->url.isNull() && upload->url.toLower().contains(term)))
            kept.append(std::move(upload));
    }
    setUploads(std::move(kept));
}

void ScheduledDeletionsViewModel::clear() {
    setUploads({});
}

void ScheduledDeletionsViewModel::setUploads(QList<UploadPtr> uploads) {
    m_table->setUploads(std::move(uploads));
    Q_EMIT uploadsChanged();
    followEmptyState();
}

void ScheduledDeletionsViewModel::followEmptyState() {
    const bool empty = uploads().isEmpty() && m_searchText.isEmpty();
    if (empty == m_showsEmptyState)
        return;
    m_showsEmptyState = empty;
    Q_EMIT showsEmptyStateChanged();
}

QString ScheduledDeletionsViewModel::connectionName(const Upload& upload) const {
    if (upload.connectionKey.isEmpty() || !m_services.connection)
        return t::missing();
    const QVariant name = m_services.connection(upload.connectionKey).value(QStringLiteral("name"));
    return name.typeId() == QMetaType::QString ? name.toString() : t::missing();
}

ScheduledDeletionsViewModel::UploadPtr ScheduledDeletionsViewModel::upload(int row) const {
    return row >= 0 && row < uploads().size() ? uploads().at(row) : nullptr;
}

void ScheduledDeletionsViewModel::performRowAction(int row, const QString& name) {
    const UploadPtr record = upload(row);
    if (!record)
        return;
    if (name == kShowInHistory && !record->identifier.isEmpty() && m_services.showUploadInHistory) {
        m_services.showUploadInHistory(record->identifier);
    } else if (name == kOpenUrl && !record->url.isEmpty() && m_services.openUrl) {
        // Text that is no address opens nothing.
        const QUrl url(record->url, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            m_services.openUrl(url);
    }
}

std::vector<MenuRow> ScheduledDeletionsViewModel::rowMenu(int row) const {
    if (!upload(row))
        return {};
    return {MenuRow{kRemoveScheduledDeletion, t::removeScheduledDeletion()}};
}

void ScheduledDeletionsViewModel::performMenu(const UploadPtr& record, const QString& name) {
    if (!record || name != kRemoveScheduledDeletion || record->identifier.isEmpty())
        return;
    if (m_services.removeAutomaticDeletion)
        m_services.removeAutomaticDeletion(record->identifier);
    m_services.center->post(notes::reloadHistory);
}

} // namespace sv

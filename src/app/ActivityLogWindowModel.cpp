#include "app/ActivityLogWindowModel.h"

#include "app/ShellTexts.h"
#include "history/HistoryHelper.h"
#include "platform/DateText.h"
#include "platform/Log.h"
#include "platform/UrlOpener.h"
#include "store/ActivityLog.h"

namespace sv {

namespace {
const QString kShowInHistory = QStringLiteral("showInHistory");
const QString kOpenUrl = QStringLiteral("openUrl");
} // namespace

ActivityLogEventsModel::ActivityLogEventsModel(QObject* parent) : QAbstractTableModel(parent) {}

ActivityLogEventsModel::~ActivityLogEventsModel() = default;

void ActivityLogEventsModel::setEvents(QList<ActivityLogEvent> events) {
    beginResetModel();
    m_events = std::move(events);
    endResetModel();
}

QList<TableColumn> ActivityLogEventsModel::columns() {
    using S = TableColumn::Sizing;
    return {
        {shelltexts::activityDate(), 150, 110, S::Resizable, false, datetext::widestDateTime()},
        {shelltexts::activityType(), 125, 125, S::Resizable},
        {shelltexts::activityMessage(), 300, 200, S::Stretch},
        // Room for both buttons and the gaps around the second at our symbol size.
        {QString(), 40, 0, S::Fixed, true},
    };
}

TableRowActions ActivityLogEventsModel::actions(const ActivityLogEvent& event) {
    TableRowActions actions;
    if (!event.uploadId().value_or(QString()).isEmpty())
        actions.append({kShowInHistory, shelltexts::activityShowInHistorySymbol, shelltexts::activityShowInHistory()});
    if (!event.uploadUrl().value_or(QString()).isEmpty())
        actions.append({kOpenUrl, shelltexts::activityOpenUrlSymbol, shelltexts::activityOpenUrl(), 4, 4});
    return actions;
}

int ActivityLogEventsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_events.size());
}

int ActivityLogEventsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ActivityLogEventsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_events.size())
        return {};
    const ActivityLogEvent& event = m_events.at(index.row());
    switch (index.column()) {
    case DateColumn:
        if (role != Qt::DisplayRole)
            return {};
        return datetext::dateTime(event.date());
    case TypeColumn:
        return role == Qt::DisplayRole ? QVariant(event.typeToString()) : QVariant();
    case MessageColumn:
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(event.message()) : QVariant();
    case ActionsColumn:
        return role == tableroles::rowActions ? QVariant::fromValue(actions(event)) : QVariant();
    default:
        return {};
    }
}

QVariant ActivityLogEventsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return columns().at(section).title;
}

ActivityLogWindowServices ActivityLogWindowServices::standard(std::shared_ptr<UrlOpener> urls) {
    ActivityLogWindowServices s;
    s.showUploadInHistory = [](const QString& identifier) { HistoryHelper::openWindowAndShowUploadWithId(identifier); };
    s.openUrl = [urls = std::move(urls)](const QUrl& url) {
        (urls ? urls : UrlOpener::shared())->openLink(url.toString());
    };
    return s;
}

ActivityLogWindowModel::ActivityLogWindowModel(std::unique_ptr<ActivityLogViewModel> log,
                                               ActivityLogWindowServices services, QObject* parent)
    : WindowModel(shelltexts::activityLogTitle(), QSize(680, 480), parent)
    , m_log(std::move(log))
    , m_services(std::move(services))
    , m_table(new ActivityLogEventsModel(this)) {
    m_log->setEventsChangedHandler([this] { fill(); });
}

ActivityLogWindowModel::~ActivityLogWindowModel() {
    m_log->setEventsChangedHandler({});
    m_log->stopObserving();
}

void ActivityLogWindowModel::setSearchText(const QString& text) {
    if (text == m_log->searchText())
        return;
    // The log reloads itself when the text becomes empty.
    m_log->setSearchText(text);
    Q_EMIT searchTextChanged();
    fill();
}

QString ActivityLogWindowModel::searchPrompt() const {
    return shelltexts::activitySearchPrompt();
}

void ActivityLogWindowModel::submitSearch() {
    m_log->reload();
}

QString ActivityLogWindowModel::emptySymbol() const {
    return shelltexts::activityEmptySymbol;
}

QString ActivityLogWindowModel::emptyTitle() const {
    return shelltexts::activityEmptyTitle();
}

QString ActivityLogWindowModel::emptyText() const {
    return shelltexts::activityEmptyText();
}

QString ActivityLogWindowModel::clearSymbol() const {
    return shelltexts::activityClearSymbol;
}

QString ActivityLogWindowModel::clearHelp() const {
    return shelltexts::activityClearHelp();
}

void ActivityLogWindowModel::clearLog() {
    if (const Status cleared = m_log->log().clearEventsFromDatabase(); !cleared)
        SV_LOG_ERROR(QStringLiteral("The activity log could not be emptied: %1").arg(cleared.error().message));
    m_log->reload();
}

void ActivityLogWindowModel::startObserving() {
    m_log->startObserving();
}

void ActivityLogWindowModel::stopObserving() {
    m_log->stopObserving();
}

void ActivityLogWindowModel::performRowAction(int row, const QString& name) {
    const QList<ActivityLogEvent>& events = m_table->events();
    if (row < 0 || row >= events.size())
        return;
    const ActivityLogEvent& event = events.at(row);
    if (name == kShowInHistory) {
        const QString identifier = event.uploadId().value_or(QString());
        if (!identifier.isEmpty() && m_services.showUploadInHistory)
            m_services.showUploadInHistory(identifier);
    } else if (name == kOpenUrl) {
        // Text that is no address opens nothing.
        const QUrl url(event.uploadUrl().value_or(QString()), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && m_services.openUrl)
            m_services.openUrl(url);
    }
}

void ActivityLogWindowModel::fill() {
    if (m_table->events().constData() != m_log->events().constData() ||
        m_table->events().size() != m_log->events().size())
        m_table->setEvents(m_log->events());
    const bool empty = m_log->events().isEmpty() && m_log->searchText().isEmpty();
    if (empty != m_showsEmptyState) {
        m_showsEmptyState = empty;
        Q_EMIT showsEmptyStateChanged();
    }
}

} // namespace sv

#include "app/ActivityLogWindowModel.h"

#include "app/ShellTexts.h"

#include <QLocale>

namespace sv {

ActivityLogEventsModel::ActivityLogEventsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ActivityLogEventsModel::setEvents(QList<ActivityLogEvent> events) {
    beginResetModel();
    m_events = std::move(events);
    endResetModel();
}

int ActivityLogEventsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_events.size());
}

int ActivityLogEventsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString ActivityLogEventsModel::dateText(const QDateTime& date) {
    return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
}

QVariant ActivityLogEventsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_events.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const ActivityLogEvent& event = m_events.at(index.row());
    switch (index.column()) {
    case DateColumn:
        return dateText(event.date());
    case EventColumn:
        return event.typeToString();
    case MessageColumn:
        return event.message();
    case LinkColumn:
        return event.uploadUrl().value_or(QString());
    default:
        return {};
    }
}

QVariant ActivityLogEventsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case DateColumn:
        return shelltexts::activityDate();
    case EventColumn:
        return shelltexts::activityEvent();
    case MessageColumn:
        return shelltexts::activityMessage();
    case LinkColumn:
        return shelltexts::activityLink();
    default:
        return {};
    }
}

ActivityLogWindowModel::ActivityLogWindowModel(std::unique_ptr<ActivityLogViewModel> log, QObject* parent)
    : WindowModel(shelltexts::activityLogTitle(), QSize(720, 420), parent)
    , m_log(std::move(log))
    , m_table(new ActivityLogEventsModel(this)) {
    m_log->setEventsChangedHandler([this] { fill(); });
    m_log->startObserving();
    fill();
}

ActivityLogWindowModel::~ActivityLogWindowModel() {
    m_log->setEventsChangedHandler({});
    m_log->stopObserving();
}

void ActivityLogWindowModel::setSearchText(const QString& text) {
    if (text == m_log->searchText())
        return;
    m_log->setSearchText(text);
    m_log->reload();
    Q_EMIT searchTextChanged();
}

QString ActivityLogWindowModel::searchPlaceholder() const {
    return shelltexts::search();
}

QString ActivityLogWindowModel::emptyText() const {
    return m_emptyText;
}

void ActivityLogWindowModel::fill() {
    m_table->setEvents(m_log->events());
    const QString empty = !m_log->events().isEmpty()       ? QString()
                          : m_log->searchText().isEmpty() ? shelltexts::activityEmpty()
                                                          : shelltexts::activityNoMatch();
    if (empty != m_emptyText) {
        m_emptyText = empty;
        Q_EMIT emptyTextChanged();
    }
}

} // namespace sv

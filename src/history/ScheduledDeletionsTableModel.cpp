#include "history/ScheduledDeletionsTableModel.h"

#include "history/ScheduledDeletionsTexts.h"
#include "platform/DateText.h"

namespace sv {

namespace t = scheduledtexts;

ScheduledDeletionsTableModel::ScheduledDeletionsTableModel(ConnectionName connectionName, QObject* parent)
    : QAbstractTableModel(parent)
    , m_connectionName(std::move(connectionName)) {}

ScheduledDeletionsTableModel::~ScheduledDeletionsTableModel() = default;

void ScheduledDeletionsTableModel::setUploads(QList<UploadPtr> uploads) {
    beginResetModel();
    m_uploads = std::move(uploads);
    endResetModel();
}

QList<TableColumn> ScheduledDeletionsTableModel::columns() {
    using S = TableColumn::Sizing;
    return {
        {t::dateColumn(), 110, 0, S::Fixed, false, datetext::widestDateTime()},
        {t::typeColumn(), 110, 0, S::Fixed},
        {t::connectionColumn(), 75, 0, S::Fixed},
        {t::fileColumn(), 200, 0, S::Stretch},
        {QString(), 80, 0, S::Fixed, true},
    };
}

QString ScheduledDeletionsTableModel::text(const Upload& upload, int column) const {
    switch (column) {
    case DateColumn:
        if (!upload.autodeleteDate.isValid())
            return t::missing();
        return datetext::dateTime(upload.autodeleteDate);
    case TypeColumn:
        return upload.autodeleteType == 1   ? t::historyType()
               : upload.autodeleteType == 2 ? t::serverType()
                                            : t::missing();
    case ConnectionColumn:
        return m_connectionName ? m_connectionName(upload) : t::missing();
    case FileColumn:
        return upload.originalFilename.isNull() ? t::missing() : upload.originalFilename;
    default:
        return {};
    }
}

QString ScheduledDeletionsTableModel::toolTip(const Upload& upload, int column) const {
    switch (column) {
    case DateColumn:
        return t::dateHelp();
    case TypeColumn:
        return upload.autodeleteType == 1   ? t::historyTypeHelp()
               : upload.autodeleteType == 2 ? t::serverTypeHelp()
                                            : QString();
    case ConnectionColumn:
    case FileColumn:
        return text(upload, column);
    default:
        return {};
    }
}

TableRowActions ScheduledDeletionsTableModel::actions(const Upload& upload) {
    TableRowActions actions;
    if (!upload.identifier.isEmpty())
        actions.append({QStringLiteral("showInHistory"), t::showInHistorySymbol, t::showInHistoryHelp(), 0, 4});
    if (!upload.url.isEmpty())
        actions.append({QStringLiteral("openUrl"), t::openUrlSymbol, t::openUrlHelp(), 0, 4});
    actions.append({QStringLiteral("menu"), t::menuSymbol, QString(), 0, 4, true});
    return actions;
}

int ScheduledDeletionsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_uploads.size());
}

int ScheduledDeletionsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScheduledDeletionsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_uploads.size())
        return {};
    const Upload& upload = *m_uploads.at(index.row());
    if (index.column() == ActionsColumn)
        return role == tableroles::rowActions ? QVariant::fromValue(actions(upload)) : QVariant();
    if (role == Qt::DisplayRole)
        return text(upload, index.column());
    if (role == Qt::ToolTipRole) {
        const QString help = toolTip(upload, index.column());
        return help.isEmpty() ? QVariant() : QVariant(help);
    }
    return {};
}

QVariant ScheduledDeletionsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return columns().at(section).title;
}

} // namespace sv

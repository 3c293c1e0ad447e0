#pragma once

// The rows of the "Scheduled Automatic File Deletions" table, one per scheduled upload in the
// given order: the deletion date (the locale's numeric date and short time), the kind of
// deletion, the connection's name, the file name, and the row's buttons; each text cell has its
// tooltip. Dates are formatted when a row is drawn, not when the list is set.

#include "platform/TableColumn.h"
#include "store/HistoryStore.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>

namespace sv {

class ScheduledDeletionsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, TypeColumn, ConnectionColumn, FileColumn, ActionsColumn, ColumnCount };
    using UploadPtr = HistoryStore::UploadPtr;
    using ConnectionName = std::function<QString(const Upload& upload)>;

    explicit ScheduledDeletionsTableModel(ConnectionName connectionName, QObject* parent = nullptr);
    ~ScheduledDeletionsTableModel() override;

    void setUploads(QList<UploadPtr> uploads);
    const QList<UploadPtr>& uploads() const { return m_uploads; }

    static QList<TableColumn> columns();
    // The texts of a row's cells and their tooltips (none where a cell has no tooltip).
    QString text(const Upload& upload, int column) const;
    QString toolTip(const Upload& upload, int column) const;
    // The buttons: "showInHistory" with an identifier, "openUrl" with a link, and the "menu".
    static TableRowActions actions(const Upload& upload);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<UploadPtr> m_uploads;
    ConnectionName m_connectionName;
};

} // namespace sv

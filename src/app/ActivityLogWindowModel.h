#pragma once

// The "Activity Log" window's model: the events, newest first, as a table (date, event, message,
// link) with its column headers, the search field (set on every edit, applied at once) and the
// line shown when the table is empty.

#include "platform/WindowModel.h"
#include "store/ActivityLogViewModel.h"

#include <QAbstractTableModel>
#include <memory>

namespace sv {

class ActivityLogEventsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, EventColumn, MessageColumn, LinkColumn, ColumnCount };

    explicit ActivityLogEventsModel(QObject* parent = nullptr);
    void setEvents(QList<ActivityLogEvent> events);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The date as the table shows it: the locale's short date and time, local time.
    static QString dateText(const QDateTime& date);

private:
    QList<ActivityLogEvent> m_events;
};

class ActivityLogWindowModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
public:
    explicit ActivityLogWindowModel(std::unique_ptr<ActivityLogViewModel> log = std::make_unique<ActivityLogViewModel>(),
                                    QObject* parent = nullptr);
    ~ActivityLogWindowModel() override;

    ActivityLogEventsModel* events() const { return m_table; }
    QString searchText() const { return m_log->searchText(); }
    // A new term applies at once, not only at the next reload.
    void setSearchText(const QString& text);
    QString searchPlaceholder() const;
    // Empty while there are rows.
    QString emptyText() const;

Q_SIGNALS:
    void searchTextChanged();
    void emptyTextChanged();

private:
    void fill();

    std::unique_ptr<ActivityLogViewModel> m_log;
    ActivityLogEventsModel* m_table;
    QString m_emptyText;
};

} // namespace sv

#include "store/HistorySalvage.h"

#include "platform/Log.h"
#include "store/HistorySchema.h"
#include "store/SqliteStatement.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace sv::history {
namespace {

constexpr qint64 kLastRowid = std::numeric_limits<qint64>::max();

struct Finalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// Null when the statement cannot be prepared (the damaged file's schema does not read, or lacks
// the table or index).
Statement prepare(sqlite3* db, const QString& sql) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

// Table, column and index names come from the new history's own schema.
QString quoted(QString name) {
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The first column of every row of `sql` (its one parameter bound to `argument`); the rows read
// until one did not.
QStringList firstColumn(sqlite3* db, const char* sql, const QString& argument = {}) {
    QStringList values;
    Statement statement = prepare(db, QString::fromLatin1(sql));
    if (!statement)
        return values;
    if (!argument.isNull()) {
        const QByteArray utf8 = argument.toUtf8();
        sqlite3_bind_text(statement.get(), 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        values << QString::fromUtf8(text, sqlite3_column_bytes(statement.get(), 0));
    }
    return values;
}

// The tables of the new history, each after the tables its foreign keys refer to.
QStringList tablesInOrder(sqlite3* db) {
    const QStringList tables = firstColumn(
        db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
            "ESCAPE '\\' ORDER BY name");
    QStringList ordered;
    QSet<QString> placed;
    QSet<QString> visiting; // a reference back to a table being placed is left to the check
    std::function<void(const QString&)> place = [&](const QString& table) {
        if (placed.contains(table) || visiting.contains(table))
            return;
        visiting.insert(table);
        for (const QString& parent :
             firstColumn(db, "SELECT \"table\" FROM pragma_foreign_key_list(?1)", table))
            if (tables.contains(parent))
                place(parent);
        visiting.remove(table);
        placed.insert(table);
        ordered << table;
    };
    for (const QString& table : tables)
        place(table);
    return ordered;
}

// `from` moved up by `by`, stopping at the last rowid there can be.
qint64 advanced(qint64 from, quint64 by) {
    const quint64 room = quint64(kLastRowid) - quint64(from);
    return by >= room ? kLastRowid : qint64(quint64(from) + by);
}

quint64 distance(qint64 low, qint64 high) {
    return quint64(high) - quint64(low);
}

// One table's rows, copied one by one into the new history.
struct TableCopy {
    sqlite3* into = nullptr;
    Statement insert;
    qint64 copied = 0;
    qint64 refused = 0; // by the new history's constraints (a link to a record that did not read)

    // The row's columns from `first` on; SQLite's result of the insert.
    int copy(sqlite3_stmt* row, int first) {
        sqlite3_reset(insert.get());
        const int count = sqlite3_bind_parameter_count(insert.get());
        for (int i = 0; i < count; ++i)
            sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(row, first + i));
        const int rc = sqlite3_step(insert.get());
        if (rc == SQLITE_DONE)
            ++copied;
        else
            ++refused;
        return rc == SQLITE_DONE ? SQLITE_DONE : sqlite3_extended_errcode(into);
    }
};

// Whether a seek to the first row at or after `rowid` reads.
bool seekReads(sqlite3_stmt* probe, qint64 rowid) {
    sqlite3_reset(probe);
    sqlite3_bind_int64(probe, 1, rowid);
    const int rc = sqlite3_step(probe);
    sqlite3_reset(probe);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The first rowid after `failing` (where a read fails) from which the table reads again: found
// by steps that double, then narrowed down, so that the rows after a broken page are all kept.
// None when nothing after it reads.
std::optional<qint64> readsAgainFrom(sqlite3_stmt* probe, qint64 failing) {
    qint64 low = failing;
    qint64 high = failing;
    for (quint64 step = 1;; step = step > (quint64(1) << 62) ? step : step * 2) {
        if (low == kLastRowid)
            return std::nullopt;
        high = advanced(low, step);
        if (seekReads(probe, high))
            break;
        low = high;
    }
    while (distance(low, high) > 1) {
        const qint64 middle = advanced(low, distance(low, high) / 2);
        (seekReads(probe, middle) ? high : low) = middle;
    }
    return high;
}

void copyByRowid(sqlite3* from, const QString& table, const QString& columns, TableCopy& copy) {
    Statement scan = prepare(from, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ?1 "
                                                  "ORDER BY rowid")
                                       .arg(columns, quoted(table)));
    Statement probe = prepare(
        from, QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ?1 ORDER BY rowid LIMIT 1")
                  .arg(quoted(table)));
    if (!scan || !probe)
        return;
    qint64 next = std::numeric_limits<qint64>::min();
    for (;;) {
        sqlite3_reset(scan.get());
        sqlite3_bind_int64(scan.get(), 1, next);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
            const qint64 rowid = sqlite3_column_int64(scan.get(), 0);
            copy.copy(scan.get(), 1);
            if (rowid == kLastRowid)
                return;
            next = rowid + 1;
        }
        if (rc == SQLITE_DONE)
            return;
        // A row whose key reads but whose values do not (a broken page of a long value) is
        // the one row lost; otherwise the page of keys itself is broken.
        sqlite3_reset(probe.get());
        sqlite3_bind_int64(probe.get(), 1, next);
        rc = sqlite3_step(probe.get());
        const qint64 unreadable = rc == SQLITE_ROW ? sqlite3_column_int64(probe.get(), 0) : 0;
        sqlite3_reset(probe.get());
        if (rc == SQLITE_DONE)
            return;
        if (rc == SQLITE_ROW) {
            if (unreadable == kLastRowid)
                return;
            next = unreadable + 1;
            continue;
        }
        const std::optional<qint64> after = readsAgainFrom(probe.get(), next);
        if (!after)
            return;
        next = *after;
    }
}

// A table without rowids is read in the order of its key from both ends: what a broken page
// stops in one direction is read from the other up to it.
void copyByKey(sqlite3* from, const QString& table, const QString& columns,
               const QStringList& key, TableCopy& copy) {
    for (const QLatin1String direction : {QLatin1String(" ASC"), QLatin1String(" DESC")}) {
        QStringList order;
        for (const QString& column : key)
            order << quoted(column) + direction;
        Statement scan = prepare(from, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                           .arg(columns, quoted(table), order.join(QLatin1String(", "))));
        if (!scan)
            return;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(scan.get())) == SQLITE_ROW)
            if (copy.copy(scan.get(), 0) == SQLITE_CONSTRAINT_PRIMARYKEY)
                return; // the other end's rows meet those read before
        if (rc == SQLITE_DONE)
            return;
    }
}

// The rows the damaged file holds, by an index of the table (it may read whole where the
// table's own pages do not); -1 when no count reads.
qint64 countedRows(sqlite3* from, sqlite3* into, const QString& table) {
    QStringList through;
    for (const QString& index :
         firstColumn(into, "SELECT name FROM pragma_index_list(?1) WHERE partial = 0", table))
        through << QStringLiteral(" INDEXED BY ") + quoted(index);
    through << QString();
    for (const QString& by : through) {
        Statement count =
            prepare(from, QStringLiteral("SELECT count(*) FROM %1%2").arg(quoted(table), by));
        if (count && sqlite3_step(count.get()) == SQLITE_ROW)
            return sqlite3_column_int64(count.get(), 0);
    }
    return -1;
}

void copyTable(sqlite3* from, sqlite3* into, const QString& table, Salvaged& salvaged) {
    const char* columnsSql = "SELECT name FROM pragma_table_info(?1) ORDER BY cid";
    const QStringList theirs = firstColumn(from, columnsSql, table);
    QStringList columns;
    for (const QString& column : firstColumn(into, columnsSql, table))
        if (theirs.contains(column))
            columns << quoted(column);
    if (columns.isEmpty())
        return; // not in the damaged file, or its schema does not read
    const QString list = columns.join(QLatin1String(", "));
    QStringList parameters;
    for (qsizetype i = 0; i < columns.size(); ++i)
        parameters << QStringLiteral("?");

    TableCopy copy;
    copy.into = into;
    copy.insert = prepare(into, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(quoted(table), list, parameters.join(QLatin1Char(','))));
    // What a new file starts with (the synchronisation's control row) gives way to the damaged
    // file's rows, and stays when none of them reads.
    if (!copy.insert || !sqliteExec(into, "SAVEPOINT salvage_table"))
        return;
    sqliteExec(into, QStringLiteral("DELETE FROM %1").arg(quoted(table)).toUtf8().constData());
    if (prepare(from, QStringLiteral("SELECT rowid FROM %1 LIMIT 0").arg(quoted(table))))
        copyByRowid(from, table, list, copy);
    else
        copyByKey(from, table, list,
                  firstColumn(into, "SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk",
                              table),
                  copy);
    if (copy.copied == 0)
        sqliteExec(into, "ROLLBACK TO salvage_table");
    sqliteExec(into, "RELEASE salvage_table");

    const qint64 counted = countedRows(from, into, table);
    const qint64 unread = counted < 0 ? -1 : std::max<qint64>(0, counted - copy.copied);
    SV_LOG_INFO(QStringLiteral("History %1: %2 rows carried over from the damaged file, %3 refused, "
                               "%4 not read")
                    .arg(table)
                    .arg(copy.copied)
                    .arg(copy.refused)
                    .arg(unread < 0 ? QStringLiteral("an unknown number") : QString::number(unread)));
    if (table == QLatin1String("Upload")) {
        salvaged.uploads = copy.copied;
        salvaged.unreadUploads = unread;
    }
}

} // namespace

Salvaged salvage(sqlite3* into, const QString& damaged, const QByteArray& name) {
    Salvaged salvaged;
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &opened,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    const std::unique_ptr<sqlite3, Close> from(opened);
    if (rc != SQLITE_OK) {
        SV_LOG_WARNING(QStringLiteral("The damaged upload history %1 cannot be read again: %2")
                           .arg(damaged, QString::fromUtf8(sqlite3_errmsg(opened))));
        return salvaged;
    }
    // Read, never written: not even the journal is written back when it closes, and nothing in
    // its schema runs.
    sqlite3_db_config(opened, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(opened, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqliteExec(opened, "PRAGMA query_only = 1; PRAGMA trusted_schema = 0");

    const QStringList version = firstColumn(opened, "PRAGMA user_version");
    if (version.isEmpty() || (version.first().toInt() != kCurrentVersion &&
                              version.first().toInt() != kCurrentVersion - 1)) {
        SV_LOG_WARNING(QStringLiteral("Nothing of the damaged upload history %1 is carried over: "
                                      "%2")
                           .arg(damaged, version.isEmpty()
                                             ? QStringLiteral("its version cannot be read")
                                             : QStringLiteral("it is of version %1")
                                                   .arg(version.first())));
        return salvaged;
    }

    // The rows are carried as they were: copying them is no change for the synchronisation to
    // journal.
    int triggers = 1;
    sqlite3_db_config(into, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &triggers);
    if (sqliteExec(into, "BEGIN IMMEDIATE")) {
        for (const QString& table : tablesInOrder(into))
            copyTable(opened, into, table, salvaged);
        if (const Status committed = sqliteExec(into, "COMMIT"); !committed) {
            SV_LOG_ERROR(QStringLiteral("The records read from the damaged upload history could "
                                        "not be saved: %1")
                             .arg(committed.error().toString()));
            sqliteExec(into, "ROLLBACK");
            salvaged.uploads = 0;
        }
    }
    sqlite3_db_config(into, SQLITE_DBCONFIG_ENABLE_TRIGGER, triggers, nullptr);
    return salvaged;
}

} // namespace sv::history

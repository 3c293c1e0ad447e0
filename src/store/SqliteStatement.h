#pragma once

// A prepared SQLite statement. Values only ever reach SQL through bind(), never through the
// text of the statement.

#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUtf8StringView>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace sv {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool prepared() const { return m_stmt != nullptr; }

    // 1-based positions. A null QString, empty QByteArray or invalid date binds NULL.
    void bind(int index, const QString& value);
    void bind(int index, const QByteArray& value);
    void bind(int index, qint64 value);
    void bind(int index, bool value) { bind(index, qint64(value ? 1 : 0)); }
    void bind(int index, const QDateTime& value);
    // Strings, numbers and data; anything else binds NULL.
    void bind(int index, const QVariant& value);

    // Runs one step: true with a row available, false when done; an error sets error().
    bool step();
    // Makes the statement ready to run again, its bindings cleared.
    void reset();
    // Steps to the end; the failure when there was one.
    Status run();
    bool failed() const { return m_failed; }
    Error error() const;

    bool isNull(int column) const;
    QString text(int column) const; // NULL gives a null QString
    // The column's text as stored, valid until the next step or reset.
    QUtf8StringView utf8(int column) const;
    QByteArray blob(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QDateTime date(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_failed = false;
};

// The database's last error as an Error of the history domain.
Error sqliteError(sqlite3* db, const QString& what);
// Runs fixed SQL text (no values) such as schema statements.
Status sqliteExec(sqlite3* db, const char* sql);

} // namespace sv

#include "store/SqliteStatement.h"

#include <cmath>
#include <sqlite3.h>

namespace sv {

Error sqliteError(sqlite3* db, const QString& what) {
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
    const QString detail =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database");
    return makeError(QStringLiteral("History"), code,
                     QStringLiteral("The upload history could not be read or written (%1: %2).")
                         .arg(what, detail));
}

Status sqliteExec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        return sqliteError(db, QStringLiteral("exec"));
    }
    return {};
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
    : m_db(db) {
    if (!db || sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        m_stmt = nullptr;
        m_failed = true;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::bind(int index, const QString& value) {
    if (!m_stmt)
        return;
    if (value.isNull()) {
        sqlite3_bind_null(m_stmt, index);
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, const QByteArray& value) {
    if (!m_stmt)
        return;
    if (value.isNull())
        sqlite3_bind_null(m_stmt, index);
    else
        sqlite3_bind_blob(m_stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, qint64 value) {
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
}

// Dates are seconds since 1970-01-01 UTC with millisecond precision.
void SqliteStatement::bind(int index, const QDateTime& value) {
    if (!m_stmt)
        return;
    if (!value.isValid())
        sqlite3_bind_null(m_stmt, index);
    else
        sqlite3_bind_double(m_stmt, index, double(value.toMSecsSinceEpoch()) / 1000.0);
}

void SqliteStatement::bind(int index, const QVariant& value) {
    if (!m_stmt)
        return;
    switch (value.typeId()) {
    case QMetaType::QString:
        bind(index, value.toString());
        break;
    case QMetaType::QByteArray:
        bind(index, value.toByteArray());
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        bind(index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case QMetaType::QDateTime:
        bind(index, value.toDateTime());
        break;
    default:
        sqlite3_bind_null(m_stmt, index);
    }
}

void SqliteStatement::reset() {
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_failed = false;
}

bool SqliteStatement::step() {
    if (!m_stmt || m_failed)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_failed = true;
    return false;
}

Status SqliteStatement::run() {
    while (step()) {
    }
    if (m_failed)
        return error();
    return {};
}

Error SqliteStatement::error() const {
    return sqliteError(m_db, QStringLiteral("statement"));
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString SqliteStatement::text(int column) const {
    if (isNull(column))
        return {};
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    QString value = QString::fromUtf8(data, size);
    return value.isNull() ? QString(QLatin1String("")) : value;
}

QUtf8StringView SqliteStatement::utf8(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return {data, sqlite3_column_bytes(m_stmt, column)};
}

QByteArray SqliteStatement::blob(int column) const {
    if (isNull(column))
        return {};
    const void* data = sqlite3_column_blob(m_stmt, column);
    const int size = sqlite3_column_bytes(m_stmt, column);
    return size > 0 ? QByteArray(static_cast<const char*>(data), size) : QByteArray("");
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

QDateTime SqliteStatement::date(int column) const {
    if (isNull(column))
        return {};
    const double seconds = sqlite3_column_double(m_stmt, column);
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

} // namespace sv

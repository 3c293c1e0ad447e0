#include "platform/Dispatch.h"
#include "store/HistorySchema.h"
#include "store/HistoryStore.h"
#include "store/SqliteStatement.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace sv {
namespace {

// The path's extension in lower case, as the history's file types are named: the text after the
// last dot of the last path component, none for a name that starts with its only dot or ends
// with a dot. Read from the stored bytes, without a round trip through the text functions.
QByteArray lowerExtension(QUtf8StringView path) {
    const QByteArrayView bytes(path.data(), path.size());
    const qsizetype start = bytes.lastIndexOf('/') + 1;
    const qsizetype dot = bytes.lastIndexOf('.');
    if (dot <= start || dot == bytes.size() - 1)
        return {};
    const QByteArrayView extension = bytes.sliced(dot + 1);
    for (const char c : extension)
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(extension).toLower().toUtf8();
    return extension.toByteArray().toLower();
}

// One pass over the matching rows in the file's order, reading only the columns at the front of
// each row; each value is placed here by its newest upload (date, then key), as a walk newest
// first would meet it. Sorting every row to group them in SQLite would cost several times as much.
std::optional<HistoryStore::OutlineValues>
readOutlineValues(sqlite3* db, const HistoryFetchRequest& request, Error* error) {
    QByteArray sql =
        "SELECT localUrl, originalFilename, connectionKey, date, id FROM Upload WHERE " +
        request.predicate.sql();
    if (request.limit > 0)
        sql += " ORDER BY date DESC, id DESC LIMIT " + QByteArray::number(request.limit);
    SqliteStatement query(db, sql.constData());
    const QVariantList& arguments = request.predicate.arguments();
    for (int i = 0; i < arguments.size(); ++i)
        query.bind(i + 1, arguments.at(i));
    struct Newest {
        double date;
        qint64 key;
        bool operator<(const Newest& o) const {
            return date < o.date || (date == o.date && key < o.key);
        }
    };
    QHash<QByteArray, Newest> extensions;
    QHash<QByteArray, Newest> connections;
    const auto note = [](QHash<QByteArray, Newest>& seen, QUtf8StringView value, const Newest& at) {
        if (value.isEmpty() || value == QUtf8StringView(".", 1))
            return;
        const QByteArray key = QByteArray::fromRawData(value.data(), value.size());
        auto it = seen.find(key);
        if (it == seen.end())
            seen.insert(QByteArray(value.data(), value.size()), at);
        else if (*it < at)
            *it = at;
    };
    while (query.step()) {
        // Undated uploads come after every dated one, as the date order puts them.
        const Newest at{query.isNull(3) ? -std::numeric_limits<double>::infinity() : query.real(3),
                        query.integer(4)};
        const QUtf8StringView local = query.utf8(0);
        const QByteArray extension = lowerExtension(local.isEmpty() ? query.utf8(1) : local);
        note(extensions, QUtf8StringView(extension.constData(), extension.size()), at);
        note(connections, query.utf8(2), at);
    }
    if (query.failed()) {
        if (error)
            *error = query.error();
        return std::nullopt;
    }
    const auto ordered = [](const QHash<QByteArray, Newest>& seen) {
        std::vector<std::pair<Newest, QByteArray>> list;
        for (auto it = seen.begin(); it != seen.end(); ++it)
            list.push_back({it.value(), it.key()});
        std::sort(list.begin(), list.end(),
                  [](const auto& a, const auto& b) { return b.first < a.first; });
        QStringList out;
        for (const auto& entry : list)
            out << QString::fromUtf8(entry.second);
        return out;
    };
    HistoryStore::OutlineValues values;
    values.extensions = ordered(extensions);
    values.connectionKeys = ordered(connections);
    return values;
}

} // namespace

std::optional<HistoryStore::OutlineValues>
HistoryStore::fetchOutlineValues(const HistoryFetchRequest& request, Error* error) {
    assertMainThread();
    if (!m_db || hasChanges()) {
        if (error)
            *error = makeError(QStringLiteral("History"), 3,
                               QStringLiteral("The upload history is not available."));
        return std::nullopt;
    }
    return readOutlineValues(m_db, request, error);
}

bool HistoryStore::fetchOutlineValuesLater(const HistoryFetchRequest& request, OutlineDone done) {
    assertMainThread();
    if (!m_db || hasChanges())
        return false;
    readOnOwnConnection([request, done = std::move(done)](sqlite3* db, Error error) mutable {
        std::optional<OutlineValues> values;
        if (db)
            values = readOutlineValues(db, request, &error);
        return std::function<void()>(
            [values = std::move(values), error, done = std::move(done)] { done(values, error); });
    });
    return true;
}

sqlite3* HistoryStore::openReader(const QByteArray& file, Error& error) {
    sqlite3* db = nullptr;
    // The file as the last save left it: the journal's readers see every commit made so far.
    // A read-only store's name is a URI that says how it opens.
    const int mode = file.startsWith("file:") ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(file.constData(), &db, mode | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = makeError(QStringLiteral("History"), 3,
                          QString::fromUtf8(db ? sqlite3_errmsg(db) : "no memory"));
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    if (Status registered = history::registerQueryFunctions(db); !registered) {
        error = registered.error();
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

void HistoryStore::readOnOwnConnection(OwnConnectionRead read) {
    if (!m_outlineReads)
        m_outlineReads = std::make_unique<dispatch::SerialQueue>(QStringLiteral("History outline"));
    const QByteArray file = readerName();
    m_outlineReads->async([file, read = std::move(read)]() mutable {
        Error error;
        sqlite3* db = openReader(file, error);
        std::function<void()> apply = read(db, error);
        sqlite3_close_v2(db);
        dispatch::main(std::move(apply));
    });
}

} // namespace sv

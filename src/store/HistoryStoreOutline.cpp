#include "store/HistoryStore.h"
#include "store/SqliteStatement.h"

#include <QHash>
#include <algorithm>
#include <limits>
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
    // One pass over the matching rows in the file's order, reading only the columns at the
    // front of each row; each value is placed here by its newest upload (date, then key), as a
    // walk newest first would meet it. Sorting every row to group them in SQLite would cost
    // several times as much.
    QByteArray sql =
        "SELECT localUrl, originalFilename, connectionKey, date, id FROM Upload WHERE " +
        request.predicate.sql();
    if (request.limit > 0)
        sql += " ORDER BY date DESC, id DESC LIMIT " + QByteArray::number(request.limit);
    SqliteStatement query(m_db, sql.constData());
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
    OutlineValues values;
    values.extensions = ordered(extensions);
    values.connectionKeys = ordered(connections);
    return values;
}

} // namespace sv

#include "store/HistoryStore.h"
#include "store/SqliteStatement.h"

namespace sv {

std::optional<HistoryStore::OutlineValues>
HistoryStore::fetchOutlineValues(const HistoryFetchRequest& request, Error* error) {
    assertMainThread();
    if (!m_db || hasChanges()) {
        if (error)
            *error = makeError(QStringLiteral("History"), 3,
                               QStringLiteral("The upload history is not available."));
        return std::nullopt;
    }
    // One read of the matching rows; each value's place is the first row that has it.
    const QByteArray order = request.sort == HistorySort::AutodeleteSoonest
                                 ? "ORDER BY autodeleteDate ASC, id ASC"
                                 : "ORDER BY date DESC, id DESC";
    QByteArray rows =
        "SELECT sv_lower_extension(CASE WHEN localUrl IS NOT NULL AND localUrl <> '' THEN "
        "localUrl ELSE originalFilename END) AS e, connectionKey AS c, ROW_NUMBER() OVER (" +
        order + ") AS pos FROM Upload WHERE " + request.predicate.sql();
    if (request.limit > 0)
        rows += " LIMIT " + QByteArray::number(request.limit);
    const QByteArray sql = "WITH r AS MATERIALIZED (" + rows +
                           ") SELECT 0, e, MIN(pos) FROM r WHERE e <> '' AND e <> '.' GROUP BY e "
                           "UNION ALL SELECT 1, c, MIN(pos) FROM r WHERE c <> '' GROUP BY c "
                           "ORDER BY 1, 3";
    SqliteStatement query(m_db, sql.constData());
    const QVariantList& arguments = request.predicate.arguments();
    for (int i = 0; i < arguments.size(); ++i)
        query.bind(i + 1, arguments.at(i));
    OutlineValues values;
    while (query.step()) {
        if (query.integer(0) == 0)
            values.extensions.append(query.text(1));
        else
            values.connectionKeys.append(query.text(1));
    }
    if (query.failed()) {
        if (error)
            *error = query.error();
        return std::nullopt;
    }
    return values;
}

} // namespace sv

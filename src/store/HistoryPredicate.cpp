#include "store/HistoryPredicate.h"

#include "store/SearchFolding.h"

#include <string_view>

namespace sv {
namespace {

QString orEmpty(const QString& s) {
    return s.isNull() ? QString(QLatin1String("")) : s;
}

} // namespace

HistoryPredicate HistoryPredicate::base() {
    return {"length(identifier) > 0", {}};
}

HistoryPredicate HistoryPredicate::extension(const QString& extension) {
    return {"search_extension = ?", {orEmpty(history::foldForSearch(extension))}};
}

HistoryPredicate HistoryPredicate::connection(const QString& connectionKey) {
    return {"connectionKey = ?", {orEmpty(connectionKey)}};
}

HistoryPredicate HistoryPredicate::search(const QString& term) {
    // The folded term, found literally: no character of it is a wildcard.
    return {"sv_contains(?, search_filename, search_description, search_identifier)",
            {orEmpty(history::foldForSearch(term))}};
}

HistoryPredicate HistoryPredicate::filenameContains(const QString& term) {
    return {"sv_contains(?, search_filename)", {orEmpty(history::foldForSearch(term))}};
}

HistoryPredicate HistoryPredicate::tag(const QString& tagIdentifier) {
    return {"id IN (SELECT upload FROM UploadTag WHERE tag = ?)", {orEmpty(tagIdentifier)}};
}

HistoryPredicate HistoryPredicate::device(const QString& deviceName) {
    return {"upload_device_name = ?", {orEmpty(deviceName)}};
}

std::optional<HistoryPredicate> HistoryPredicate::staticFilter(const QString& name) {
    if (name == QLatin1String("screenshot"))
        return HistoryPredicate("isScreenshot = 1", {});
    if (name == QLatin1String("image"))
        return HistoryPredicate("isImage = 1", {});
    // An absent value counts as empty.
    if (name == QLatin1String("landingpage"))
        return HistoryPredicate("(landingPageFolder IS NOT NULL AND landingPageFolder != '')", {});
    if (name == QLatin1String("safe"))
        return HistoryPredicate("(restrictedUrl IS NOT NULL AND restrictedUrl != '')", {});
    if (name == QLatin1String("encrypted"))
        return HistoryPredicate("instr(url, ?) > 0", {QStringLiteral("#dec=")});
    if (name == QLatin1String("automaticdeletion"))
        return autodeleteScheduled();
    return std::nullopt;
}

HistoryPredicate HistoryPredicate::autodeleteScheduled() {
    return {"autodeleteType > 0", {}};
}

HistoryPredicate HistoryPredicate::autodeleteFromServer() {
    return {"autodeleteType > 1", {}};
}

HistoryPredicate HistoryPredicate::autodeleteDue(const QDateTime& now) {
    return {"autodeleteDate <= ?", {double(now.toMSecsSinceEpoch()) / 1000.0}};
}

HistoryPredicate HistoryPredicate::join(const QList<HistoryPredicate>& members, const char* op) {
    const bool isOr = std::string_view(op) == " OR ";
    QByteArray sql;
    QVariantList arguments;
    for (const HistoryPredicate& m : members) {
        // A member that matches everything decides an OR and adds nothing to an AND.
        if (m.matchesEverything()) {
            if (isOr)
                return {};
            continue;
        }
        if (!sql.isEmpty())
            sql += op;
        sql += '(' + m.m_sql + ')';
        arguments += m.m_arguments;
    }
    return {sql, arguments};
}

HistoryPredicate HistoryPredicate::anyOf(const QList<HistoryPredicate>& members) {
    return join(members, " OR ");
}

HistoryPredicate HistoryPredicate::allOf(const QList<HistoryPredicate>& members) {
    return join(members, " AND ");
}

} // namespace sv

#include "store/HistoryPredicate.h"

#include "store/SearchFolding.h"

#include <string_view>

namespace sv {
namespace {

// A LIKE pattern that finds `text` anywhere: its own %, _ and \ are taken literally.
QString containsPattern(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return escaped;
}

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
    const QString pattern = containsPattern(history::foldForSearch(term));
    return {"(search_filename LIKE ? ESCAPE '\\' OR search_description LIKE ? ESCAPE '\\' OR "
            "search_identifier LIKE ? ESCAPE '\\')",
            {pattern, pattern, pattern}};
}

HistoryPredicate HistoryPredicate::filenameContains(const QString& term) {
    return {"search_filename LIKE ? ESCAPE '\\'", {containsPattern(history::foldForSearch(term))}};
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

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

HistoryPredicate HistoryPredicate::negation(const HistoryPredicate& predicate) {
    if (predicate.matchesEverything())
        return {"0", {}};
    return {"NOT (" + predicate.m_sql + ')', predicate.m_arguments};
}

QStringList HistoryPredicate::comparableAttributes() {
    return {QStringLiteral("originalFilename"), QStringLiteral("date"), QStringLiteral("isScreenshot"),
            QStringLiteral("isDirectory"), QStringLiteral("directUrl")};
}

std::optional<HistoryPredicate> HistoryPredicate::compare(const QString& attribute,
                                                          Comparison comparison,
                                                          const QVariant& value) {
    // The column comes from this fixed list, never from the caller's text.
    static const std::pair<const char*, const char*> kColumns[] = {
        {"originalFilename", "originalFilename"}, {"date", "date"},
        {"isScreenshot", "isScreenshot"},         {"isDirectory", "isDirectory"},
        {"directUrl", "directUrl"}};
    QByteArray column;
    for (const auto& [name, sql] : kColumns)
        if (attribute == QLatin1String(name))
            column = sql;
    if (column.isEmpty())
        return std::nullopt;
    // Every test is wrapped so that an absent value gives a plain false (or true for "not
    // equal"), and NOT of it stays meaningful.
    // An empty text is bound as a text, never as NULL.
    const QVariant bound = value.typeId() == QMetaType::QString ? QVariant(orEmpty(value.toString())) : value;
    const auto test = [&](const QByteArray& expression, int values, bool absent = false) {
        QVariantList arguments;
        for (int i = 0; i < values; ++i)
            arguments << bound;
        return HistoryPredicate("coalesce(" + expression + ", " + (absent ? "1" : "0") + ')',
                                arguments);
    };
    switch (comparison) {
    case Comparison::Equal:
        return test(column + " = ?", 1);
    case Comparison::NotEqual:
        return test(column + " <> ?", 1, true);
    case Comparison::Less:
        return test(column + " < ?", 1);
    case Comparison::LessOrEqual:
        return test(column + " <= ?", 1);
    case Comparison::Greater:
        return test(column + " > ?", 1);
    case Comparison::GreaterOrEqual:
        return test(column + " >= ?", 1);
    case Comparison::Contains:
        return test("instr(" + column + ", ?) > 0", 1);
    case Comparison::BeginsWith:
        return test("substr(" + column + ", 1, length(?)) = ?", 2);
    case Comparison::EndsWith:
        // substr(x, -0) would be the whole text: an empty end is checked apart.
        return test("(" + column + " IS NOT NULL AND (length(?) = 0 OR substr(" + column +
                        ", -length(?)) = ?))",
                    3);
    }
    return std::nullopt;
}

} // namespace sv

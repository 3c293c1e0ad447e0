#pragma once

// A condition over the uploads of the history, kept as SQL text with its values apart: the
// text is built only from the fixed fragments below, every value is bound as a parameter, so
// nothing a user types can change the statement. A default predicate matches every upload.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace sv {

class HistoryPredicate {
public:
    HistoryPredicate() = default;

    // "(identifier.length > 0)": records with an identifier.
    static HistoryPredicate base();
    // The path extension of originalFilename is `extension`, case and diacritics ignored.
    static HistoryPredicate extension(const QString& extension);
    static HistoryPredicate connection(const QString& connectionKey);
    // originalFilename, aiDescription or identifier contains the term (case and diacritics
    // ignored).
    static HistoryPredicate search(const QString& term);
    // originalFilename alone contains the term (case and diacritics ignored).
    static HistoryPredicate filenameContains(const QString& term);
    static HistoryPredicate tag(const QString& tagIdentifier);
    static HistoryPredicate device(const QString& deviceName);
    // One of the fixed filters of the history window by name ("screenshot", "image",
    // "landingpage", "safe", "encrypted", "automaticdeletion"); none for any other name.
    static std::optional<HistoryPredicate> staticFilter(const QString& name);
    static HistoryPredicate autodeleteScheduled();               // autodeleteType > 0
    static HistoryPredicate autodeleteFromServer();              // autodeleteType > 1
    static HistoryPredicate autodeleteDue(const QDateTime& now); // autodeleteDate <= now

    // OR and AND of the members; no member: matches everything.
    static HistoryPredicate anyOf(const QList<HistoryPredicate>& members);
    static HistoryPredicate allOf(const QList<HistoryPredicate>& members);
    // NOT of the predicate: the uploads it does not match (nothing for one matching everything).
    static HistoryPredicate negation(const HistoryPredicate& predicate);

    // One attribute compared with one value, in two-valued logic: an absent attribute matches
    // only "not equal". Text is compared as written (case and diacritics count), dates as
    // seconds since 1970, flags as 0 or 1. Only the attributes below are known; any other name
    // gives none, so no caller's text ever becomes part of the statement.
    enum class Comparison {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Contains,
        BeginsWith,
        EndsWith
    };
    static QStringList comparableAttributes(); // originalFilename, date, isScreenshot, isDirectory, directUrl
    static std::optional<HistoryPredicate> compare(const QString& attribute, Comparison comparison,
                                                   const QVariant& value);

    bool matchesEverything() const { return m_sql.isEmpty(); }
    // An SQL expression (with ? for each argument), or "1" for everything.
    QByteArray sql() const { return m_sql.isEmpty() ? QByteArray("1") : m_sql; }
    const QVariantList& arguments() const { return m_arguments; }

    bool operator==(const HistoryPredicate&) const = default;

private:
    HistoryPredicate(QByteArray sql, QVariantList arguments)
        : m_sql(std::move(sql))
        , m_arguments(std::move(arguments)) {}
    static HistoryPredicate join(const QList<HistoryPredicate>& members, const char* op);

    QByteArray m_sql;
    QVariantList m_arguments;
};

// How a history fetch is sorted: by date, newest first (the history's order), or by the date
// of the scheduled automatic deletion, soonest first; None leaves the store's order.
enum class HistorySort { NewestFirst, AutodeleteSoonest, None };

struct HistoryFetchRequest {
    HistoryPredicate predicate;
    HistorySort sort = HistorySort::NewestFirst;
    int limit = 0; // 0: all
};

} // namespace sv

#pragma once

// Dates as the history exports them: in the styles of the user's locale (from LANG and
// friends) and time zone (TZ or the system's), through ICU; and the relative phrases of the
// history's rows. Windows show absolute dates through datetext (platform/DateText.h).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace sv {

class HistoryDateFormat {
public:
    enum class Style { Short, Medium, Long };

    // One formatter for many dates (its locale and zone are read once).
    HistoryDateFormat(Style date, Style time);
    ~HistoryDateFormat();
    HistoryDateFormat(const HistoryDateFormat&) = delete;
    HistoryDateFormat& operator=(const HistoryDateFormat&) = delete;

    QString format(const QDateTime& date) const;
    // The candidates for the widest date relative() writes beyond its phrases: the 28th of every
    // month, before and after noon with two-digit hours and minutes (which is widest depends on
    // the font, month names differing in width).
    static QStringList wideSamples();

    // "-" without a date; a phrase ("5 minutes ago", "in 2 hours") within `limitSeconds` of
    // `now` in either direction; else the date as windows show it (datetext::dateTime).
    static QString relative(const QDateTime& date, const QDateTime& now,
                            qint64 limitSeconds = 172800);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv

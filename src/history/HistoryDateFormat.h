#pragma once

// Dates as the history shows and exports them: in the styles of the user's locale (from LANG
// and friends) and time zone (TZ or the system's), through ICU.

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
    // A date and time among the widest this formatter writes (late December, two-digit hours
    // and minutes), for sizing a column of the numeric date with the short time.
    static QString widestSample(Style date = Style::Short, Style time = Style::Short);
    // The candidates for the widest drawn date: the 28th of every month, before and after noon
    // with two-digit hours and minutes (which is widest depends on the font, month names
    // differing in width).
    static QStringList wideSamples(Style date = Style::Short, Style time = Style::Short);

    // "-" without a date; a phrase ("5 minutes ago", "in 2 hours") within `limitSeconds` of
    // `now` in either direction; else the medium date with the short time.
    static QString relative(const QDateTime& date, const QDateTime& now,
                            qint64 limitSeconds = 172800);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv

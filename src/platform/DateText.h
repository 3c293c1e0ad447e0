#pragma once

// Dates as every window shows them, in the forms of the user's locale (QLocale: LC_ALL,
// LC_TIME or LANG) and time zone. One form per style, so that a date reads alike in the
// popover, the history, the activity log and the settings: "12/18/26 3:47 PM" in en_US,
// "18.12.26 15:47" in de_DE. Exported files keep their own format.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace sv::datetext {

enum class Style {
    Short, // the numeric date with hours and minutes: lists, menus, status lines
    Long,  // the date in words with the time: a record's details
};

// A moment in local time; empty for an invalid one.
QString dateTime(const QDateTime& when, Style style = Style::Short);
// A day alone; empty for an invalid one.
QString date(const QDate& day, Style style = Style::Short);
// The display formats of date and time fields (QDateEdit, QTimeEdit) in the short style.
QString dateFieldFormat();
QString timeFieldFormat();
// A date and time among the widest the style writes (late December, two-digit hours and
// minutes, before and after noon), for sizing a column.
QString widestDateTime(Style style = Style::Short);

} // namespace sv::datetext

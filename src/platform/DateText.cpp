#include "platform/DateText.h"

#include <QLocale>
#include <QRegularExpression>

namespace sv::datetext {

namespace {

QLocale::FormatType format(Style style) {
    return style == Style::Long ? QLocale::LongFormat : QLocale::ShortFormat;
}

// The locale's short time in hours and minutes (the C locale's has seconds too).
QString minutesFormat(const QLocale& locale) {
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds);
}

} // namespace

QString dateTime(const QDateTime& when, Style style) {
    if (!when.isValid())
        return {};
    const QLocale locale;
    const QDateTime local = when.toLocalTime();
    // The locale's date with its time in hours and minutes: seconds and the zone's name say
    // nothing a window needs.
    return locale.toString(local.date(), format(style)) + QLatin1Char(' ') +
           locale.toString(local.time(), minutesFormat(locale));
}

QString date(const QDate& day, Style style) {
    return day.isValid() ? QLocale().toString(day, format(style)) : QString();
}

QString dateFieldFormat() {
    return QLocale().dateFormat(QLocale::ShortFormat);
}

QString timeFieldFormat() {
    return minutesFormat(QLocale());
}

QString widestDateTime(Style style) {
    QString widest;
    for (const QTime& at : {QTime(10, 58), QTime(22, 58)}) {
        const QString text = dateTime(QDateTime(QDate(2026, 12, 28), at), style);
        if (text.size() > widest.size())
            widest = text;
    }
    return widest;
}

} // namespace sv::datetext

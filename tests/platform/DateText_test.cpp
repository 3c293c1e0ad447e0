// Dates as the windows show them: the locale's forms, one per style, and no window formatting
// a date of its own.
#include "TestEnvironment.h"
#include "platform/DateText.h"

#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace sv;

namespace {

// Sets the application's locale for one test and puts the previous one back.
class LocaleScope {
public:
    explicit LocaleScope(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// Narrow and ordinary no-break spaces (CLDR puts them before "PM") read as spaces.
QString plain(QString text) {
    text.replace(QChar(0x202F), QLatin1Char(' '));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

TEST(DateText, EachStyleTakesTheLocalesFormWithHoursAndMinutes) {
    const QDateTime evening(QDate(2023, 11, 14), QTime(22, 14, 37));
    const struct {
        const char* locale;
        const char* shortForm;
        const char* longForm;
        const char* field;
    } rows[] = {
        {"en_US", "11/14/23 10:14 PM", "Tuesday, November 14, 2023 10:14 PM", "M/d/yy"},
        {"de_DE", "14.11.23 22:14", "Dienstag, 14. November 2023 22:14", "dd.MM.yy"},
        {"C", "14 Nov 2023 22:14", "Tuesday, 14 November 2023 22:14", "d MMM yyyy"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        LocaleScope scope(QString::fromLatin1(row.locale));
        EXPECT_EQ(plain(datetext::dateTime(evening)), QString::fromUtf8(row.shortForm));
        EXPECT_EQ(plain(datetext::dateTime(evening, datetext::Style::Long)), QString::fromUtf8(row.longForm));
        EXPECT_EQ(datetext::dateFieldFormat(), QString::fromLatin1(row.field));
        EXPECT_FALSE(datetext::timeFieldFormat().contains(QLatin1Char('s'))) << "fields edit hours and minutes";
        // The widest sample is as wide as any date of the style.
        const QString widest = datetext::widestDateTime();
        for (int month = 1; month <= 12; ++month)
            EXPECT_LE(datetext::dateTime(QDateTime(QDate(2026, month, 28), QTime(22, 58))).size(), widest.size())
                << month;
    }
    EXPECT_TRUE(datetext::dateTime(QDateTime()).isEmpty());
    EXPECT_TRUE(datetext::date(QDate()).isEmpty());
}

TEST(DateText, AMomentShowsInLocalTime) {
    LocaleScope scope(QStringLiteral("de_DE"));
    const QDateTime utc(QDate(2026, 12, 24), QTime(9, 30), QTimeZone::utc());
    EXPECT_EQ(datetext::dateTime(utc), datetext::dateTime(utc.toLocalTime()));
    EXPECT_EQ(datetext::date(QDate(2026, 12, 24)), QStringLiteral("24.12.26"));
}

// The files that may write dates in forms of their own: the formatter itself, the history's
// export (a file format), the landing page a link opens (its template's date), log lines, HTTP
// dates, and the forms a history search reads from what the user typed.
const QStringList kOwnForms = {
    QStringLiteral("platform/DateText.cpp"),       QStringLiteral("history/HistoryDateFormat.cpp"),
    QStringLiteral("upload/LandingPageFiller.cpp"), QStringLiteral("settings/landing/LandingPreviewHtml.cpp"),
    QStringLiteral("platform/LogSink.cpp"),         QStringLiteral("transports/azure/AzureSharedKey.cpp"),
    QStringLiteral("transports/s3/AwsSigV2Signer.cpp"), QStringLiteral("history/HistoryQuery.cpp"),
};

TEST(DateText, NoWindowWritesADateInAFormOfItsOwn) {
    // A locale's form asked for directly, ICU's formatter, or a fixed form meant for reading
    // (a month's name, slashes, a date followed by its time); file names' "yyyy-MM-dd-HH-mm-ss"
    // are no dates shown.
    static const QRegularExpression ownForm(QStringLiteral(
        R"(QLocale::(Short|Long|Narrow)Format|\budat_|"[^"\n]*(MMM|M/d|d/M|yyyy-MM-dd HH|yyyy-MM-dd"|HH:mm"|hh:mm"|h:mm ))"));
    const QString src = test::sourceDir() + QStringLiteral("/src/");
    QStringList found;
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(src.size());
        if (kOwnForms.contains(relative))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        int line = 0;
        for (const QByteArray& text : file.readAll().split('\n')) {
            ++line;
            const QString code = QString::fromUtf8(text);
            if (code.trimmed().startsWith(QLatin1String("//")) || code.startsWith(QLatin1String("#include")))
                continue;
            if (ownForm.match(code).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(relative).arg(line).arg(code.trimmed());
        }
    }
    EXPECT_TRUE(found.isEmpty()) << "dates go through datetext:\n" << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace

#include "history/HistoryDateFormat.h"

#include "platform/DateText.h"

#include <QLocale>
#include <unicode/udat.h>
#include <vector>

namespace sv {
namespace {

UDateFormatStyle icuStyle(HistoryDateFormat::Style style) {
    switch (style) {
    case HistoryDateFormat::Style::Short:
        return UDAT_SHORT;
    case HistoryDateFormat::Style::Medium:
        return UDAT_MEDIUM;
    case HistoryDateFormat::Style::Long:
        break;
    }
    return UDAT_LONG;
}

// The locale of the environment, as POSIX names it ("de_DE.UTF-8" → "de_DE").
QByteArray localeName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        QByteArray value = qgetenv(variable);
        if (value.isEmpty())
            continue;
        const qsizetype cut = value.indexOf('.');
        if (cut >= 0)
            value.truncate(cut);
        if (value == "C" || value == "POSIX")
            return "en_US_POSIX";
        return value;
    }
    return QLocale::system().name().toLatin1();
}

QString unit(qint64 n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

struct HistoryDateFormat::Impl {
    UDateFormat* format = nullptr;
};

HistoryDateFormat::HistoryDateFormat(Style date, Style time)
    : m_impl(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray locale = localeName();
    m_impl->format = udat_open(icuStyle(time), icuStyle(date), locale.constData(), nullptr, -1,
                               nullptr, -1, &status);
    if (U_FAILURE(status))
        m_impl->format = nullptr;
}

HistoryDateFormat::~HistoryDateFormat() {
    if (m_impl->format)
        udat_close(m_impl->format);
}

QString HistoryDateFormat::format(const QDateTime& date) const {
    if (!date.isValid())
        return {};
    if (!m_impl->format)
        return QLocale().toString(date.toLocalTime(), QLocale::LongFormat);
    const UDate when = UDate(date.toMSecsSinceEpoch());
    std::vector<UChar> buffer(128);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n =
        udat_format(m_impl->format, when, buffer.data(), int32_t(buffer.size()), nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        buffer.resize(size_t(n) + 1);
        n = udat_format(m_impl->format, when, buffer.data(), int32_t(buffer.size()), nullptr,
                        &status);
    }
    if (U_FAILURE(status))
        return QLocale().toString(date.toLocalTime(), QLocale::LongFormat);
    return QString(reinterpret_cast<const QChar*>(buffer.data()), n);
}

QStringList HistoryDateFormat::wideSamples() {
    QStringList samples;
    for (int month = 1; month <= 12; ++month)
        for (const QTime& at : {QTime(10, 58), QTime(22, 58)})
            samples << datetext::dateTime(QDateTime(QDate(2026, month, 28), at));
    return samples;
}

QString HistoryDateFormat::relative(const QDateTime& date, const QDateTime& now,
                                    qint64 limitSeconds) {
    if (!date.isValid())
        return QStringLiteral("-");
    const qint64 seconds = date.secsTo(now); // positive: in the past
    const qint64 distance = seconds < 0 ? -seconds : seconds;
    if (distance > limitSeconds)
        return datetext::dateTime(date);
    if (distance < 60)
        return QStringLiteral("now");
    QString amount;
    if (distance < 3600)
        amount = unit(distance / 60, "minute", "minutes");
    else if (distance < 86400)
        amount = unit(distance / 3600, "hour", "hours");
    else
        amount = unit(distance / 86400, "day", "days");
    return seconds > 0 ? amount + QStringLiteral(" ago") : QStringLiteral("in ") + amount;
}

} // namespace sv

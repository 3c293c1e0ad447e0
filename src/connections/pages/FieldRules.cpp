#include "connections/pages/FieldRules.h"

#include <QJsonDocument>
#include <limits>

namespace sv::fieldrules {

QString expandTilde(const QString& path, const QString& user) {
    if (!path.contains(QLatin1Char('~')))
        return path;
    QString expanded = path;
    return expanded.replace(QLatin1Char('~'), QStringLiteral("/home/") + user);
}

QString withTrailingSlash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

bool hasHttpPrefix(const QString& text) {
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

QString withHttpScheme(const QString& url) {
    return url.isEmpty() || hasHttpPrefix(url) ? url : QStringLiteral("http://") + url;
}

QString aliasAsUrl(const QString& alias) {
    return alias.isEmpty() || hasHttpPrefix(alias) ? alias : QStringLiteral("https://") + alias;
}

QString trimmed(const QString& text) {
    return text.trimmed();
}

QString withoutEndLineBreaks(const QString& text) {
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBreak(text.at(from)))
        ++from;
    while (to > from && isBreak(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

bool isJsonObject(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError && document.isObject();
}

qint64 leadingNumber(const QString& text) {
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break; // more digits than any id has; what was read is the number
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QString kDriveId(const QString& text) {
    if (!text.startsWith(QLatin1String("http")) && !text.contains(QLatin1String("ksuite")))
        return text;
    for (const QString& part : text.split(QLatin1Char('/')))
        if (leadingNumber(part) > 0)
            return part;
    return text;
}

} // namespace sv::fieldrules

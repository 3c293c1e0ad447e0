#include "connections/pages/FieldRules.h"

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

} // namespace sv::fieldrules

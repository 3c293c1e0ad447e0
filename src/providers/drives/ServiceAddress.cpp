#include "providers/drives/ServiceAddress.h"

#include <QUrl>

namespace sv::serviceaddress {

QString originOf(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {};
    const int port = u.port(scheme == QLatin1String("https") ? 443 : 80);
    return QStringLiteral("%1://%2:%3").arg(scheme, u.host().toLower()).arg(port);
}

bool isOnServiceOrigin(const QString& url, const QStringList& bases) {
    const QString origin = originOf(url);
    if (origin.isEmpty())
        return false;
    for (const QString& base : bases)
        if (originOf(base) == origin)
            return true;
    return false;
}

bool isSecureOrOnService(const QString& url, const QStringList& bases) {
    return originOf(url).startsWith(QLatin1String("https://")) || isOnServiceOrigin(url, bases);
}

} // namespace sv::serviceaddress

#include "platform/ServiceLink.h"

#include <QUrl>
#include <algorithm>

namespace sv::servicelink {

bool isAcceptable(const QString& text) {
    // Each character takes at least one byte: a longer text is too long before it is encoded.
    if (text.size() > kMaximumBytes || text.toUtf8().size() > kMaximumBytes)
        return false;
    if (!text.startsWith(QLatin1String("http://")) && !text.startsWith(QLatin1String("https://")))
        return false;
    QStringView line(text);
    if (line.endsWith(u'\n'))
        line.chop(line.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    for (const QChar c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    // A host of its own: "http:///etc/passwd" or "http://../x" name none.
    const QUrl url(line.toString(), QUrl::TolerantMode);
    const QString host = url.host();
    return url.isValid() && !host.startsWith(QLatin1Char('.')) &&
           std::any_of(host.cbegin(), host.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace sv::servicelink

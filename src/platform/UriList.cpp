#include "platform/UriList.h"

#include <QUrl>

namespace sv::urilist {

QStringList localPaths(const QByteArray& bytes) {
    QStringList out;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            out << url.toLocalFile();
    }
    return out;
}

} // namespace sv::urilist

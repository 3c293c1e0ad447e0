#include "transports/ssh/SshRemotePath.h"

namespace sv {

QString SshRemotePath::join(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    return folder + QLatin1Char('/') + name;
}

QString SshRemotePath::forScp(const QString& path) {
    if (path.startsWith(QLatin1Char('-')))
        return QStringLiteral("./") + path;
    return path;
}

} // namespace sv

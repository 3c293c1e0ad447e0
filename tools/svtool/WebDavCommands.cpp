// svtool webdav delete: removes a remote path of a WebDAV, Fastmail Files or Nextcloud
// connection with the connection's own client, as the deletion of an upload does.
#include "Command.h"
#include "providers/drives/NextcloudClient.h"
#include "providers/drives/WebDavClient.h"
#include "store/VXCoreDataService.h"

#include <cstdio>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral("usage: webdav delete --connection KEY IDENTIFIER");

int webdavCommand(const Args& args) {
    if (args.positional.size() != 2 || args.positional.at(0) != QLatin1String("delete") ||
        !args.has(QStringLiteral("connection")))
        return fail(kUsage);
    if (!openSecureStore())
        return 2;
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(
        args.value(QStringLiteral("connection")));
    const QString type = dict::getString(record, QStringLiteral("uploadMethod"));
    if (type != QLatin1String("webdav") && type != QLatin1String("fastmail") &&
        type != QLatin1String("nextcloud"))
        return fail(
            QStringLiteral("no WebDAV, Fastmail Files or Nextcloud connection has that key"));
    std::optional<QString> failure;
    const auto done = [&failure](const std::optional<Error>& error, const QString& message) {
        if (error)
            failure = message;
    };
    const QString identifier = args.positional.at(1);
    if (type == QLatin1String("nextcloud"))
        NextcloudClient(record).deleteFileWithIdentifier(identifier, done);
    else
        WebDavClient::forConnection(record).deleteFileWithIdentifier(identifier, done);
    if (failure) {
        std::fprintf(stderr, "svtool: %s\n", qPrintable(*failure));
        return 3;
    }
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("webdav"),
                QStringLiteral("webdav delete --connection KEY IDENTIFIER"), {}, webdavCommand);

} // namespace sv::tool

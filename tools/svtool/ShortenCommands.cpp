// svtool shorten: a link through the chosen shortener (or the one given), as an upload would
// shorten it, with both caches.
#include "Command.h"
#include "links/VXShortenerService.h"

#include <QJsonObject>

namespace sv::tool {
namespace {

int shorten(const Args& args) {
    if (args.positional.size() != 1 || args.positional.first().isEmpty())
        return fail(QStringLiteral("shorten needs exactly one link"));
    const QString link = args.positional.first();
    VXShortenerService service;
    if (args.has(QStringLiteral("shortener"))) {
        bool ok = false;
        const qint64 choice = args.value(QStringLiteral("shortener")).toLongLong(&ok);
        if (!ok || choice < 0 || choice > 10)
            return fail(QStringLiteral("--shortener must be a number from 0 to 10"));
        service.setShortenerChoice(choice);
    }
    if (args.has(QStringLiteral("connection")))
        service.setConnectionId(args.value(QStringLiteral("connection")));
    service.setForceShorten(args.flag(QStringLiteral("force")));
    if (!openSecureStore())
        return 1;
    const Result<QString> result = service.getShortenedURL(link);
    if (!result)
        return fail(result.error().message);
    const QString shortLink = result.value();
    const bool shortened = !shortLink.isEmpty() && shortLink != link;
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("url"), link},
                              {QStringLiteral("short"), shortLink},
                              {QStringLiteral("shortened"), shortened}});
    else if (shortened)
        print(shortLink);
    if (!shortened)
        return fail(QStringLiteral("the link was not shortened (see the log for the reason)"));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("shorten"),
                QStringLiteral("shorten URL [--shortener N] [--connection KEY] [--force]"),
                {QStringLiteral("force")}, shorten);

} // namespace sv::tool

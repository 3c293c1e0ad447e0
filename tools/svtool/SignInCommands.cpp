// svtool signin: starts a provider's browser sign-in in the running application, which opens
// the provider's page and takes the redirect through its URL scheme. With --timeout S the
// application ends the sign-in with "Login request did fail." when the browser has not answered
// within S seconds.
#include "Command.h"
#include "app/SingleInstance.h"

namespace sv::tool {
namespace {

int signin(const Args& args) {
    static const QStringList kProviders{QStringLiteral("imgur"),    QStringLiteral("flickr"),
                                        QStringLiteral("pcloud"),   QStringLiteral("zoho"),
                                        QStringLiteral("box"),      QStringLiteral("dropbox"),
                                        QStringLiteral("onedrive"), QStringLiteral("drive2")};
    const QString usage = QStringLiteral("usage: signin "
                                         "imgur|flickr|pcloud|zoho|box|dropbox|onedrive|drive2 "
                                         "[--edit KEY] [--timeout S]");
    if (args.positional.size() != 1 || !kProviders.contains(args.positional.first()))
        return fail(usage);
    int timeout = 0;
    if (args.has(QStringLiteral("timeout"))) {
        bool ok = false;
        timeout = args.value(QStringLiteral("timeout")).toInt(&ok);
        if (!ok || timeout <= 0)
            return fail(QStringLiteral("--timeout takes a number of seconds above 0"));
    }
    QStringList forwarded{QStringLiteral("--sign-in"), args.positional.first()};
    if (args.has(QStringLiteral("edit")))
        forwarded << args.value(QStringLiteral("edit"));
    if (timeout > 0)
        forwarded << QStringLiteral("--sign-in-timeout") << QString::number(timeout);
    if (!SingleInstance::forwardToRunningInstance(forwarded, 3000))
        return fail(QStringLiteral("Skyvessel is not running."));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(
    QStringLiteral("signin"),
    QStringLiteral(
        "signin imgur|flickr|pcloud|zoho|box|dropbox|onedrive|drive2 [--edit KEY] [--timeout S]"),
    {}, signin);

} // namespace sv::tool

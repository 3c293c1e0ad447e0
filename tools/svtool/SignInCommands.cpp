// svtool signin: starts a provider's browser sign-in in the running application, which opens
// the provider's page and takes the redirect through its URL scheme.
#include "Command.h"
#include "app/SingleInstance.h"

namespace sv::tool {
namespace {

int signin(const Args& args) {
    static const QStringList kProviders{QStringLiteral("imgur"),    QStringLiteral("flickr"),
                                        QStringLiteral("pcloud"),   QStringLiteral("zoho"),
                                        QStringLiteral("box"),      QStringLiteral("dropbox"),
                                        QStringLiteral("onedrive"), QStringLiteral("drive2")};
    if (args.positional.size() != 1 || !kProviders.contains(args.positional.first()))
        return fail(QStringLiteral(
            "usage: signin imgur|flickr|pcloud|zoho|box|dropbox|onedrive|drive2 [--edit KEY]"));
    QStringList forwarded{QStringLiteral("--sign-in"), args.positional.first()};
    if (args.has(QStringLiteral("edit")))
        forwarded << args.value(QStringLiteral("edit"));
    if (!SingleInstance::forwardToRunningInstance(forwarded, 3000))
        return fail(QStringLiteral("Skyvessel is not running."));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(
    QStringLiteral("signin"),
    QStringLiteral("signin imgur|flickr|pcloud|zoho|box|dropbox|onedrive|drive2 [--edit KEY]"), {},
    signin);

} // namespace sv::tool

// svtool azure: container shared-access signatures and container chores with an account key,
// so an Azure connection can be set up and its uploads read back from a shell.
#include "Command.h"
#include "transports/azure/AzureContainer.h"
#include "transports/azure/AzureSharedKey.h"

#include <QDateTime>
#include <QJsonObject>

namespace sv::tool {
namespace {

int azure(const Args& args) {
    const QString verb = args.positional.value(0);
    const QString account = args.value(QStringLiteral("account"));
    const QString key = args.value(QStringLiteral("key"));
    if (account.isEmpty() || key.isEmpty())
        return fail(QStringLiteral("azure needs --account and --key (the account key in Base64)"));
    if (verb == QLatin1String("sas")) {
        const QString container = args.value(QStringLiteral("container"));
        if (container.isEmpty())
            return fail(QStringLiteral("azure sas needs --container"));
        bool ok = true;
        const qint64 hours = args.has(QStringLiteral("hours"))
                                 ? args.value(QStringLiteral("hours")).toLongLong(&ok)
                                 : 24;
        if (!ok || hours < 1)
            return fail(QStringLiteral("--hours must be a positive number"));
        const QString permissions = args.has(QStringLiteral("permissions"))
                                        ? args.value(QStringLiteral("permissions"))
                                        : QStringLiteral("rcw");
        const QString token = AzureSharedKey::containerSas(
            account, QByteArray::fromBase64(key.toLatin1()), container, permissions,
            QDateTime::currentDateTimeUtc().addSecs(hours * 3600));
        args.json ? printJson(QJsonObject{{QStringLiteral("token"), token}}) : print(token);
        return 0;
    }
    const QString url = args.value(QStringLiteral("url"));
    if (url.isEmpty())
        return fail(QStringLiteral("azure %1 needs --url (the container's address)").arg(verb));
    auto opened = AzureContainer::open(url);
    if (!opened)
        return fail(opened.error().message);
    AzureContainer container = *opened;
    if (Status s = container.useSharedKey(account, key); !s)
        return fail(s.error().message);
    if (verb == QLatin1String("create")) {
        if (Status s = container.create(); !s)
            return fail(s.error().message);
        return 0;
    }
    if (verb == QLatin1String("get")) {
        const QString name = args.positional.value(1), out = args.positional.value(2);
        if (name.isEmpty() || out.isEmpty())
            return fail(QStringLiteral("azure get needs a blob name and an output file"));
        auto response = container.download(name, out);
        if (!response)
            return fail(response.error().message);
        const QString type = QString::fromUtf8(response->headers.valueOr("Content-Type"));
        args.json ? printJson(QJsonObject{{QStringLiteral("contentType"), type},
                                          {QStringLiteral("size"), response->bodySize}})
                  : print(type);
        return 0;
    }
    return fail(QStringLiteral("azure takes sas, create or get"));
}

} // namespace

SV_TOOL_COMMAND(
    QStringLiteral("azure"),
    QStringLiteral("azure sas --account A --key K --container C [--permissions rcw] "
                   "[--hours 24] | create --url CONTAINER_URL --account A --key K | get "
                   "BLOB OUT --url CONTAINER_URL --account A --key K: container tokens "
                   "and chores with an account key"),
    {}, azure);

} // namespace sv::tool

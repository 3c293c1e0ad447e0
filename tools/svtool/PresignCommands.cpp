// svtool presign: a presigned S3 GET link from the command line, for checking links against
// other tools and stores.
#include "Command.h"
#include "transports/s3/S3PresignedUrl.h"

#include <QJsonObject>
#include <QTimeZone>

namespace sv::tool {
namespace {

const QStringList kRequired{QStringLiteral("bucket"), QStringLiteral("key"),
                            QStringLiteral("region"), QStringLiteral("endpoint"),
                            QStringLiteral("access"), QStringLiteral("secret")};
const QStringList kOptional{QStringLiteral("at"), QStringLiteral("expires")};

int presign(const Args& args) {
    if (!args.positional.isEmpty())
        return fail(QStringLiteral("presign takes no positional arguments"));
    for (const auto& [option, value] : args.ordered) {
        if (!kRequired.contains(option) && !kOptional.contains(option))
            return fail(QStringLiteral("unknown option --%1").arg(option));
        if (args.all(option).size() > 1)
            return fail(QStringLiteral("option --%1 given more than once").arg(option));
    }
    for (const QString& option : kRequired)
        if (!args.has(option) || args.value(option).trimmed().isEmpty())
            return fail(QStringLiteral("presign needs --%1").arg(option));

    QDateTime at = QDateTime::currentDateTimeUtc();
    if (args.has(QStringLiteral("at"))) {
        // Date and time are read apart so that no local-time gap can shift the instant.
        const QString text = args.value(QStringLiteral("at"));
        at = QDateTime(QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd")),
                       QTime::fromString(text.mid(9, 6), QStringLiteral("HHmmss")),
                       QTimeZone::utc());
        if (text.size() != 16 || text[8] != QLatin1Char('T') || text[15] != QLatin1Char('Z') ||
            !at.isValid())
            return fail(QStringLiteral("--at must look like 20240102T030405Z"));
    }
    qint64 expires = S3PresignedUrl::kDefaultExpiry;
    if (args.has(QStringLiteral("expires"))) {
        bool ok = false;
        expires = args.value(QStringLiteral("expires")).toLongLong(&ok);
        if (!ok || expires < 1 || expires > S3PresignedUrl::kDefaultExpiry)
            return fail(QStringLiteral("--expires must be a number of seconds from 1 to 604800"));
    }

    const auto url = S3PresignedUrl::getS3PreSignedUrlV4(
        args.value(QStringLiteral("key")), args.value(QStringLiteral("access")),
        args.value(QStringLiteral("bucket")), args.value(QStringLiteral("region")),
        args.value(QStringLiteral("secret")), !args.flag(QStringLiteral("http")),
        args.value(QStringLiteral("endpoint")), args.flag(QStringLiteral("path-style")), at,
        expires);
    if (!url)
        return fail(QStringLiteral("cannot build a presigned link from these values (the "
                                   "endpoint must be a host name with an optional port)"));
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("url"), *url}});
    else
        print(*url);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("presign"),
                QStringLiteral("presign --bucket B --key K --region R --endpoint HOST --access A "
                               "--secret S [--at YYYYMMDDTHHMMSSZ] [--expires SECONDS] "
                               "[--path-style] [--http]"),
                {QStringLiteral("path-style"), QStringLiteral("http")}, presign);

} // namespace sv::tool

// svtool oauth1-sign: the OAuth 1.0a signature of one request, with the base string it signs,
// so the signer can be checked against published examples and other implementations.
#include "Command.h"
#include "platform/OAuth1.h"

#include <QJsonObject>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral(
    "oauth1-sign --method M --url U [--param k=v]… --consumer-key K --consumer-secret S "
    "[--token T --token-secret TS] --nonce N --timestamp T [--oauth-version 1.0] "
    "[--callback C] [--verifier V] [--json]");

int oauth1Sign(const Args& args) {
    for (const char* required : {"method", "url", "consumer-key", "consumer-secret"})
        if (!args.has(QString::fromLatin1(required)))
            return fail(QStringLiteral("usage: ") + kUsage);
    oauth1::Parameters parameters;
    for (const QString& param : args.all(QStringLiteral("param"))) {
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return fail(QStringLiteral("--param takes name=value, not \"%1\"").arg(param));
        parameters.append({param.left(eq), param.mid(eq + 1)});
    }
    oauth1::Credentials credentials{
        args.value(QStringLiteral("consumer-key")), args.value(QStringLiteral("consumer-secret")),
        args.value(QStringLiteral("token")), args.value(QStringLiteral("token-secret"))};
    oauth1::RequestOptions options;
    options.nonce = args.value(QStringLiteral("nonce"));
    options.timestamp = args.value(QStringLiteral("timestamp"));
    // The published examples differ here: RFC 5849 sends no version, OAuth Core 1.0 sends "1.0".
    options.version = args.value(QStringLiteral("oauth-version"));
    if (args.has(QStringLiteral("callback")))
        options.extra.append(
            {QStringLiteral("oauth_callback"), args.value(QStringLiteral("callback"))});
    if (args.has(QStringLiteral("verifier")))
        options.extra.append(
            {QStringLiteral("oauth_verifier"), args.value(QStringLiteral("verifier"))});
    const oauth1::Signed s =
        oauth1::sign(args.value(QStringLiteral("method")).toLatin1(),
                     args.value(QStringLiteral("url")), parameters, credentials, options);
    if (args.json) {
        printJson(QJsonObject{
            {QStringLiteral("baseString"), s.baseString},
            {QStringLiteral("signature"), s.signature},
            {QStringLiteral("authorization"), QString::fromLatin1(s.authorizationHeader())}});
        return 0;
    }
    print(s.baseString);
    print(s.signature);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("oauth1-sign"), kUsage, {}, oauth1Sign);

} // namespace sv::tool

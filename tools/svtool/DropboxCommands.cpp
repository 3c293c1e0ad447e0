// svtool dropbox accounts: the signed-in Dropbox accounts behind the `dropbox_uid` of Dropbox
// connections, for tests and diagnostics: list them (no secret is printed), add one with its
// tokens as a sign-in would (a token given as "-" is read from a line of standard input, so it
// stays out of the process list), remove one as the sign-out does, and show what Dropbox says
// about one (its account).
#include "Command.h"
#include "providers/drives/DropboxAccounts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <string>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral(
    "usage: dropbox accounts list [--json] | add UID --token T|- --refresh R|- [--expires-in S] "
    "| remove UID | show UID");

// The option's value, or the next line of standard input for "-".
QString secretFrom(const Args& args, const QString& name) {
    const QString given = args.value(name);
    if (given != QLatin1String("-"))
        return given;
    std::string line;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        line.push_back(static_cast<char>(c));
    return QString::fromStdString(line).trimmed();
}

int list(const Args& args) {
    DropboxAccounts& accounts = DropboxAccounts::shared();
    if (const Status restored = accounts.restore(); !restored)
        return fail(restored.error().message);
    QJsonArray rows;
    for (const QString& uid : accounts.uids()) {
        const auto client = accounts.clientWithToken(uid);
        const DropboxTokens tokens = client ? client->tokens() : DropboxTokens();
        if (!args.json) {
            print(client ? uid : uid + QStringLiteral(" (no access key stored)"));
            continue;
        }
        rows.append(
            QJsonObject{{QStringLiteral("uid"), uid},
                        {QStringLiteral("signedIn"), client != nullptr},
                        {QStringLiteral("expires"),
                         tokens.expiry.isValid() ? tokens.expiry.toString(Qt::ISODate) : QString()},
                        {QStringLiteral("renewable"), !tokens.refreshToken.isEmpty()}});
    }
    if (args.json)
        printJson(rows);
    return 0;
}

int add(const Args& args) {
    if (args.positional.size() != 3 || !args.has(QStringLiteral("token")) ||
        !args.has(QStringLiteral("refresh")))
        return fail(kUsage);
    DropboxTokens tokens;
    tokens.uid = args.positional.at(2);
    tokens.accessToken = secretFrom(args, QStringLiteral("token"));
    tokens.refreshToken = secretFrom(args, QStringLiteral("refresh"));
    if (args.has(QStringLiteral("expires-in"))) {
        bool ok = false;
        const qint64 seconds = args.value(QStringLiteral("expires-in")).toLongLong(&ok);
        if (!ok || seconds <= 0)
            return fail(QStringLiteral("--expires-in takes a number of seconds"));
        tokens.expiry = QDateTime::currentDateTimeUtc().addSecs(seconds);
    }
    if (tokens.refreshToken.isEmpty())
        return fail(QStringLiteral("the refresh token is empty"));
    const auto added = DropboxAccounts::shared().add(tokens);
    if (!added)
        return fail(added.error().message);
    return 0;
}

int remove(const Args& args) {
    if (args.positional.size() != 3)
        return fail(kUsage);
    if (const Status removed = DropboxAccounts::shared().remove(args.positional.at(2)); !removed)
        return fail(removed.error().message);
    return 0;
}

int show(const Args& args) {
    if (args.positional.size() != 3)
        return fail(kUsage);
    const auto client = DropboxAccounts::shared().clientWithToken(args.positional.at(2));
    if (!client)
        return fail(
            QStringLiteral("no Dropbox account has the id \"%1\"").arg(args.positional.at(2)));
    const auto account = client->currentAccount();
    if (!account)
        return fail(account.error().message);
    printJson(QJsonObject{{QStringLiteral("accountId"), account->accountId},
                          {QStringLiteral("email"), account->email},
                          {QStringLiteral("name"), account->displayName}});
    return 0;
}

int dropbox(const Args& args) {
    if (args.positional.size() < 2 || args.positional.first() != QLatin1String("accounts"))
        return fail(kUsage);
    const QString verb = args.positional.at(1);
    if (verb == QLatin1String("list") && args.positional.size() == 2)
        return list(args);
    if (verb == QLatin1String("add"))
        return add(args);
    if (verb == QLatin1String("remove"))
        return remove(args);
    if (verb == QLatin1String("show"))
        return show(args);
    return fail(kUsage);
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("dropbox"),
                QStringLiteral("dropbox accounts list [--json] | add UID --token T|- --refresh "
                               "R|- [--expires-in S] | remove UID | show UID"),
                {}, dropbox);

} // namespace sv::tool

// svtool connections …: create, list, read, delete, reorder connections, pick the default and
// test them (ConnectionTestCommands.cpp).
#include "Command.h"
#include "Json.h"
#include "platform/Keyring.h"
#include "store/ConnectionEditor.h"
#include "store/ConnectionKeys.h"
#include "store/ConnectionSecrets.h"
#include "store/ConnectionTypes.h"
#include "store/VXCoreDataService.h"
#include "upload/LocalFolderBranch.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {

int connectionTest(const Args& args);
int connectionExport(const Args& args);

namespace {

bool parseInteger(const QString& text, qint64& out) {
    bool ok = false;
    out = text.toLongLong(&ok);
    return ok;
}

bool splitAssignment(const QString& text, QString& key, QString& value) {
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    key = text.left(eq);
    value = text.mid(eq + 1);
    return true;
}

int add(const Args& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral("usage: connections add TYPE --name N [--field k=v]… "
                                   "[--bool k=true|false]… [--int k=N]… [--secret S] "
                                   "[--refresh-secret R]"));
    NewConnection c;
    c.uploadMethod = args.positional.at(1);
    if (!conntypes::isKnown(c.uploadMethod) &&
        !(c.uploadMethod == localbranch::kType && localbranch::enabledByEnvironment()))
        return fail(QStringLiteral("unknown connection type \"%1\"").arg(c.uploadMethod));
    if (!args.has(QStringLiteral("name")) || args.value(QStringLiteral("name")).isEmpty())
        return fail(QStringLiteral("a connection needs --name"));
    c.name = args.value(QStringLiteral("name"));
    c.secret = args.value(QStringLiteral("secret"));
    for (const auto& [option, text] : args.ordered) {
        QString key, value;
        if (option == QLatin1String("field") || option == QLatin1String("bool") ||
            option == QLatin1String("int")) {
            if (!splitAssignment(text, key, value))
                return fail(QStringLiteral("--%1 needs key=value, got \"%2\"").arg(option, text));
        }
        if (option == QLatin1String("field")) {
            c.fields.insert(key, value);
        } else if (option == QLatin1String("bool")) {
            if (value != QLatin1String("true") && value != QLatin1String("false"))
                return fail(QStringLiteral("--bool %1 must be true or false").arg(key));
            c.fields.insert(key, value == QLatin1String("true"));
        } else if (option == QLatin1String("int")) {
            qint64 n = 0;
            if (!parseInteger(value, n))
                return fail(
                    QStringLiteral("--int %1 must be an integer, got \"%2\"").arg(key, value));
            c.fields.insert(key, n);
        } else if (option != QLatin1String("name") && option != QLatin1String("secret") &&
                   option != QLatin1String("refresh-secret")) {
            return fail(QStringLiteral("unknown option --%1").arg(option));
        }
    }
    for (const QString& reserved : {connkeys::key, connkeys::created, connkeys::uploadMethod})
        if (c.fields.contains(reserved))
            return fail(QStringLiteral("the field \"%1\" is set by the store").arg(reserved));
    auto key = ConnectionEditor::standard().create(c);
    if (!key)
        return fail(key.error().message);
    // An OAuth type's refresh token, beside its access token.
    if (const QString refresh = args.value(QStringLiteral("refresh-secret")); !refresh.isEmpty()) {
        const Dict record{{connkeys::key, *key}, {connkeys::uploadMethod, c.uploadMethod}};
        if (const Status saved =
                ConnectionSecrets::standard().write(record, refresh, SecretKind::Refresh);
            !saved)
            return fail(saved.error().message);
    }
    if (args.json)
        printJson(toJson(VXCoreDataService::sharedInstance().getConnectionWithKey(*key)));
    else
        print(*key);
    return 0;
}

int list(const Args& args) {
    auto& store = VXCoreDataService::sharedInstance();
    const List records = store.getConnectionsDictionaryCorrectlySortedAndFiltered(
        args.flag(QStringLiteral("chooser")));
    if (args.json) {
        printJson(toJson(records));
        return 0;
    }
    const QString active = dict::getString(store.getCurrectlyActiveConnection(), connkeys::key);
    for (const QVariant& v : records) {
        const Dict r = v.toMap();
        const QString key = dict::getString(r, connkeys::key);
        print(QStringLiteral("%1 %2\t%3\t%4\t%5")
                  .arg(key == active ? QStringLiteral("*") : QStringLiteral(" "))
                  .arg(dict::getInt(r, connkeys::sortIndex))
                  .arg(key, dict::getString(r, connkeys::uploadMethod),
                       dict::getString(r, connkeys::name)));
    }
    return 0;
}

int get(const Args& args) {
    if (args.positional.size() < 2 || args.positional.size() > 3)
        return fail(QStringLiteral("usage: connections get KEY [FIELD]"));
    const QString key = args.positional.at(1);
    auto& store = VXCoreDataService::sharedInstance();
    if (!store.hasConnectionWithKey(key))
        return fail(QStringLiteral("no connection has the key \"%1\"").arg(key));
    Dict record = store.getConnectionWithKey(key);
    record.insert(connkeys::key, key);
    if (args.positional.size() == 3) {
        const QString field = args.positional.at(2);
        if (!record.contains(field))
            return fail(QStringLiteral("the connection has no field \"%1\"").arg(field));
        const QJsonValue value = toJson(record.value(field));
        if (args.json || value.isObject() || value.isArray())
            printJson(value);
        else if (value.isBool())
            print(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        else if (value.isDouble())
            print(dict::toString(record.value(field)));
        else
            print(value.toString());
        return 0;
    }
    printJson(toJson(record));
    return 0;
}

int remove(const Args& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral("usage: connections delete KEY"));
    auto removal = ConnectionEditor::standard().remove(args.positional.at(1));
    if (!removal)
        return fail(removal.error().message);
    // The keyring items go before the tool does.
    removal->secretsRemoved.wait();
    if (args.json) {
        QJsonObject out;
        out.insert(QStringLiteral("deleted"), args.positional.at(1));
        out.insert(QStringLiteral("wasActive"), removal->wasActive);
        out.insert(QStringLiteral("activeConnection"), removal->newActiveKey);
        printJson(out);
        return 0;
    }
    print(QStringLiteral("deleted %1").arg(args.positional.at(1)));
    if (removal->wasActive && !removal->newActiveKey.isEmpty())
        print(QStringLiteral("You deleted the current default connection. The default is now %1.")
                  .arg(removal->newActiveKey));
    return 0;
}

int active(const Args& args) {
    auto& store = VXCoreDataService::sharedInstance();
    if (args.positional.size() == 2) {
        const QString key = args.positional.at(1);
        // Checked against what is stored now, so a connection deleted meanwhile is refused.
        const Status s = store.updateConnections([&key](Dict& connections, QString& activeKey) {
            if (!connections.contains(key))
                return Status(
                    makeError(kAppErrorDomain, 1,
                              QStringLiteral("no connection has the key \"%1\"").arg(key)));
            activeKey = key;
            return Status();
        });
        if (!s)
            return fail(s.error().message);
    } else if (args.positional.size() != 1) {
        return fail(QStringLiteral("usage: connections active [KEY]"));
    }
    const Dict record = store.getCurrectlyActiveConnection();
    if (record.isEmpty())
        return fail(QStringLiteral("there is no default connection"));
    const QString key = dict::getString(record, connkeys::key).isEmpty()
                            ? store.activeConnectionKey()
                            : dict::getString(record, connkeys::key);
    if (args.json)
        printJson(toJson(record));
    else
        print(key);
    return 0;
}

int move(const Args& args) {
    qint64 from = 0, to = 0;
    if (args.positional.size() != 3 || !parseInteger(args.positional.at(1), from) ||
        !parseInteger(args.positional.at(2), to))
        return fail(
            QStringLiteral("usage: connections move FROM TO (positions in the sorted list)"));
    auto& store = VXCoreDataService::sharedInstance();
    const qint64 n = store.getConnections().size();
    if (from < 0 || from >= n || to < 0 || to >= n)
        return fail(QStringLiteral("positions must lie between 0 and %1").arg(n - 1));
    store.moveConnectionFromSortIndex(from, to);
    return list(args);
}

int connections(const Args& args) {
    if (args.positional.isEmpty())
        return fail(QStringLiteral("usage: connections add|list|get|delete|active|move|test|export …"));
    if (!openSecureStore())
        return 1;
    const QString sub = args.positional.first();
    if (sub == QLatin1String("add"))
        return add(args);
    if (sub == QLatin1String("list"))
        return list(args);
    if (sub == QLatin1String("get"))
        return get(args);
    if (sub == QLatin1String("delete"))
        return remove(args);
    if (sub == QLatin1String("active"))
        return active(args);
    if (sub == QLatin1String("move"))
        return move(args);
    if (sub == QLatin1String("test"))
        return connectionTest(args);
    if (sub == QLatin1String("export"))
        return connectionExport(args);
    return fail(QStringLiteral("unknown connections verb \"%1\"").arg(sub));
}

} // namespace

SV_TOOL_COMMAND(
    QStringLiteral("connections"),
    QStringLiteral("connections add TYPE --name N [--field k=v]… [--bool k=true|false]… "
                   "[--int k=N]… [--secret S] | list [--chooser] [--json] | get KEY "
                   "[FIELD] | delete KEY | active [KEY] | move FROM TO | test KEY… [--json] "
                   "[--wait SECONDS] | export KEY --out FILE --passphrase P|-"),
    {QStringLiteral("chooser")}, connections);

} // namespace sv::tool

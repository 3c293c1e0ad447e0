// svtool defaults … / secure …: read and change the user defaults and the encrypted user
// defaults of the application, as the application itself stores them.
//
// Output: strings print as they are, dates as ISO 8601 (UTC), data as Base64, numbers and booleans
// as JSON scalars, dictionaries and arrays as JSON. With --json every value is printed as JSON.
#include "Command.h"
#include "Json.h"
#include "platform/KeyedArchive.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QJsonValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>

namespace sv::tool {
namespace {

const QStringList kTypes{QStringLiteral("string"), QStringLiteral("bool"), QStringLiteral("int"),
                         QStringLiteral("float"), QStringLiteral("data"), QStringLiteral("json")};

// Only the options each verb names are accepted.
bool onlyOptions(const Args& args, const QStringList& allowed, int& rc) {
    for (const auto& [option, value] : args.ordered) {
        if (!allowed.contains(option)) {
            rc = fail(QStringLiteral("unknown option --%1").arg(option));
            return false;
        }
    }
    return true;
}

// VALUE as the kind --type names; an Error for text that is not of that kind.
Result<QVariant> parseValue(const QString& text, const QString& type) {
    auto bad = [&](const QString& expected) {
        return makeError(kAppErrorDomain, 1,
                         QStringLiteral("\"%1\" is not %2").arg(text.left(80), expected));
    };
    if (type == QLatin1String("string"))
        return QVariant(text);
    if (type == QLatin1String("bool")) {
        const QString t = text.toLower();
        if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("1"))
            return QVariant(true);
        if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("0"))
            return QVariant(false);
        return bad(QStringLiteral("a boolean (true/false, yes/no, 1/0)"));
    }
    if (type == QLatin1String("int")) {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        return ok ? Result<QVariant>(QVariant(n)) : bad(QStringLiteral("an integer"));
    }
    if (type == QLatin1String("float")) {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? Result<QVariant>(QVariant(d))
                                      : bad(QStringLiteral("a finite number"));
    }
    if (type == QLatin1String("json")) {
        // Arrays and dictionaries (the `queue` and `aborted` lists), as JSON text.
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (doc.isNull())
            return bad(QStringLiteral("a JSON array or object (%1)").arg(error.errorString()));
        return doc.isArray() ? QVariant(doc.array().toVariantList()) : QVariant(doc.object().toVariantMap());
    }
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    if (!hex.match(text).hasMatch())
        return bad(QStringLiteral("hexadecimal data (an even number of hex digits)"));
    return QVariant(QByteArray::fromHex(text.toLatin1()));
}

Result<QVariant> valueFromArgs(const Args& args) {
    const QString type = args.has(QStringLiteral("type")) ? args.value(QStringLiteral("type"))
                                                          : QStringLiteral("string");
    if (!kTypes.contains(type))
        return makeError(kAppErrorDomain, 1,
                         QStringLiteral("--type must be one of %1").arg(kTypes.join(u'|')));
    return parseValue(args.positional.at(2), type);
}

void printValue(const QVariant& value, bool json) {
    const QJsonValue j = toJson(value);
    if (!json && j.isString())
        print(j.toString());
    else
        printJson(j);
}

int defaultsRead(const Args& args) {
    const QString key = args.positional.at(1);
    const QVariant value = UserDefaults::standard().object(key);
    if (!value.isValid())
        return fail(QStringLiteral("no value is stored for \"%1\"").arg(key));
    printValue(value, args.json);
    return 0;
}

int defaultsWrite(const Args& args) {
    auto value = valueFromArgs(args);
    if (!value)
        return fail(value.error().message);
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(args.positional.at(1), *value);
    if (Status s = defaults.synchronize(); !s)
        return fail(s.error().message);
    return 0;
}

// write KEY --data-file F: the file's bytes as a data value (for values too long for hex on a
// command line, such as stored JSON).
int defaultsWriteDataFile(const Args& args) {
    QFile file(args.value(QStringLiteral("data-file")));
    if (!file.open(QIODevice::ReadOnly))
        return fail(
            QStringLiteral("\"%1\" cannot be read: %2").arg(file.fileName(), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(
            QStringLiteral("\"%1\" cannot be read: %2").arg(file.fileName(), file.errorString()));
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setData(args.positional.at(1), bytes);
    if (Status s = defaults.synchronize(); !s)
        return fail(s.error().message);
    return 0;
}

int defaultsDelete(const Args& args) {
    const QString key = args.positional.at(1);
    UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.persistentDomain().contains(key))
        return fail(QStringLiteral("no value is stored for \"%1\"").arg(key));
    defaults.remove(key);
    if (Status s = defaults.synchronize(); !s)
        return fail(s.error().message);
    return 0;
}

int defaults(const Args& args) {
    const QString usage = QStringLiteral(
        "usage: defaults read KEY [--json] | write KEY VALUE [--type string|bool|int|float|data|json] | "
        "write KEY --data-file F | delete KEY | dump [--json]");
    const QString verb = args.positional.value(0);
    int rc = 0;
    if (verb == QLatin1String("read") && args.positional.size() == 2)
        return onlyOptions(args, {}, rc) ? defaultsRead(args) : rc;
    if (verb == QLatin1String("write") && args.positional.size() == 3)
        return onlyOptions(args, {QStringLiteral("type")}, rc) ? defaultsWrite(args) : rc;
    if (verb == QLatin1String("write") && args.positional.size() == 2 &&
        args.has(QStringLiteral("data-file")))
        return onlyOptions(args, {QStringLiteral("data-file")}, rc) ? defaultsWriteDataFile(args)
                                                                    : rc;
    if (verb == QLatin1String("delete") && args.positional.size() == 2)
        return onlyOptions(args, {}, rc) ? defaultsDelete(args) : rc;
    if (verb == QLatin1String("dump") && args.positional.size() == 1) {
        if (!onlyOptions(args, {}, rc))
            return rc;
        printJson(toJson(UserDefaults::standard().persistentDomain()));
        return 0;
    }
    return fail(usage);
}

int secureRead(const Args& args) {
    // Decrypted and decoded here rather than through object(), so that the reason a value cannot
    // be read becomes the one error line instead of a log message.
    const QString key = args.positional.at(1);
    auto bytes = SecureDefaults::standard().archiveBytes(key);
    if (!bytes)
        return fail(bytes.error().message);
    auto value = archive::decode(*bytes, kSecureArchiveKey);
    if (!value)
        return fail(QStringLiteral("the value stored for \"%1\" cannot be decoded: %2")
                        .arg(key, value.error().message));
    printValue(*value, args.json);
    return 0;
}

int secureWrite(const Args& args) {
    auto value = valueFromArgs(args);
    if (!value)
        return fail(value.error().message);
    if (Status s = SecureDefaults::standard().setObject(args.positional.at(1), *value); !s)
        return fail(s.error().message);
    return 0;
}

int secureDumpArchive(const Args& args) {
    const QString key = args.positional.at(1);
    auto bytes = SecureDefaults::standard().archiveBytes(key);
    if (!bytes)
        return fail(bytes.error().message);
    std::fwrite(bytes->constData(), 1, static_cast<size_t>(bytes->size()), stdout);
    return 0;
}

int secure(const Args& args) {
    const QString usage = QStringLiteral(
        "usage: secure read KEY [--json] | write KEY VALUE [--type string|bool|int|float|data] | "
        "dump-archive KEY");
    const QString verb = args.positional.value(0);
    int rc = 0;
    int (*run)(const Args&) = nullptr;
    QStringList options;
    if (verb == QLatin1String("read") && args.positional.size() == 2) {
        run = secureRead;
    } else if (verb == QLatin1String("write") && args.positional.size() == 3) {
        run = secureWrite;
        options = {QStringLiteral("type")};
    } else if (verb == QLatin1String("dump-archive") && args.positional.size() == 2) {
        run = secureDumpArchive;
    } else {
        return fail(usage);
    }
    if (!onlyOptions(args, options, rc))
        return rc;
    if (!openSecureStore())
        return 1;
    return run(args);
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("defaults"),
                QStringLiteral("defaults read KEY [--json] | write KEY VALUE "
                               "[--type string|bool|int|float|data] | write KEY --data-file F | "
                               "delete KEY | dump [--json]: "
                               "the user defaults (data given in hex, printed in Base64)"),
                {}, defaults);
SV_TOOL_COMMAND(QStringLiteral("secure"),
                QStringLiteral("secure read KEY [--json] | write KEY VALUE "
                               "[--type string|bool|int|float|data] | dump-archive KEY: the "
                               "encrypted user defaults (dump-archive writes the decrypted keyed "
                               "archive to stdout)"),
                {}, secure);

} // namespace sv::tool

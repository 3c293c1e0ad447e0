// svtool import, export-file, open-url, callback-url, handed-file, outside-name, caller, endpoint
// and shortcut: the outside entry points of the application, driven from a shell.
#include "Command.h"
#include "Json.h"
#include "app/SingleInstance.h"
#include "app/entry/CallerIdentity.h"
#include "app/entry/ConnectionImport.h"
#include "app/entry/EndpointClient.h"
#include "app/entry/EndpointSecret.h"
#include "app/entry/ExportFile.h"
#include "app/entry/LocalHttpEndpoint.h"
#include "app/entry/PreferencesImport.h"
#include "app/entry/UrlSchemeHandler.h"
#include "platform/ApplicationSecret.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/HandedFile.h"
#include "platform/Keyring.h"
#include "platform/OutsideName.h"
#include "platform/SecureDefaults.h"
#include "platform/Shortcut.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <string>

namespace sv::tool {
namespace {

QString passphraseFrom(const Args& args) {
    const QString given = args.value(QStringLiteral("passphrase"));
    if (given != QLatin1String("-"))
        return given;
    std::string line;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        line.push_back(static_cast<char>(c));
    return QString::fromStdString(line);
}

int importCommand(const Args& args) {
    if (args.positional.size() != 1 || !args.has(QStringLiteral("passphrase")))
        return fail(QStringLiteral("usage: import FILE.svconn|FILE.svpref --passphrase P|-"));
    if (!openSecureStore())
        return 1;
    const QString path = args.positional.first();
    const QString passphrase = passphraseFrom(args);
    if (path.endsWith(QLatin1String(".svpref"))) {
        auto report = PreferencesImport::importFile(path, passphrase, SecureDefaults::standard());
        if (!report)
            return fail(report.error().message);
        printJson(
            QJsonObject{{QStringLiteral("written"), QJsonArray::fromStringList(report->written)},
                        {QStringLiteral("refused"), QJsonArray::fromStringList(report->refused)}});
        return 0;
    }
    auto record = ConnectionImport::importFile(path, passphrase, Keyring::shared());
    if (!record)
        return fail(record.error().message);
    if (args.json)
        printJson(toJson(*record));
    else
        print(dict::getString(*record, QStringLiteral("key")));
    return 0;
}

int exportFileCommand(const Args& args) {
    if (args.positional.size() != 1 || !args.has(QStringLiteral("payload")) ||
        !args.has(QStringLiteral("passphrase")))
        return fail(QStringLiteral("usage: export-file OUT --payload PAYLOAD.json --passphrase P"));
    QFile in(args.value(QStringLiteral("payload")));
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(in.fileName(), in.errorString()));
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll());
    if (!doc.isObject())
        return fail(QStringLiteral("%1 holds no JSON object").arg(in.fileName()));
    auto bytes = exportfile::encode(doc.object().toVariantMap(), passphraseFrom(args));
    if (!bytes)
        return fail(bytes.error().message);
    QFile out(args.positional.first());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(*bytes) != bytes->size())
        return fail(QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString()));
    return 0;
}

int openUrlCommand(const Args& args) {
    if (args.positional.size() != 1 || !UrlSchemeHandler::isOwnUrl(args.positional.first()))
        return fail(
            QStringLiteral("usage: open-url skyvessel5:///…  (handed to the running application)"));
    if (!SingleInstance::forwardToRunningInstance(args.positional, 3000))
        return fail(QStringLiteral("Skyvessel is not running."));
    return 0;
}

int callbackUrlCommand(const Args& args) {
    if (args.positional.size() != 3)
        return fail(QStringLiteral("usage: callback-url CALLBACK FILE LINK"));
    const QString url =
        UrlSchemeHandler::callbackUrl(args.positional[0], args.positional[1], args.positional[2]);
    if (url.isEmpty())
        return fail(QStringLiteral("%1 is never called back").arg(args.positional[0]));
    print(url);
    return 0;
}

// Whether a path handed in from outside would be taken.
int handedFileCommand(const Args& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: handed-file PATH [--files-only]"));
    const Status taken =
        handedfile::check(args.positional.first(), args.flag(QStringLiteral("files-only"))
                                                       ? handedfile::Folders::Refused
                                                       : handedfile::Folders::Taken);
    if (!taken)
        return fail(taken.error().message);
    print(QStringLiteral("taken"));
    return 0;
}

int outsideNameCommand(const Args& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: outside-name NAME"));
    print(outsideName(args.positional.first()));
    return 0;
}

// Who a process counts as when it sends a link, and the schemes a callback may go to.
int callerCommand(const Args& args) {
    if (args.positional.size() == 1 && args.positional.first() == QLatin1String("schemes")) {
        QStringList schemes = desktopentry::declaredSchemes().values();
        schemes.sort();
        for (const QString& scheme : schemes)
            if (!UrlSchemeHandler::callbackUrl(scheme + QStringLiteral(":x"), QStringLiteral("f"),
                                               QStringLiteral("l"))
                     .isEmpty())
                print(scheme);
        return 0;
    }
    bool number = false;
    const qint64 pid = args.positional.value(0).toLongLong(&number);
    if (args.positional.size() != 1 || !number)
        return fail(QStringLiteral("usage: caller PID [--proc ROOT] | caller schemes"));
    const CallerIdentity caller = CallerIdentification::identify(
        pid, args.has(QStringLiteral("proc")) ? args.value(QStringLiteral("proc"))
                                              : QStringLiteral("/proc"));
    printJson(QJsonObject{{QStringLiteral("name"), caller.name},
                          {QStringLiteral("identifier"), caller.bundleIdentifier},
                          {QStringLiteral("identified"), caller.identified()}});
    return 0;
}

// The endpoint alone, for load tests and for the share extension's developers; uploads it
// receives are only logged.
int serveEndpoint(const Args& args) {
    LocalHttpEndpointOptions options;
    if (args.has(QStringLiteral("port")))
        options.port = args.value(QStringLiteral("port")).toInt();
    options.useUploadLimitsOfThisMachine();
    // Without a keyring the status reads the settings as unset.
    if (!SecureDefaults::standard().hasSecret())
        if (auto secret = loadOrCreateApplicationSecret(Keyring::shared()))
            SecureDefaults::standard().setSecret(*secret);
    auto secret = endpointsecret::loadOrCreate();
    if (!secret)
        return fail(secret.error().message);
    LocalHttpEndpoint endpoint(*secret, options);
    endpoint.setUploadStarter([](const QString& path, const QString&) {
        print(QStringLiteral("received %1").arg(path));
    });
    if (Status started = endpoint.start(); !started)
        return fail(started.error().message);
    print(QStringLiteral("listening on 127.0.0.1:%1").arg(endpoint.port()));
    const int seconds =
        args.has(QStringLiteral("seconds")) ? args.value(QStringLiteral("seconds")).toInt() : 0;
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, QCoreApplication::instance(),
                           [] { QCoreApplication::exit(0); });
    return QCoreApplication::exec();
}

int endpointCommand(const Args& args) {
    const QString usage =
        QStringLiteral("usage: endpoint status|connections|share FILE [--connection KEY] [--port "
                       "N] | serve [--port N] [--seconds S]");
    if (args.positional.isEmpty())
        return fail(usage);
    if (args.positional.first() == QLatin1String("serve") && args.positional.size() == 1)
        return serveEndpoint(args);
    endpointclient::Target target;
    if (args.has(QStringLiteral("port")))
        target.port = args.value(QStringLiteral("port")).toInt();
    const QString verb = args.positional.first();
    if (verb != QLatin1String("status")) {
        auto secret = endpointsecret::load();
        if (!secret)
            return fail(secret.error().message);
        target.secret = *secret;
    }
    Result<QJsonValue> answer = makeError(QString(), 0, usage);
    if (verb == QLatin1String("status") && args.positional.size() == 1)
        answer = endpointclient::status(target);
    else if (verb == QLatin1String("connections") && args.positional.size() == 1)
        answer = endpointclient::connections(target);
    else if (verb == QLatin1String("share") && args.positional.size() == 2)
        answer = endpointclient::upload(target, args.positional[1],
                                        args.value(QStringLiteral("connection")));
    if (!answer)
        return fail(answer.error().message);
    printJson(*answer);
    return answer->isObject() && answer->toObject().contains(QStringLiteral("success")) &&
                   !answer->toObject().value(QStringLiteral("success")).toBool()
               ? 1
               : 0;
}

int shortcutCommand(const Args& args) {
    const QString usage = QStringLiteral(
        "usage: shortcut set DEFAULTS_KEY|--connection KEY ctrl+alt+u | shortcut show DATA_BASE64");
    if (args.positional.size() == 2 && args.positional[0] == QLatin1String("show")) {
        auto s = Shortcut::unarchive(QByteArray::fromBase64(args.positional[1].toLatin1()));
        if (!s)
            return fail(s.error().message);
        print(s->text());
        return 0;
    }
    const bool connection = args.has(QStringLiteral("connection"));
    if (args.positional.size() != (connection ? 2 : 3) ||
        args.positional[0] != QLatin1String("set"))
        return fail(usage);
    auto shortcut = Shortcut::fromText(args.positional.last());
    if (!shortcut)
        return fail(shortcut.error().message);
    if (!connection) {
        UserDefaults::standard().setData(args.positional[1], shortcut->archive());
        print(shortcut->text());
        return 0;
    }
    if (!openSecureStore())
        return 1;
    const QString key = args.value(QStringLiteral("connection"));
    Status saved =
        VXCoreDataService::sharedInstance().updateConnections([&](Dict& all, QString&) -> Status {
            if (!all.contains(key))
                return makeError(QString(), 3, QStringLiteral("no connection %1").arg(key));
            Dict record = all.value(key).toMap();
            record.insert(QStringLiteral("shortcutData"), shortcut->archive());
            all.insert(key, record);
            return {};
        });
    if (!saved)
        return fail(saved.error().message);
    print(shortcut->text());
    return 0;
}

} // namespace

SV_TOOL_COMMAND(
    "import",
    "import FILE.svconn|FILE.svpref --passphrase P|-   (a connection or preferences export)", {},
    importCommand);
SV_TOOL_COMMAND(
    "export-file",
    "export-file OUT --payload PAYLOAD.json --passphrase P   (an export file for tests)", {},
    exportFileCommand);
SV_TOOL_COMMAND("open-url", "open-url skyvessel5:///action/…   (handed to the running application)",
                {}, openUrlCommand);
SV_TOOL_COMMAND("callback-url",
                "callback-url CALLBACK FILE LINK   (the x-callback an upload would open)", {},
                callbackUrlCommand);
SV_TOOL_COMMAND("handed-file",
                "handed-file PATH [--files-only]   (would a file handed in from outside be taken)",
                {QStringLiteral("files-only")}, handedFileCommand);
SV_TOOL_COMMAND("outside-name", "outside-name NAME   (a name from outside, made harmless)", {},
                outsideNameCommand);
SV_TOOL_COMMAND("caller",
                "caller PID [--proc ROOT] | caller schemes   (who sends a link; the schemes a "
                "callback may go to)",
                {}, callerCommand);
SV_TOOL_COMMAND("endpoint",
                "endpoint status|connections|share FILE [--connection KEY] [--port N] | serve "
                "[--port N] [--seconds S]",
                {}, endpointCommand);
SV_TOOL_COMMAND(
    "shortcut",
    "shortcut set DEFAULTS_KEY ctrl+alt+u | set --connection KEY ctrl+alt+1 | show BASE64", {},
    shortcutCommand);

} // namespace sv::tool

// svtool: drives the core libraries from a shell, for tests and diagnostics.
#include "Command.h"
#include "platform/ApplicationSecret.h"
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>

namespace sv::tool {

static std::map<QString, Command>& registry() {
    static std::map<QString, Command> commands;
    return commands;
}

bool registerCommand(Command command) {
    registry()[command.name] = std::move(command);
    return true;
}

QStringList Args::all(const QString& name) const {
    QStringList out;
    for (const auto& [k, v] : ordered)
        if (k == name)
            out << v;
    return out;
}

int fail(const QString& message) {
    std::fprintf(stderr, "svtool: %s\n", message.simplified().toUtf8().constData());
    return 1;
}

static void printLine(const QByteArray& utf8) {
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
}

void print(const QString& text) {
    printLine(text.toUtf8());
}

void printJson(const QJsonValue& value) {
    QJsonDocument doc =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    if (!value.isArray() && !value.isObject()) {
        // Scalars: wrap and strip so that the output is the bare JSON value.
        QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        printLine(wrapped.mid(1, wrapped.size() - 2));
        return;
    }
    printLine(doc.toJson(QJsonDocument::Indented).trimmed());
}

bool openSecureStore() {
    if (SecureDefaults::standard().hasSecret())
        return true;
    auto secret = loadOrCreateApplicationSecret(Keyring::shared());
    if (!secret) {
        fail(secret.error().message);
        return false;
    }
    SecureDefaults::standard().setSecret(*secret);
    return true;
}

// A settings file that could not be read was read as empty: whatever the verb printed or did
// rests on that, so the run says so and fails.
static int reportDamagedSettings(int rc) {
    const UserDefaults* defaults = UserDefaults::standardIfUsed();
    const auto damage = defaults ? defaults->damage() : std::nullopt;
    if (!damage)
        return rc;
    QString message = QStringLiteral("the settings file %1 cannot be read").arg(damage->path);
    if (!damage->reason.isEmpty())
        message += QStringLiteral(" (%1)").arg(damage->reason);
    message += QStringLiteral("; it was read as empty");
    message += damage->keptAs.isEmpty()
                   ? QStringLiteral(" and is set aside before the next change")
                   : QStringLiteral(" and was set aside as %1").arg(damage->keptAs);
    fail(message);
    return rc == 0 ? 1 : rc;
}

static int usage() {
    std::fprintf(stderr, "usage: svtool <verb> [arguments]\n");
    for (const auto& [name, command] : registry())
        std::fprintf(stderr, "  %s\n", command.usage.toUtf8().constData());
    return 2;
}

} // namespace sv::tool

int main(int argc, char** argv) {
    using namespace sv::tool;
    // A write beyond a file-size limit (prlimit --fsize) fails with its error, which the verbs
    // report, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Verbs that draw get a QGuiApplication on the offscreen platform: svtool never shows a
    // window, and the same fonts and rendering serve with or without a display.
    const auto drawing =
        argc > 1 ? registry().find(QString::fromLocal8Bit(argv[1])) : registry().end();
    const bool gui =
        drawing != registry().end() &&
        (drawing->second.gui ||
         (argc > 2 && drawing->second.guiVerbs.contains(QString::fromLocal8Bit(argv[2]))));
    const bool widgets = drawing != registry().end() && argc > 2 &&
                         drawing->second.widgetVerbs.contains(QString::fromLocal8Bit(argv[2]));
    if (gui || widgets)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        widgets ? std::make_unique<QApplication>(argc, argv)
        : gui   ? std::make_unique<QGuiApplication>(argc, argv)
                : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("svtool"));
    // stderr carries the one-line errors of the verbs; the log speaks there only when asked.
    const bool verbose = qEnvironmentVariableIsSet("SV_VERBOSE");
    sv::log::setMaximumLevel(verbose ? sv::log::Level::Debug : sv::log::Level::Info);
    sv::log::setConsoleEnabled(verbose);
    // The details behind an error line go to the application's own log files.
    sv::log::setUpFileLogging(sv::paths::logFolder());
    QStringList argsIn = app.arguments().mid(1);
    if (argsIn.isEmpty() || argsIn.first() == QLatin1String("help") ||
        argsIn.first() == QLatin1String("--help"))
        return usage();
    const QString verb = argsIn.takeFirst();
    auto it = registry().find(verb);
    if (it == registry().end())
        return fail(QStringLiteral("unknown verb \"%1\" (try svtool help)").arg(verb));
    const Command& command = it->second;

    Args args;
    for (qsizetype i = 0; i < argsIn.size(); ++i) {
        const QString& a = argsIn.at(i);
        if (a == QLatin1String("--")) {
            args.positional += argsIn.mid(i + 1);
            break;
        }
        if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            QString name = a.mid(2);
            QString inlineValue;
            const bool hasInline = name.contains(QLatin1Char('='));
            if (hasInline) {
                inlineValue = name.section(QLatin1Char('='), 1);
                name = name.section(QLatin1Char('='), 0, 0);
            }
            if (name == QLatin1String("json")) {
                args.json = true;
            } else if (command.flagNames.contains(name) ||
                       command.verbFlagNames.value(args.positional.value(0)).contains(name)) {
                args.flags << name;
            } else if (hasInline) {
                args.values.insert(name, inlineValue);
                args.ordered.append({name, inlineValue});
            } else {
                if (i + 1 >= argsIn.size())
                    return fail(QStringLiteral("option --%1 needs a value").arg(name));
                const QString v = argsIn.at(++i);
                args.values.insert(name, v);
                args.ordered.append({name, v});
            }
            continue;
        }
        args.positional << a;
    }
    const int rc = reportDamagedSettings(command.run(args));
    // Work a verb left on the worker pools (an abort, a notification) ends before Qt goes away.
    sv::dispatch::waitForGlobalQueues();
    // The history file alone then holds every record, its journal written back.
    sv::VXCoreDataService::closeHistoryStore();
    sv::log::flush();
    std::fflush(stdout);
    return rc;
}

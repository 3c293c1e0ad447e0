// svtool: drives the core libraries from a shell, for tests and diagnostics.
#include "Command.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

static int usage() {
    std::fprintf(stderr, "usage: svtool <verb> [arguments]\n");
    for (const auto& [name, command] : registry())
        std::fprintf(stderr, "  %s\n", command.usage.toUtf8().constData());
    return 2;
}

} // namespace sv::tool

int main(int argc, char** argv) {
    using namespace sv::tool;
    // Verbs that draw get a QGuiApplication on the offscreen platform: svtool never shows a
    // window, and the same fonts and rendering serve with or without a display.
    const auto drawing =
        argc > 1 ? registry().find(QString::fromLocal8Bit(argv[1])) : registry().end();
    const bool gui = drawing != registry().end() && drawing->second.gui;
    if (gui)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        gui ? std::make_unique<QGuiApplication>(argc, argv)
            : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("svtool"));
    // stderr carries the one-line errors of the verbs; the log speaks there only when asked.
    const bool verbose = qEnvironmentVariableIsSet("SV_VERBOSE");
    sv::log::setMaximumLevel(verbose ? sv::log::Level::Debug : sv::log::Level::Warning);
    sv::log::setConsoleEnabled(verbose);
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
            } else if (command.flagNames.contains(name)) {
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
    const int rc = command.run(args);
    sv::log::flush();
    std::fflush(stdout);
    return rc;
}

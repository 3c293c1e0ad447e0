#pragma once

// svtool's verbs. Each source file of this folder registers its verbs with SV_TOOL_COMMAND; the
// main program parses the arguments and runs the verb.

#include <QJsonValue>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace sv::tool {

struct Args {
    QStringList positional;             // after the verb, options removed
    QMultiMap<QString, QString> values; // --name value (repeatable)
    QStringList flags;                  // --name without a value
    bool json = false;                  // --json

    bool flag(const QString& name) const { return flags.contains(name); }
    bool has(const QString& name) const { return values.contains(name); }
    QString value(const QString& name) const { return values.value(name); }
    QStringList all(const QString& name) const; // in the order given
    QList<std::pair<QString, QString>> ordered; // every --name value pair in the order given
};

struct Command {
    QString name;
    QString usage;         // one line, shown by "svtool help"
    QStringList flagNames; // options that take no value (besides --json)
    std::function<int(const Args&)> run;
    bool gui = false;     // draws: runs under a QGuiApplication on the offscreen platform
    QStringList guiVerbs{}; // the same for these sub-verbs only (the first argument after it)
    // Options without a value for one sub-verb only, where another sub-verb gives the same name
    // a value (given after the sub-verb).
    QHash<QString, QStringList> verbFlagNames{};
    // Sub-verbs that draw with widgets (a web view): a QApplication on the offscreen platform.
    QStringList widgetVerbs{};
};

bool registerCommand(Command command);

// Prints "svtool: <message>" on stderr and returns the exit code for bad input (1).
int fail(const QString& message);
// Prints text or a JSON value on stdout followed by a newline.
void print(const QString& text);
void printJson(const QJsonValue& value);
// Gives the encrypted user defaults the application secret from the keyring; false (after a
// one-line error) when the keyring cannot be reached.
bool openSecureStore();

} // namespace sv::tool

#define SV_TOOL_CONCAT_(a, b) a##b
#define SV_TOOL_CONCAT(a, b) SV_TOOL_CONCAT_(a, b)
#define SV_TOOL_COMMAND(...)                                                                       \
    static const bool SV_TOOL_CONCAT(sv_tool_registered_, __LINE__) =                              \
        ::sv::tool::registerCommand(::sv::tool::Command{__VA_ARGS__})

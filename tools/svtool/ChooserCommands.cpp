// svtool chooser: the connection chooser's model alone, driven by a line of key presses and
// clicks; prints the selection, "cancelled", or the panel's layout.
#include "Command.h"
#include "popover/ConnectionChooserModel.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace sv::tool {
namespace {

const char* kUsage =
    "chooser [--connections-fixture N] [--file NAME] [--files N] [--keys \"…\"] [--layout] "
    "[--json]\n"
    "   keys: a row's key or a toggle key (s l d e), Escape, edit (then the typed name), Return,\n"
    "   background, reset, details, click N";

// N made-up connections, "Connection 1" … with keys "fixture-1" …
List fixtureRecords(int count) {
    List out;
    for (int i = 1; i <= count; ++i)
        out << Dict{{QStringLiteral("key"), QStringLiteral("fixture-%1").arg(i)},
                    {QStringLiteral("name"), QStringLiteral("Connection %1").arg(i)},
                    {QStringLiteral("uploadMethod"), QStringLiteral("local")},
                    {QStringLiteral("sortIndex"), i}};
    return out;
}

QJsonValue optionalBool(const std::optional<bool>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QString headerName(ConnectionChooserModel::Header header) {
    switch (header) {
    case ConnectionChooserModel::Header::NameRow:
        return QStringLiteral("name");
    case ConnectionChooserModel::Header::Gap:
        return QStringLiteral("gap");
    case ConnectionChooserModel::Header::MultipleFiles:
        return QStringLiteral("files");
    }
    return {};
}

// Plays the keys; false with a message for one it does not know.
bool play(ConnectionChooserModel& model, const QStringList& keys, QString* error) {
    for (qsizetype i = 0; i < keys.size() && !model.answered(); ++i) {
        const QString& key = keys[i];
        if (key == QLatin1String("Escape"))
            model.cancel();
        else if (key == QLatin1String("Return") || key == QLatin1String("background"))
            model.confirmFilename();
        else if (model.filenameIsFocused())
            // The name field takes what is typed.
            model.setFilename(key);
        else if (key == QLatin1String("edit"))
            model.startEditing();
        else if (key == QLatin1String("reset"))
            model.resetFilename();
        else if (key == QLatin1String("details"))
            model.toggleDetails();
        else if (key == QLatin1String("click") && i + 1 < keys.size())
            model.pick(keys[++i].toInt() - 1);
        else if (key.size() == 1)
            model.pressKey(key);
        else {
            *error = QStringLiteral("unknown key \"%1\"").arg(key);
            return false;
        }
    }
    return true;
}

int chooser(const Args& args) {
    List records;
    if (args.has(QStringLiteral("connections-fixture"))) {
        bool ok = false;
        const int count = args.value(QStringLiteral("connections-fixture")).toInt(&ok);
        if (!ok || count < 0)
            return fail(QStringLiteral("--connections-fixture takes a number of connections"));
        records = fixtureRecords(count);
    } else {
        if (!openSecureStore())
            return 1;
        records = ConnectionChooserModel::chooserRecords();
    }
    qint64 files = 1;
    if (args.has(QStringLiteral("files"))) {
        bool ok = false;
        files = args.value(QStringLiteral("files")).toLongLong(&ok);
        if (!ok || files < 0)
            return fail(QStringLiteral("--files takes a number of files"));
    }
    ConnectionChooserModel model(records, args.value(QStringLiteral("file")), files);
    std::optional<ConnectionChooserSelection> selection;
    bool cancelled = false;
    QObject::connect(&model, &ConnectionChooserModel::connectionSelected, &model,
                     [&selection](const ConnectionChooserSelection& s) { selection = s; });
    QObject::connect(&model, &ConnectionChooserModel::cancelled, &model,
                     [&cancelled] { cancelled = true; });
    QString error;
    const QStringList keys =
        args.value(QStringLiteral("keys"))
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (!play(model, keys, &error))
        return fail(error);

    if (args.flag(QStringLiteral("layout"))) {
        const QJsonObject layout{{QStringLiteral("width"), model.width()},
                                 {QStringLiteral("height"), model.height()},
                                 {QStringLiteral("baseHeight"), model.baseHeight()},
                                 {QStringLiteral("header"), headerName(model.header())},
                                 {QStringLiteral("headerText"),
                                  model.header() == ConnectionChooserModel::Header::MultipleFiles
                                      ? model.filesText()
                                      : model.filename()},
                                 {QStringLiteral("rows"), int(model.rows().size())}};
        if (args.json)
            printJson(layout);
        else
            print(QStringLiteral("%1 %2\nheader %3 %4")
                      .arg(model.width())
                      .arg(model.height())
                      .arg(layout.value(QStringLiteral("header")).toString(),
                           layout.value(QStringLiteral("headerText")).toString()));
        return 0;
    }
    if (!selection) {
        print(cancelled ? QStringLiteral("cancelled") : QStringLiteral("no choice"));
        return cancelled ? 0 : 1;
    }
    const QJsonObject out{
        {QStringLiteral("connectionKey"), selection->connectionKey},
        {QStringLiteral("forceLandingPage"), optionalBool(selection->forceLandingPage)},
        {QStringLiteral("forceUrlShortener"), optionalBool(selection->forceUrlShortener)},
        {QStringLiteral("forceAutomaticDeletion"), optionalBool(selection->forceAutomaticDeletion)},
        {QStringLiteral("filenameOverride"), selection->filename.isEmpty()
                                                 ? QJsonValue(QJsonValue::Null)
                                                 : QJsonValue(selection->filename)},
        {QStringLiteral("forceExpiryDate"),
         selection->forceExpiryDate->toUTC().toString(Qt::ISODate)},
        {QStringLiteral("forceEncryption"), optionalBool(selection->forceEncryption)},
    };
    if (args.json) {
        printJson(out);
    } else {
        for (auto it = out.begin(); it != out.end(); ++it)
            print(QStringLiteral("%1\t%2").arg(
                it.key(), it->isNull() ? QStringLiteral("-")
                          : it->isBool()
                              ? (it->toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                              : it->toString()));
    }
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("chooser"), QString::fromUtf8(kUsage), {QStringLiteral("layout")},
                chooser);

} // namespace sv::tool

// svtool filename: the remote name that the file-name template gives a file, for trying
// templates from a shell.
#include "Command.h"
#include "store/services/ManageFilenameHelper.h"
#include "store/services/ManageFilenameViewModel.h"

#include <QJsonObject>
#include <optional>

namespace sv::tool {
namespace {

int filename(const Args& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: filename NAME [--template T] [--connection KEY] "
                                   "[--extension E] [--landing-page]"));
    for (const auto& [option, value] : args.ordered)
        if (option != QLatin1String("template") && option != QLatin1String("connection") &&
            option != QLatin1String("extension"))
            return fail(QStringLiteral("unknown option --%1").arg(option));
    const QString name = args.positional.first();
    const QString connection = args.value(QStringLiteral("connection"));
    const QString config = args.has(QStringLiteral("template"))
                               ? args.value(QStringLiteral("template"))
                               : ManageFilenameHelper::filenameConfigForConnection(connection);
    const std::optional<QString> extension =
        args.has(QStringLiteral("extension"))
            ? std::optional<QString>(args.value(QStringLiteral("extension")))
            : std::nullopt;
    const bool landingPage = args.flag(QStringLiteral("landing-page"));
    const QString result =
        ManageFilenameHelper::processFilename(name, config, connection, landingPage, extension);
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("name"), name},
                              {QStringLiteral("template"), config},
                              {QStringLiteral("connection"), connection},
                              {QStringLiteral("filename"), result}});
    else
        print(result);
    return 0;
}

// The two examples of the template editor. Without an option, or with an empty one, a field holds
// the stored template, as the editor loads it (the defaults on a fresh home).
int filenamePreview(const Args& args) {
    if (!args.positional.isEmpty())
        return fail(QStringLiteral("usage: filename-preview [--config C] [--capture C]"));
    for (const auto& [option, value] : args.ordered)
        if (option != QLatin1String("config") && option != QLatin1String("capture"))
            return fail(QStringLiteral("unknown option --%1").arg(option));
    const auto field = [&](const QString& option, const QString& stored) {
        const QString given = args.value(option);
        return given.isEmpty() ? stored : given;
    };
    const QString config = field(QStringLiteral("config"),
                                 ManageFilenameHelper::filenameConfigForConnection(QString()));
    const QString capture = field(QStringLiteral("capture"),
                                  ManageFilenameHelper::captureConfigForConnection(QString()));
    ManageFilenameViewModel model;
    model.refreshPreviews(config, capture);
    if (args.json) {
        printJson(QJsonObject{
            {QStringLiteral("config"), config},
            {QStringLiteral("captureConfig"), capture},
            {QStringLiteral("previewFilename"), model.previewFilename()},
            {QStringLiteral("previewFilenameCapture"), model.previewFilenameCapture()}});
        return 0;
    }
    print(model.previewFilename());
    print(model.previewFilenameCapture());
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("filename-preview"),
                QStringLiteral("filename-preview [--config C] [--capture C] [--json]"), {},
                filenamePreview);
SV_TOOL_COMMAND(QStringLiteral("filename"),
                QStringLiteral("filename NAME [--template T] [--connection KEY] [--extension E] "
                               "[--landing-page] [--json]"),
                {QStringLiteral("landing-page")}, filename);

} // namespace sv::tool

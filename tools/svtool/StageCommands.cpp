// svtool stage: the staging copy an upload branch makes of the file it sends, into the
// staging folder, for trying the rule from a shell and for the staging benchmark.
#include "Command.h"
#include "upload/StagingCopy.h"

#include <QFileInfo>
#include <QJsonObject>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral("usage: stage FILE [--name NAME] [--keep] [--json]");

int stage(const Args& args) {
    if (args.positional.size() != 1)
        return fail(kUsage);
    const QString file = args.positional.first();
    const QString name = args.has(QStringLiteral("name")) ? args.value(QStringLiteral("name"))
                                                          : QFileInfo(file).fileName();
    // --keep stages as a screenshot, a recording or a Markdown output does.
    const auto occupant = args.flag(QStringLiteral("keep")) ? StagingCopy::Occupant::Keep
                                                            : StagingCopy::Occupant::Replace;
    auto staged = StagingCopy::make(QFileInfo(file).absoluteFilePath(), StagingCopy::folder(), name,
                                    QStringLiteral("The copy could not be made."), occupant);
    if (!staged)
        return fail(QStringLiteral("%1 %2").arg(staged.error().message,
                                                StagingCopy::informativeText(staged.error())));
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("path"), staged->path},
                              {QStringLiteral("copied"), staged->copied},
                              {QStringLiteral("owned"), staged->owned}});
    else
        print(staged->path);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("stage"),
                QStringLiteral("stage FILE [--name NAME] [--keep] [--json]: copy FILE into the "
                               "staging folder as an upload stages it (--keep: leave a file "
                               "already there, as screenshots do)"),
                {QStringLiteral("keep")}, stage);

} // namespace sv::tool

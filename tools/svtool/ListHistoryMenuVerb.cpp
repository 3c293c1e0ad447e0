// svtool list-history: the list-style history window, headless.
#include "Command.h"
#include "ListHistoryMenuCommands.h"

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral("usage: list-history menu ID [--json] | run ID ENTRY");

int listHistory(const Args& args) {
    return listHistoryMenuCommand(args, kUsage);
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("list-history"),
                QStringLiteral("list-history menu ID [--json] | run ID ENTRY: the list-style history "
                               "window's record menu once its submenus have filled (Stats, Share URL), "
                               "and one of its entries run (prints the clipboard and whether the record "
                               "is kept)"),
                {}, listHistory);

} // namespace sv::tool

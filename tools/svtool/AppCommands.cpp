// svtool diagnostics and update-feed: the application's support summary and the address its
// updates are looked for at.
#include "Command.h"
#include "app/DiagnosticsViewModel.h"
#include "app/VXAppDelegate.h"

namespace sv::tool {

namespace {

int diagnostics(const Args& args) {
    if (!args.positional.isEmpty() || !args.ordered.isEmpty())
        return fail(QStringLiteral("usage: diagnostics"));
    if (!openSecureStore())
        return 1;
    print(DiagnosticsViewModel().summaryText());
    return 0;
}

int updateFeed(const Args& args) {
    if (!args.positional.isEmpty() || !args.ordered.isEmpty())
        return fail(QStringLiteral("usage: update-feed"));
    print(VXAppDelegate::feedURLStringForUpdater());
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("diagnostics"),
                QStringLiteral("diagnostics   (the support summary, secrets hidden)"), {},
                diagnostics);
SV_TOOL_COMMAND(QStringLiteral("update-feed"),
                QStringLiteral("update-feed   (the software-update feed address)"), {}, updateFeed);

} // namespace sv::tool

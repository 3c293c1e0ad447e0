// svtool capture-argv: the screenshot tool's argument vector for a request, one element a line.
#include "Command.h"
#include "capture/CaptureArgv.h"

namespace sv::tool {
namespace {

int captureArgvCommand(const Args& args) {
    if (args.positional.size() != 1)
        return fail(
            QStringLiteral("usage: capture-argv [--selection] [--window] [--pretty] "
                           "[--timeout] [--annotate] [--qrcode] [--shadow] [--format N] PATH"));
    CaptureRequest request;
    request.selection = args.flag(QStringLiteral("selection"));
    request.window = args.flag(QStringLiteral("window"));
    request.pretty = args.flag(QStringLiteral("pretty"));
    request.timeout = args.flag(QStringLiteral("timeout"));
    request.annotate = args.flag(QStringLiteral("annotate"));
    request.qrcode = args.flag(QStringLiteral("qrcode"));
    bool ok = true;
    const qint64 format = args.has(QStringLiteral("format"))
                              ? args.value(QStringLiteral("format")).toLongLong(&ok)
                              : 0;
    if (!ok)
        return fail(QStringLiteral("--format takes a number (1 is JPEG, anything else PNG)"));
    for (const QString& element :
         captureArgv(request, args.flag(QStringLiteral("shadow")), format, args.positional[0]))
        print(element);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("capture-argv"),
                QStringLiteral("capture-argv [--selection] [--window] [--pretty] [--timeout] "
                               "[--annotate] [--qrcode] [--shadow] [--format N] PATH"),
                {QStringLiteral("selection"), QStringLiteral("window"), QStringLiteral("pretty"),
                 QStringLiteral("timeout"), QStringLiteral("annotate"), QStringLiteral("qrcode"),
                 QStringLiteral("shadow")},
                captureArgvCommand);

} // namespace sv::tool

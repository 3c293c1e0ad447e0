// svtool floating list: the floating captures that reopen at the next start, in order.
#include "Command.h"
#include "capture/FloatingCaptures.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {
namespace {

int floating(const Args& args) {
    if (args.positional.value(0) != QLatin1String("list"))
        return fail(QStringLiteral("usage: floating list [--json]"));
    QJsonArray out;
    for (const FloatingCaptureEntry& e : FloatingCaptures::floatingCaptures()) {
        if (args.json) {
            QJsonObject o{{QStringLiteral("file"), e.file}, {QStringLiteral("type"), e.type}};
            if (!e.filename.isEmpty())
                o.insert(QStringLiteral("filename"), e.filename);
            out.append(o);
        } else {
            print(e.filename.isEmpty()
                      ? QStringLiteral("%1\t%2").arg(e.type).arg(e.file)
                      : QStringLiteral("%1\t%2\t%3").arg(e.type).arg(e.file, e.filename));
        }
    }
    if (args.json)
        printJson(out);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("floating"),
                QStringLiteral("floating list [--json]   # type, file, name a line"), {}, floating);

} // namespace sv::tool

// svtool dragprobe: watches the X display's drags for a while and prints each drag's
// classification (files and their paths, or none) and each release of the first button, one
// line each; --count-conversions ends with the number of conversions asked of drag sources.
#include "Command.h"
#include "platform/X11DragProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {
namespace {

const char* kUsage = "usage: dragprobe [--count-conversions] [--seconds S] [--json]";

int dragProbe(const Args& args) {
    bool ok = true;
    const double seconds = args.has(QStringLiteral("seconds"))
                               ? args.value(QStringLiteral("seconds")).toDouble(&ok)
                               : 30;
    if (!ok || seconds <= 0)
        return fail(QString::fromLatin1(kUsage));
    std::unique_ptr<X11DragProbe> probe = X11DragProbe::open();
    if (!probe)
        return fail(QStringLiteral("no X display with XFixes and XInput 2 to watch drags on"));
    probe->setInterested(true);
    const bool json = args.json;
    QObject::connect(
        probe.get(), &X11DragProbe::classified, [json](const X11DragProbe::Contents& c) {
            if (json)
                printJson(
                    QJsonObject{{QStringLiteral("event"), QStringLiteral("drag")},
                                {QStringLiteral("changeCount"), c.changeCount},
                                {QStringLiteral("files"), c.carriesFiles},
                                {QStringLiteral("paths"), QJsonArray::fromStringList(c.paths)}});
            else
                print(
                    QStringLiteral("drag %1 %2 %3")
                        .arg(c.changeCount)
                        .arg(c.carriesFiles ? QStringLiteral("files") : QStringLiteral("no-files"),
                             c.paths.join(QLatin1Char(' '))));
        });
    QObject::connect(probe.get(), &X11DragProbe::released, [json] {
        if (json)
            printJson(QJsonObject{{QStringLiteral("event"), QStringLiteral("release")}});
        else
            print(QStringLiteral("release"));
    });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds * 1000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (args.flag(QStringLiteral("count-conversions")))
        print(QStringLiteral("conversions %1").arg(probe->conversions()));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("dragprobe"), QString::fromLatin1(kUsage).mid(7),
                {QStringLiteral("count-conversions")}, dragProbe);

} // namespace sv::tool

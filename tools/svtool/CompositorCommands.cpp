// svtool compositor: whether a compositing manager runs on the X display ("running" or
// "stopped"), as the see-through windows learn it; --wait STATE waits until it is so (at most
// --seconds, 30 by default), failing when it never is.
#include "Command.h"
#include "platform/X11CompositorWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>

namespace sv::tool {
namespace {

const char* kUsage = "usage: compositor [--wait running|stopped] [--seconds S] [--json]";

QString stateName(bool running) {
    return running ? QStringLiteral("running") : QStringLiteral("stopped");
}

int compositor(const Args& args) {
    bool ok = true;
    const double seconds = args.has(QStringLiteral("seconds"))
                               ? args.value(QStringLiteral("seconds")).toDouble(&ok)
                               : 30;
    const QString wanted = args.value(QStringLiteral("wait"));
    if (!ok || seconds <= 0 || !args.positional.isEmpty() ||
        (args.has(QStringLiteral("wait")) && wanted != stateName(true) &&
         wanted != stateName(false)))
        return fail(QString::fromLatin1(kUsage));
    std::unique_ptr<X11CompositorWatch> watch = X11CompositorWatch::open();
    if (!watch)
        return fail(QStringLiteral("no X display to ask"));
    QElapsedTimer clock;
    clock.start();
    while (!wanted.isEmpty() && stateName(watch->running()) != wanted &&
           clock.elapsed() < qint64(seconds * 1000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const QString state = stateName(watch->running());
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("compositor"), state}});
    else
        print(state);
    if (!wanted.isEmpty() && state != wanted)
        return fail(
            QStringLiteral("the compositor is still %1 after %2 s").arg(state).arg(seconds));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("compositor"), QString::fromLatin1(kUsage).mid(7), {}, compositor);

} // namespace sv::tool

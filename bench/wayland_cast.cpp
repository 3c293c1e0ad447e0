// The Wayland desktop of bench/recording wayland: the Wayland recording tests' session (headless
// sway, a private bus, PipeWire with WirePlumber, the real portal front-end and the dbusmock
// screen-cast backend), its cast the test video source started with this program's arguments
// (--size WxH --rate N --busy) and shared by the backend's chooser at that size. Prints the
// session's environment as KEY=VALUE lines (what differs from this program's own), then
// SV_CAST_NODE=N and "ready"; runs until its standard input ends or SIGTERM / SIGINT comes.

#include "peers/WaylandSession.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace sv;
using namespace sv::test;

namespace {

int g_stopPipe[2] = {-1, -1};

QSize sizeArgument(const QStringList& arguments) {
    const int at = int(arguments.indexOf(QStringLiteral("--size")));
    const QStringList wh = at >= 0 && at + 1 < arguments.size()
                               ? arguments.at(at + 1).split(QLatin1Char('x'))
                               : QStringList{};
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize(1280, 720);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    WaylandSession::Options options;
    options.pipewire = true;
    options.backend = true;
    if (const QString missing = WaylandSession::missing(options); !missing.isEmpty()) {
        std::fprintf(stderr, "wayland_cast: %s\n", qPrintable(missing));
        return 1;
    }
    WaylandSession session;
    if (const Status s = session.start(options); !s) {
        std::fprintf(stderr, "wayland_cast: %s\n", qPrintable(s.error().message));
        return 1;
    }
    const uint node = session.startVideoSource(arguments);
    if (node == 0) {
        std::fprintf(stderr, "wayland_cast: the video source did not start\n%s\n",
                     session.log(QStringLiteral("source")).constData());
        return 1;
    }
    if (const Status s = session.answerScreenCast(0, node, sizeArgument(arguments)); !s) {
        std::fprintf(stderr, "wayland_cast: %s\n", qPrintable(s.error().message));
        return 1;
    }
    const QProcessEnvironment env = session.environment();
    for (const QString& key : env.keys())
        if (env.value(key) != qEnvironmentVariable(key.toLocal8Bit().constData()))
            std::printf("%s=%s\n", qPrintable(key), qPrintable(env.value(key)));
    std::printf("SV_CAST_NODE=%u\nready\n", node);
    std::fflush(stdout);

    // The end: standard input closed, or a signal (through a pipe to the event loop).
    if (::pipe(g_stopPipe) != 0)
        return 1;
    std::signal(SIGTERM, [](int) { (void)!::write(g_stopPipe[1], "x", 1); });
    std::signal(SIGINT, [](int) { (void)!::write(g_stopPipe[1], "x", 1); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    QSocketNotifier stop(g_stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, [&] { app.quit(); });
    return app.exec();
}

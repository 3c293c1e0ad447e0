// skyvessel: the desktop application.
#include "app/AppStartup.h"

#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/ui/WidgetAlertService.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalFds[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalFds[0], &c, 1);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skyvessel"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Alerts become message boxes unless the environment is headless.
    sv::WidgetAlertService::install();

    // SIGINT and SIGTERM end the event loop through a socket pair, outside the signal handler.
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds);
    QSocketNotifier notifier(g_signalFds[1], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] {
        char c;
        [[maybe_unused]] auto n = ::read(g_signalFds[1], &c, 1);
        QCoreApplication::quit();
    });
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    auto report = sv::AppStartup::run(sv::Keyring::shared());
    if (!report) {
        std::fprintf(stderr, "Skyvessel cannot start: %s\n",
                     report.error().message.toUtf8().constData());
        return 1;
    }
    std::printf("Skyvessel is running.\n  data:     %s\n  settings: %s\n  logs:     %s\n"
                "Press Ctrl+C to quit.\n",
                report->applicationFolder.toUtf8().constData(),
                report->defaultsFile.toUtf8().constData(), report->logFolder.toUtf8().constData());
    std::fflush(stdout);
    const int rc = app.exec();
    SV_LOG_INFO(QStringLiteral("Skyvessel quits"));
    sv::log::flush();
    return rc;
}

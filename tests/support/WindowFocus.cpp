#include "WindowFocus.h"

#include "ProcessRun.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace sv::test {

namespace {

qulonglong xdotoolWindow(const QProcessEnvironment& display, const QString& command) {
    // getwindowfocus reports the top-level window holding the focus, also when the focus lies on
    // a window inside it.
    return runProcess(QStringLiteral("xdotool"), {command}, {}, false, display, 20000)
        .text()
        .toULongLong();
}

} // namespace

QString focusLog() {
    return home() + QStringLiteral("/focus.jsonl");
}

qulonglong focusLogged(const QString& log) {
    const QList<QByteArray> lines = readFile(log).trimmed().split('\n');
    return qulonglong(QJsonDocument::fromJson(lines.last()).object().value("id").toInteger());
}

bool focusForKeys(const QProcessEnvironment& display, qulonglong window, const QString& log,
                  int timeoutMs) {
    if (window == 0)
        return false;
    const QString id = QString::number(window);
    QElapsedTimer asked;
    asked.start();
    bool first = true;
    qulonglong active = 0, focused = 0, logged = 0;
    const bool reached = waitUntil(
        [&] {
            active = xdotoolWindow(display, QStringLiteral("getactivewindow"));
            if (active != window) {
                // Asked again now and then: a window manager may pass over a request made while
                // the window was still mapping.
                if (first || asked.elapsed() > 2000) {
                    runProcess(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id},
                               {}, false, display, 20000);
                    asked.restart();
                    first = false;
                }
                return false;
            }
            focused = xdotoolWindow(display, QStringLiteral("getwindowfocus"));
            logged = focusLogged(log);
            if (focused == window && logged == window)
                return true;
            // The X server gave the window the focus but the program did not take it (a focus
            // event it passed over while the window mapped): the focus goes to the root window
            // and back, so that the program hears of it again.
            if (focused == window && asked.elapsed() > 2000) {
                const QString root =
                    runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-root")}, {}, false,
                               display, 20000)
                        .text()
                        .section(QStringLiteral("Window id: "), 1)
                        .section(QLatin1Char(' '), 0, 0);
                runProcess(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), root}, {},
                           false, display, 20000);
                runProcess(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id}, {},
                           false, display, 20000);
                asked.restart();
            }
            return false;
        },
        timeoutMs);
    if (!reached)
        std::fprintf(
            stderr,
            "focusForKeys: window %llu never took the keyboard: active %llu, X focus %llu, "
            "the program's focus %llu\n",
            window, active, focused, logged);
    return reached;
}

bool keysInto(const QProcessEnvironment& display, qulonglong window, const QString& keys,
              const QString& log) {
    return focusForKeys(display, window, log) &&
           runProcess(QStringLiteral("xdotool"),
                      {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}, {}, false,
                      display, 20000)
                   .exitCode == 0;
}

} // namespace sv::test

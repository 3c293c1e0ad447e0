#include "app/ui/WindowGrab.h"

#include "app/AppStartup.h"
#include "app/ShellTexts.h"
#include "app/WindowOpeners.h"
#include "app/ui/WidgetWindowHost.h"
#include "platform/Keyring.h"
#include "platform/ui/DarkPalette.h"

#include <QApplication>
#include <QImageWriter>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

namespace sv {

namespace {

int fail(const QString& message, int code) {
    std::fprintf(stderr, "%s\n", shelltexts::commandLineError(message).toUtf8().constData());
    return code;
}

} // namespace

int runWindowGrab(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() < 2)
        return fail(shelltexts::grabUsage(), 2);
    const QString out = arguments.takeLast();
    // The window and its inputs read as `--show` reads them.
    arguments.prepend(QStringLiteral("--show"));
    const Result<WindowOpeners::ShowRequest> request = WindowOpeners::parseShow(arguments, 0);
    if (!request)
        return fail(request.error().message, 2);
    if (request->used != arguments.size())
        return fail(shelltexts::grabUsage(), 2);

    // Drawn, never shown on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(shelltexts::applicationName());
    applyPaletteFromEnvironment();
    // The windows read the stored connections and settings, some of them encrypted.
    if (Status keyed = AppStartup::keySecureDefaults(Keyring::shared()); !keyed)
        return fail(keyed.error().message, 1);

    WidgetWindowHost host;
    registerApplicationWindows(host);
    if (!host.createWindow(request->name, request->arguments) || !host.window(request->name))
        return fail(shelltexts::grabNoWindow(request->name), 1);
    QWidget* window = host.window(request->name);
    window->show();
    QCoreApplication::processEvents();
    const QPixmap picture = window->grab();
    QImageWriter writer(out, QByteArrayLiteral("png"));
    const bool written = writer.write(picture.toImage());
    window->close();
    if (!written)
        return fail(shelltexts::grabNotWritten(out), 1);
    return 0;
}

} // namespace sv

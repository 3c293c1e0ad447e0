#include "app/ui/WindowGrab.h"

#include "app/AppStartup.h"
#include "app/ShellTexts.h"
#include "app/StatusItemModel.h"
#include "app/StatusMenuModel.h"
#include "app/VXAppDelegate.h"
#include "app/WindowOpeners.h"
#include "app/ui/WidgetWindowHost.h"
#include "platform/Keyring.h"
#include "platform/OffscreenScreen.h"
#include "platform/ui/DarkPalette.h"
#include "platform/ui/DialogButtonOrder.h"
#include "popover/PopoverListModel.h"
#include "popover/StatusItemPopup.h"
#include "popover/ui/PopoverListView.h"
#include "popover/ui/StatusItemPopupWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace sv {

namespace {

constexpr qint64 kSettlingPatienceMs = 15000;

int fail(const QString& message, int code) {
    std::fprintf(stderr, "%s\n", shelltexts::commandLineError(message).toUtf8().constData());
    return code;
}

// The popover and its list are no windows of the openers (the tray icon opens the popover): made
// here over the stored history with no upload running.
struct PopoverGrab {
    StatusItemModel item{{[] { return false; }, [] { return false; }, [] { return true; }, {}}};
    StatusMenuModel menu;
    StatusItemPopupModel popup{[] { return false; }};
    std::unique_ptr<PopoverListModel> list;
    std::unique_ptr<QWidget> window;

    explicit PopoverGrab(const QString& name) {
        PopoverSources sources = PopoverSources::standard();
        sources.offersOlderImport = [] { return VXAppDelegate::offersSkyvessel3Import(); };
        list = std::make_unique<PopoverListModel>(sources);
        if (name == windows::popoverList) {
            auto* view = new PopoverListView(*list, nullptr);
            list->refresh();
            view->installNow();
            window.reset(view);
        } else {
            window = std::make_unique<StatusItemPopupWindow>(
                popup, *list,
                PopoverMenuItems{[](const QString& name) { return StatusMenuModel::title(name); },
                                 {}},
                [] { return QRect(); });
        }
    }
};

} // namespace

int runWindowGrab(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() < 2)
        return fail(shelltexts::grabUsage(), 2);
    const QString out = arguments.takeLast();
    const bool popover = arguments.size() == 1 && (arguments.first() == windows::popover ||
                                                   arguments.first() == windows::popoverList);
    // The window and its inputs read as `--show` reads them.
    arguments.prepend(QStringLiteral("--show"));
    const Result<WindowOpeners::ShowRequest> request = WindowOpeners::parseShow(arguments, 0);
    if (!popover && !request)
        return fail(request.error().message, 2);
    if (!popover && request->used != arguments.size())
        return fail(shelltexts::grabUsage(), 2);

    // Drawn, never shown on a screen.
    const std::unique_ptr<QTemporaryFile> screen = useRoomyOffscreenScreen();
    QApplication app(argc, argv);
    QApplication::setApplicationName(shelltexts::applicationName());
    buttonorder::install();
    applyPaletteFromEnvironment();
    // The windows read the stored connections and settings, some of them encrypted.
    if (Status keyed = AppStartup::keySecureDefaults(Keyring::shared()); !keyed)
        return fail(keyed.error().message, 1);

    WidgetWindowHost host;
    std::unique_ptr<PopoverGrab> popoverGrab;
    QWidget* window = nullptr;
    if (popover) {
        popoverGrab = std::make_unique<PopoverGrab>(arguments.at(1));
        window = popoverGrab->window.get();
    } else {
        registerApplicationWindows(host);
        if (!host.createWindow(request->name, request->arguments) || !host.window(request->name))
            return fail(shelltexts::grabNoWindow(request->name), 1);
        window = host.window(request->name);
    }
    window->show();
    QCoreApplication::processEvents();
    // A window still filling in what it reads after its first paint says so (`settling`); it is
    // drawn once that is done, or after a while at the most.
    QElapsedTimer patience;
    patience.start();
    while (window->property("settling").toBool() && patience.elapsed() < kSettlingPatienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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

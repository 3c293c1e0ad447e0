// skyvessel: the desktop application. A second start hands its arguments to the running one
// and exits.
#include "app/AfterTrayIcon.h"
#include "app/AppStartup.h"
#include "app/AppUploadEnvironment.h"
#include "popover/ConnectionChooserModel.h"
#include "popover/ui/ConnectionChooserWindow.h"
#include "app/ui/CaptureWindows.h"
#include "app/MenuBarIcons.h"
#include "app/SingleInstance.h"
#include "app/StartupTimes.h"
#include "app/StatusItemModel.h"
#include "app/VXAppDelegate.h"
#include "app/PopoverAppMenu.h"
#include "app/QuickExit.h"
#include "platform/ui/MenuBuilder.h"
#include <QCursor>
#include <QMenu>
#include "app/VXDockProgress.h"
#include "popover/StatusItemPopup.h"
#include "app/AppDropSink.h"
#include "app/LargeTypeViewModel.h"
#include "app/ui/LargeTypeWindow.h"
#include "app/ui/VXZoneWindow.h"
#include "app/ui/RadialUploadPanel.h"
#include "popover/DragWiggleCoordinator.h"
#include "popover/ui/StatusItemPopupWindow.h"
#include "platform/BrowserService.h"
#include "popover/PopoverListModel.h"
#include "app/entry/EntryArguments.h"
#include "app/entry/ImportFlows.h"
#include "app/ui/ResultNoticeWindow.h"
#include "app/ui/TrayIcon.h"
#include "app/ui/WindowGrab.h"
#include "recording/FfmpegInstaller.h"
#include "recording/ui/FfmpegProgressDialog.h"
#include "recording/ui/RecordingIndicatorsView.h"
#include "app/ui/WidgetWindowHost.h"

#include "app/ShellTexts.h"
#include "platform/Crypto.h"
#include "platform/DBusUserNotificationCenter.h"
#include "platform/FallbackUserNotificationCenter.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "platform/ui/DarkPalette.h"
#include "platform/ui/DialogButtonOrder.h"
#include "platform/ui/FocusLog.h"
#include "platform/ui/PaintLog.h"
#include "platform/ui/WidgetAlertService.h"
#include "platform/ui/WindowActivation.h"
#include "platform/FilePanel.h"
#include "platform/ui/WidgetFilePanel.h"
#include "platform/ui/ScreenCaptureTool.h"
#include "store/VXCoreDataService.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <atomic>
#include <future>
#include <QUrl>
#include <csignal>
#include <memory>
#include <cstring>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalFds[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalFds[0], &c, 1);
}

const char* kUsage =
    "usage: skyvessel [--show WINDOW [INPUTS]] [--action ITEM] [--upload FILE…] [--sign-in "
    "imgur|flickr|pcloud|zoho|box|dropbox|onedrive|drive2 [KEY] [--sign-in-timeout S]] "
    "[--trace-startup]\n"
    "       skyvessel FILE… | skyvessel5:///action/…\n"
    "       skyvessel --annotate PATH [--pretty]\n"
    "       skyvessel --screencapture [-i [-Jwindow]] [-o] [-x] [-tpng|-tjpg] [-T<n>] PATH\n"
    "       skyvessel --grab WINDOW [INPUTS] OUT.png\n"
    "       skyvessel -importConnection F.svconn -importPassphrase P|-\n"
    "       skyvessel -importPrefs F.svpref -importPrefsPassphrase P|-\n"
    "       skyvessel -importLp PAGE.html -importLpSlot 1-5\n"
    "  A running Skyvessel takes the request; otherwise Skyvessel starts with it.\n";

} // namespace

int main(int argc, char** argv) {
    sv::startuptimes::mark("main");
    // The screenshot tool: a child process of the running application, never forwarded to it.
    if (argc > 1 && std::strcmp(argv[1], "--screencapture") == 0)
        return sv::runScreenCaptureTool(argc - 1, argv + 1);
    // A window drawn into a picture, likewise in this process alone.
    if (argc > 1 && std::strcmp(argv[1], "--grab") == 0)
        return sv::runWindowGrab(argc - 1, argv + 1);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.contains(QStringLiteral("--help"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A window that does not exist is refused here, before anything starts or is handed on.
    if (const sv::Status shown = sv::WindowOpeners::checkShowArguments(arguments); !shown) {
        std::fprintf(stderr, "skyvessel: %s\n", shown.error().message.toUtf8().constData());
        return 2;
    }
    // A passphrase given as "-" is read now, before the arguments are handed on.
    arguments = sv::entryarguments::withPassphrasesFromStandardInput(arguments);
    // A running instance takes the request; nothing else needs to start for that.
    if (sv::SingleInstance::forwardToRunningInstance(arguments, 2000))
        return 0;

    // The platform and the process's limits, as the tests of drawing set them too.
    sv::AppStartup::prepareProcess();
    // What libcrypto makes on first use is made while the application connects to the window
    // system, not on the way to the keyring's answer (the keyring's session is encrypted).
    const std::future<void> cryptoWarm = std::async(std::launch::async, &sv::crypto::warmUp);
    // The keyring answers while the application connects to the window system; the start-up step
    // that needs the secret waits for it (and ends the start when there is none, as ever). Asked
    // only once the application is made, the lookup shares the bus with the tray icon's set-up and
    // the secret comes later: the connection's few milliseconds more cost less than that wait.
    sv::Keyring& keyring = sv::Keyring::shared();
    const std::shared_future<sv::Result<QString>> applicationSecret =
        sv::AppStartup::lookUpApplicationSecret(keyring);
    sv::startuptimes::mark("application");
    QApplication app(argc, argv);
    // After a normal quit the process ends as the application object goes, everything of ours
    // put away before (every object made after this line is gone by then).
    sv::quickexit::install();
    sv::startuptimes::mark("application made");
    QApplication::setApplicationName(QStringLiteral("Skyvessel"));
    QApplication::setDesktopFileName(QStringLiteral("skyvessel"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Dialogs and alerts put their buttons in a Linux desktop's order.
    sv::buttonorder::install();
    sv::applyPaletteFromEnvironment();
    // Tests and the screenshot script hear when a window is on the screen ($SV_PAINT_LOG).
    sv::paintlog::installFromEnvironment();
    // ... and when keys typed into a window reach it ($SV_FOCUS_LOG).
    sv::focuslog::installFromEnvironment();
    // Alerts become message boxes unless the environment is headless.
    sv::WidgetAlertService::install();
    // Folders are asked for with a folder dialog, likewise.
    sv::WidgetFilePanel::install();

    sv::startuptimes::mark("single instance");
    sv::SingleInstance instance;
    sv::VXAppDelegate delegate(keyring, arguments);
    sv::startuptimes::mark("delegate made");
    delegate.setApplicationSecret(applicationSecret);
    if (sv::Status listening = instance.listen([&delegate](const QStringList& args, const QString& cwd) {
            // The window this request opens is raised with the starter's token.
            const auto activation = sv::SingleInstance::currentActivation();
            sv::windowactivation::setPending(activation.startupId, activation.xdgToken);
            delegate.handleArguments(args, cwd);
        });
        !listening) {
        // Another start won the race; hand it the request after all.
        if (sv::SingleInstance::forwardToRunningInstance(arguments, 2000))
            return 0;
        std::fprintf(stderr, "Skyvessel cannot start: %s\n", listening.error().message.toUtf8().constData());
        return 1;
    }

    // SIGINT and SIGTERM end the event loop through a socket pair, outside the signal handler.
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds);
    QSocketNotifier notifier(g_signalFds[1], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] {
        char c;
        [[maybe_unused]] auto n = ::read(g_signalFds[1], &c, 1);
        // exit(), not quit(): quit() asks every window first, and the agreement window refuses.
        QCoreApplication::exit(0);
    });
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // Captures: the tool is this program; their windows and where they go.
    sv::capturewindows::install(QCoreApplication::applicationFilePath(), delegate);

    auto host = std::make_shared<sv::WidgetWindowHost>();
    sv::registerApplicationWindows(*host);
    delegate.windows().setHost(host);
    sv::ImportFlows::setFileChooser([](const QString& title, const QString& message, const QString& extension,
                                       std::function<void(const QString&)> chosen) {
        sv::FilePanelRequest request;
        request.title = title;
        request.message = message;
        request.suffixes = {extension};
        sv::FilePanel::shared()->present(request, [chosen](const QString& path) {
            if (!path.isEmpty())
                chosen(path);
        });
    });
    if (arguments.contains(QStringLiteral("--trace-startup")))
        delegate.setTrace([](const QString& step) {
            std::fprintf(stderr, "startup: %s\n", step.toUtf8().constData());
            std::fflush(stderr);
            sv::startuptimes::mark(step.toUtf8().constData());
        });
    else if (sv::startuptimes::enabled())
        delegate.setTrace([](const QString& step) { sv::startuptimes::mark(step.toUtf8().constData()); });
    sv::startuptimes::mark("windows registered");

    sv::StatusItemModel statusItem({
        [&delegate] { return delegate.darkMode(); },
        [] { return sv::UserDefaults::standard().boolForKey(QStringLiteral("isUploading")); },
        [&delegate] { return delegate.internetConnection().value_or(true); },
        [] { return sv::UserDefaults::standard().boolForKey(QStringLiteral("showDockIcon")); },
    });
    sv::startuptimes::mark("tray icon");
    sv::TrayIcon tray(statusItem, delegate.statusMenu(), &sv::AppDropSink::shared());
    sv::startuptimes::mark("tray icon made");
    // The windows' icon, drawn at its size, takes as long as the tray icon: it is set once the
    // tray icon shows (a window opened before then takes it then), and so is the upload's progress
    // on it while `showDockIcon` is on.
    sv::aftertrayicon::run(&app, [&app] {
        const QImage appIcon = sv::menubaricons::image(QStringLiteral("menu-alt"), 256);
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(appIcon)));
        QObject::connect(&sv::VXDockProgress::sharedInstance(), &sv::VXDockProgress::dockIconUpdated, &app,
                         [appIcon](double progress) {
                             const QImage icon =
                                 progress > 0 ? sv::VXDockProgress::draw(appIcon, progress) : appIcon;
                             QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
                         });
        sv::startuptimes::mark("window icon");
    });
    // A notification no server takes is shown by the tray itself, or where there is none by a
    // window of our own at the screen's top right, with its link.
    {
        auto bus = std::make_shared<sv::DBusUserNotificationCenter>();
        sv::UserNotificationCenter::setCurrent(std::make_shared<sv::FallbackUserNotificationCenter>(
            bus, [&tray](const sv::UserNotificationRequest& request) {
                const QString link = request.userInfo.value(QStringLiteral("url")).toString();
                QMetaObject::invokeMethod(&tray, [&tray, title = request.title, body = request.body, link] {
                    if (!tray.showMessage(title, body))
                        sv::ResultNoticeWindow::show(title, body, link);
                });
                return true;
            }));
    }
    // The popover: a left click on the icon, a reopen and `ShowPopover` open it; the menu stays
    // on the right button and behind the popover's "…".
    sv::StatusItemPopupModel popover(
        [] { return sv::UserDefaults::standard().boolForKey(QStringLiteral("isUploading")); });
    {
        sv::StatusItemPopupServices services = sv::StatusItemPopupServices::standard();
        services.urls = delegate.urlOpener();
        services.importOlderPreferences = [&delegate] { delegate.importSkyvessel3Preferences(); };
        popover.setServices(std::move(services));
    }
    QObject::connect(&popover, &sv::StatusItemPopupModel::activeChanged, &statusItem,
                     &sv::StatusItemModel::setPopoverActive);
    // Its window is made when it first opens: the icon does not wait for its widgets and the
    // history they list. From then on the window follows the model itself.
    // Its list and status area follow the upload and recording notifications from the start.
    sv::PopoverSources popoverSources = sv::PopoverSources::standard();
    popoverSources.uploadInProgress = [&delegate] { return delegate.uploadInProgress(); };
    popoverSources.offersOlderImport = [] { return sv::VXAppDelegate::offersSkyvessel3Import(); };
    sv::PopoverHooks popoverHooks;
    popoverHooks.openHistoryWindow = [&delegate] { delegate.openHistoryWindow(); };
    popoverHooks.openConnectionSettings = [&delegate] { delegate.openConnectionSettings(); };
    popoverHooks.openSettingsWindow = [&delegate] { delegate.openSettingsWindow5(); };
    popoverHooks.importOlderPreferences = [&delegate] { delegate.importSkyvessel3Preferences(); };
    popoverHooks.openUrl = [](const QString& url) { (void)sv::browser::openUrl(url); };
    popoverHooks.synchronize = [&delegate] { delegate.sync_synchronize(); };
    popoverHooks.closeAllPreviews = [&delegate] { delegate.closeAllPopovers(); };
    sv::RecentUploadRowServices popoverRows = sv::RecentUploadRowServices::standard();
    popoverRows.rowActions = [] { return sv::VXAppDelegate::rowActionServices(); };
    sv::PopoverListModel popoverList(popoverSources, popoverHooks, popoverRows);
    std::unique_ptr<sv::StatusItemPopupWindow> popoverWindow;
    QObject::connect(&popover, &sv::StatusItemPopupModel::showRequested, &tray, [&] {
        if (popoverWindow)
            return;
        popoverWindow = std::make_unique<sv::StatusItemPopupWindow>(
            popover, popoverList,
            sv::PopoverMenuItems{[](const QString& item) { return sv::StatusMenuModel::title(item); },
                                 [&delegate](const QString& item) { delegate.statusMenu().trigger(item); }},
            [&tray] { return tray.geometry(); }, delegate.previewPopovers());
        // Without a tray it is the program's window, with the tray menu's items.
        if (!sv::TrayIcon::trayOnDesktop())
            popoverWindow->makeStandalone(tray.menu());
        // The "…" button: the popover's own menu, built afresh (connections, shortcuts) each time.
        QObject::connect(popoverWindow.get(), &sv::StatusItemPopupWindow::menuRequested, &tray,
                         [&delegate, &popoverWindow] {
                             auto* menu = new QMenu;
                             menu->setAttribute(Qt::WA_DeleteOnClose);
                             sv::menus::build(*menu, sv::PopoverAppMenu::rows(),
                                              [&delegate](const QString& name) {
                                                  delegate.popoverAction(QStringLiteral("app"), name);
                                              });
                             menu->popup(popoverWindow ? popoverWindow->menuAnchor() : QCursor::pos());
                         });
        popoverWindow->showAtIcon();
    });
    QObject::connect(&delegate, &sv::VXAppDelegate::largeTypeRequested, &delegate,
                     [](const QString& url) {
                         sv::LargeTypeWindow::show(url, sv::LargeTypeViewModel::kDefaultMilliseconds,
                                                   &sv::AppDropSink::shared());
                     });
    QObject::connect(&delegate, &sv::VXAppDelegate::chooseSkyvessel3PreferencesRequested, &delegate,
                     [&delegate](const QString& folder) {
                         sv::FilePanelRequest request;
                         request.title = QStringLiteral("Import Skyvessel 3 Preferences");
                         request.message = QStringLiteral("Please select \"net.lumeno.Skyvessel.plist\" and continue...");
                         request.startFolder = folder;
                         request.suffixes = {QStringLiteral("plist")};
                         sv::FilePanel::shared()->present(request, [&delegate](const QString& path) {
                             if (!path.isEmpty())
                                 delegate.importSkyvessel3PreferencesFromFile(path);
                         });
                     });
    // The pipeline's chooser, archive status and running-upload record, in this application.
    sv::UploadEnvironment::setShared(std::make_shared<sv::AppUploadEnvironment>(
        delegate,
        [](sv::ConnectionChooserModel* model) -> std::function<void()> {
            QPointer<sv::ConnectionChooserWindow> window = new sv::ConnectionChooserWindow(model);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->present();
            return [window] {
                if (window)
                    window->close();
            };
        },
        [&statusItem](const QString& title) { statusItem.setZippingStatus(title); }));
    sv::RecordingIndicatorsView recordingIndicators(delegate.recordingIndicators());
    sv::FfmpegInstaller::shared().setProgressPresenter(std::make_shared<sv::FfmpegProgressDialog>());

    // The history's file is opened and checked while the first launch steps run; the step that
    // sets up the history takes it from there (and reports a damaged file as ever).
    sv::VXCoreDataService::openHistoryStoreAhead();
    sv::startuptimes::mark("launch steps");
    if (sv::Status started = delegate.applicationDidFinishLaunching(); !started) {
        std::fprintf(stderr, "Skyvessel cannot start: %s\n", started.error().message.toUtf8().constData());
        return 1;
    }
    // The drop zone's window, built at its first show and dropped when the model lets it go.
    QPointer<sv::VXZoneWindow> zoneWindow;
    const auto showZone = [&app, &zoneWindow](sv::DropZoneController* zone) {
        QObject::connect(zone, &sv::DropZoneController::showRequested, &app,
                         [&zoneWindow](const QRect& frame, qint64 position) {
                             if (!zoneWindow)
                                 zoneWindow = new sv::VXZoneWindow(&sv::AppDropSink::shared());
                             zoneWindow->setZoneFrame(frame, position);
                             zoneWindow->orderFrontAnimated();
                         });
        QObject::connect(zone, &sv::DropZoneController::hideRequested, &app, [&zoneWindow] {
            if (zoneWindow)
                zoneWindow->hide();
        });
        QObject::connect(zone, &sv::DropZoneController::dropWindowRequested, &app, [&zoneWindow] {
            if (zoneWindow)
                zoneWindow->deleteLater();
            zoneWindow = nullptr;
        });
    };
    if (sv::DropZoneController* zone = delegate.zoneController())
        showZone(zone);
    else
        QObject::connect(&delegate, &sv::VXAppDelegate::zoneControllerMade, &app, showZone);
    // The radial drop panel of the wiggle detector, one at a time.
    QPointer<sv::RadialUploadPanel> radialPanel;
    {
        sv::DragWiggleCoordinator& wiggle = sv::DragWiggleCoordinator::shared();
        QObject::connect(&wiggle, &sv::DragWiggleCoordinator::panelOpenRequested, &app,
                         [&radialPanel](sv::RadialQuadrant quadrant, const QRect& frame) {
                             delete radialPanel;
                             radialPanel = new sv::RadialUploadPanel(quadrant, [](const QList<QUrl>& urls) {
                                 sv::DragWiggleCoordinator::shared().filesDropped(urls);
                             });
                             radialPanel->move(frame.topLeft());
                             radialPanel->show();
                             radialPanel->raise();
                         });
        QObject::connect(&wiggle, &sv::DragWiggleCoordinator::panelCloseRequested, &app, [&radialPanel] {
            if (radialPanel) {
                radialPanel->hide();
                radialPanel->deleteLater();
            }
            radialPanel = nullptr;
        });
        QObject::connect(&wiggle, &sv::DragWiggleCoordinator::hoverChanged, &app, [&radialPanel](bool hovering) {
            if (radialPanel)
                radialPanel->setHoveringValidDrop(hovering);
        });
    }
    sv::startuptimes::mark("launched");
    auto report = sv::AppStartup::report();
    if (!report) {
        std::fprintf(stderr, "Skyvessel cannot start: %s\n", report.error().message.toUtf8().constData());
        return 1;
    }
    std::printf("Skyvessel is running.\n  data:     %s\n  settings: %s\n  logs:     %s\n"
                "Press Ctrl+C to quit.\n",
                report->applicationFolder.toUtf8().constData(),
                report->defaultsFile.toUtf8().constData(), report->logFolder.toUtf8().constData());
    std::fflush(stdout);
    // The first start's own request (a window, an item, files), once the start-up has run.
    // Its imports are scheduled by the start-up itself.
    QStringList own = sv::entryarguments::withoutImports(arguments);
    own.removeAll(QStringLiteral("--trace-startup"));
    own.removeAll(QStringLiteral("--quit-when-ready"));
    if (!own.isEmpty())
        QTimer::singleShot(0, &delegate, [&delegate, own] { delegate.handleArguments(own, {}); });
    // A desktop without a tray (no watcher on the bus, no XEmbed tray) shows no icon: the popover
    // is the program's window instead, open from the start (a headless run has no desktop).
    const bool headless = QGuiApplication::platformName() == QLatin1String("offscreen");
    if (!headless && !tray.trayOnDesktopForIcon())
        sv::aftertrayicon::run(&popover, [&popover] {
            SV_LOG_WARNING(QStringLiteral("No system tray: Skyvessel shows its window instead of a tray icon"));
            popover.showPopover();
        });
    // A tray that did not take the icon: say once where Skyvessel is (a tray that comes up with the
    // session has had its moment).
    QTimer::singleShot(2000, &tray, [&tray, headless] {
        if (tray.isShown() || headless || !sv::TrayIcon::trayOnDesktop())
            return;
        SV_LOG_WARNING(QStringLiteral("No system tray: the tray icon cannot be shown"));
        sv::UserNotificationRequest notice;
        notice.identifier = QStringLiteral("noTray");
        notice.title = sv::shelltexts::popoverHeading();
        notice.body = sv::shelltexts::noTrayNotice();
        sv::UserNotificationCenter::current().add(notice);
    });
    // The start-up benchmark: ends once the first turn of the event loop has drawn the tray icon.
    if (arguments.contains(QStringLiteral("--quit-when-ready")))
        QTimer::singleShot(0, &app, [] {
            sv::startuptimes::mark("ready");
            QCoreApplication::exit(0);
        });
    sv::startuptimes::mark("event loop");
    const int rc = app.exec();
    sv::startuptimes::mark("event loop left");
    SV_LOG_INFO(QStringLiteral("Skyvessel quits"));
    delegate.applicationWillTerminate();
    sv::UploadEnvironment::setShared(nullptr);
    sv::VXCoreDataService::closeHistoryStore();
    sv::log::flush();
    sv::startuptimes::mark("main returns");
    sv::quickexit::allow(rc);
    return rc;
}

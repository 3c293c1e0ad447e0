#include "annotation/editor/AnnotationIntroModel.h"
#include "annotation/editor/AutoRedactRuleSheetModel.h"
#include "annotation/editor/EditorTexts.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationEditorWindow.h"
#include "annotation/editor/ui/AnnotationIntroSheet.h"
#include "annotation/editor/ui/AnnotationSheets.h"
#include "annotation/editor/ui/AutoRedactRuleSheet.h"
#include "annotation/model/redaction/AutoRedactStore.h"
#include "app/ui/AnnotationEditorWindows.h"
#include "connections/legacy/VXSettings_ServerViewController.h"
#include "connections/legacy/ui/LegacyConnectionPaneWidget.h"
#include "connections/transfer/PassphraseSheetModel.h"
#include "connections/transfer/ui/PassphraseSheet.h"
#include "app/AboutViewModel.h"
#include "app/ActivityLogWindowModel.h"
#include "app/DiagnosticsViewModel.h"
#include "app/EulaViewModel.h"
#include "app/LargeTypeViewModel.h"
#include "app/PrivacyCaptureViewModel.h"
#include "app/ShellTexts.h"
#include "app/StandInViewModel.h"
#include "app/SurveyViewModel.h"
#include "app/VXAppDelegate.h"
#include "app/WelcomeViewModel.h"
#include "app/WhatsNewHelper.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/CaptureWindows.h"
#include "app/ui/ActivityLogWindow.h"
#include "app/ui/DiagnosticsWindow.h"
#include "app/ui/EulaWindow.h"
#include "app/ui/LargeTypeWindow.h"
#include "app/ui/RadialUploadPanel.h"
#include "app/ui/VXZoneWindow.h"
#include "app/ui/SmallDialogs.h"
#include "app/ui/StandInWindow.h"
#include "app/ui/settings/SettingsPageViews.h"
#include "app/ui/WelcomeWindow.h"
#include "app/ui/WhatsNewWindow.h"
#include "capture/ImportFromDeviceViewModel.h"
#include "capture/ui/ImportFromDeviceWindow.h"
#include "platform/FileReveal.h"
#include "upload/VXSSHUpload.h"
#include "app/ui/WidgetWindowHost.h"
#include "connections/list/ui/ConnectionEditSheet.h"
#include "connections/wizard/WizardWindowController.h"
#include "connections/wizard/ui/WizardWindow.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/ui/SettingsWindow.h"
#include "settings/legacy/VXSettingsViewController.h"
#include "settings/ui/OlderSettingsWindow.h"
#include "settings/SettingsPageServices.h"
#include "settings/ui/ManageFilenameWindow.h"
#include "settings/ui/SettingsUploadsPage.h"
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include "history/HistoryDateFormat.h"
#include "links/CreateSafeRecord.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "popover/ChooserTexts.h"
#include "popover/ConnectionChooserModel.h"
#include "popover/ui/ConnectionChooserWindow.h"
#include "platform/UserDefaults.h"
#include "recording/GifConversion.h"
#include "recording/RecordingWindowModels.h"
#include "platform/AlertService.h"
#include "recording/RecordingControlTexts.h"
#include "recording/RecordingKeystrokes.h"
#include "recording/VXScreenCapture.h"
#include "recording/ui/KeystrokeOverlayWindow.h"
#include "recording/ui/RecordingPixelateWindow.h"
#include "recording/RecordingPixelateModel.h"
#include "recording/RecordingPixelation.h"
#include "recording/MicrophoneProbe.h"
#include "recording/VXScreenRecorder.h"
#include "recording/ui/PixelationHelpWindow.h"
#include "recording/ui/RecordingOptionWindows.h"
#include "recording/ui/ScreenRecordingWindow.h"
#include "recording/ui/WebcamPreviewWindow.h"
#include "links/ui/CreateSafeWindow.h"
#include "history/HistoryHelper.h"
#include "history/ManageTagsViewModel.h"
#include "history/HistoryWindowModel.h"
#include "history/ui/HistoryWindow.h"
#include "history/ui/ManageTagsWindow.h"
#include "history/VXHistoryViewController.h"
#include "history/ui/ListHistoryWindow.h"
#include "platform/ui/WindowActivation.h"
#include "platform/ui/WindowFrame.h"
#include <QPointer>
#include <QTimer>
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "upload/ComposeNoteViewModel.h"
#include "upload/ui/ComposeNoteWindow.h"
#include "history/ScheduledDeletionsViewModel.h"
#include "history/ui/ScheduledDeletionsWindow.h"
#include "platform/UrlOpener.h"

namespace sv {

namespace {

// The access-restricted-link window for the record named by `--record ID`, else for the newest
// upload that has a direct link; none when there is no such upload (the opener logs that it
// could not open the window).
QWidget* createSafeWindow(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(windows::recordOption);
    const QString wanted = at >= 0 ? arguments.value(at + 1) : QString();
    for (const HistoryStore::UploadPtr& upload : VXCoreDataService::historyStore().historyFetchRequest()) {
        if (upload->directUrl.isEmpty() || (!wanted.isEmpty() && upload->identifier != wanted))
            continue;
        auto* window = new CreateSafeWindow(
            createsaferecord::model(upload, HistoryDateFormat::relative(upload->date, QDateTime::currentDateTime())),
            createsaferecord::picture(upload.get()));
        // Closed is gone: the next opening is filled afresh.
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    }
    return nullptr;
}

// A chooser for a made-up pending upload: the choice is logged and nothing is uploaded.
QWidget* exampleChooserWindow() {
    auto* model = new ConnectionChooserModel(ConnectionChooserModel::chooserRecords(), choosertexts::exampleFilename(), 1);
    auto* window = new ConnectionChooserWindow(model);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(model, &ConnectionChooserModel::connectionSelected, window,
                     [window](const ConnectionChooserSelection& selection) {
                         SV_LOG_INFO(QStringLiteral("The example chooser picked %1").arg(selection.connectionKey));
                         window->close();
                     });
    QObject::connect(model, &ConnectionChooserModel::cancelled, window, [window] {
        SV_LOG_INFO(QStringLiteral("The example chooser was cancelled"));
        window->close();
    });
    return window;
}

// The value of `--page ID` among a window's inputs; empty without one.
QString pageArgument(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(windows::pageOption);
    return at >= 0 ? arguments.value(at + 1) : QString();
}

// The recording control window with its controller; the delegate keeps the controller for the
// recording shortcut.
QWidget* screenRecordingWindow() {
    VXAppDelegate* delegate = VXAppDelegate::shared();
    VXScreenCapture::Services services =
        delegate ? delegate->screenCaptureServices() : VXScreenCapture::Services{};
    services.screens = [] { return ScreenRecordingWindow::currentScreens(); };
    services.pointer = [] { return QCursor::pos(); };
    auto gate = std::make_shared<std::unique_ptr<FfmpegGate>>();
    services.validateFfmpeg = [gate](bool selectAfterwards) {
        return *gate && (*gate)->validateFfmpegStatic(selectAfterwards);
    };
    services.ffmpegPath = [gate] { return *gate ? (*gate)->ffmpegPath() : QString(); };
    auto self = std::make_shared<QPointer<VXScreenCapture>>();
    recordingoptions::install(services, self);
    auto* controller = new VXScreenCapture(std::move(services));
    *self = controller;
    FfmpegGate::Hooks hooks;
    hooks.setBusy = [controller](bool busy) { controller->setBusy(busy); };
    hooks.cancelSelection = [controller] { controller->cancelSelection(); };
    hooks.enterSelection = [controller] { controller->setDisplayAndCropRect(); };
    hooks.convertToGifOff = [controller] { controller->setConvertToGIF(false); };
    hooks.cancelRecording = [controller] { controller->cancelRecording(); };
    hooks.saveGifPresetOff = [controller] { controller->saveButtonPresets(true); };
    *gate = std::make_unique<FfmpegGate>(hooks);
    auto* window = new ScreenRecordingWindow(controller);
    if (delegate)
        delegate->setScreenRecording(controller);
    return window;
}

// Shows a window of its own controller at its kept frame, in front and active.
void presentWindow(QWidget* window) {
    bool placed = false;
    WindowFrame::prepareWindow(window, &placed);
    // A window without a kept place opens in the middle of the free area of the pointer's screen,
    // wholly on it.
    if (!placed && !window->isVisible())
        WindowFrame::centreOnPointerScreen(window);
    windowactivation::prepare(window);
    window->show();
    window->raise();
    windowactivation::activate(window);
}

// The delegate's actions the settings pages' models use.
void installSettingsPageServices(const std::function<ShellServices()>& services) {
    SettingsPageServices pages;
    pages.urls = services().urls;
    pages.openWindow = [services](const QString& name) { services().openWindow(name); };
    pages.setUpWiggle = [] {
        if (VXAppDelegate* delegate = VXAppDelegate::shared())
            delegate->setUpWiggle();
    };
    pages.invalidateDraggingWindow = [] {
        if (VXAppDelegate* delegate = VXAppDelegate::shared())
            delegate->invalidateDraggingWindow();
    };
    pages.reloadObserverStatus = [] {
        if (VXAppDelegate* delegate = VXAppDelegate::shared())
            delegate->reloadObserverStatus();
    };
    SettingsPageServices::setStandard(pages);
}

// The tag manager a history view model opens and keeps: its window, shown and raised on demand.
class ManageTagsController : public HistoryWindowController {
public:
    ManageTagsController() : m_window(new ManageTagsWindow(new ManageTagsViewModel)) {
        m_window->setObjectName(windows::manageTags);
    }
    ~ManageTagsController() override { delete m_window.data(); }

    void showWindow() override {
        if (m_window)
            presentWindow(m_window);
    }

private:
    QPointer<ManageTagsWindow> m_window;
};

// A history window of its own, for callers that keep one (the delegate opens the one by name).
class HistoryController : public HistoryWindowController {
public:
    HistoryController() : m_window(new HistoryWindow(new HistoryWindowModel)) {}
    ~HistoryController() override { delete m_window.data(); }

    void showWindow() override {
        if (m_window)
            presentWindow(m_window);
    }

private:
    QPointer<HistoryWindow> m_window;
};

} // namespace

void registerApplicationWindows(WidgetWindowHost& host, const std::function<ShellServices()>& services) {
    host.registerWindow(windows::about, [services] { return new AboutWindow(new AboutViewModel(services())); });
    host.registerWindow(windows::whatsNew, [] { return new WhatsNewWindow(new WhatsNewViewModel); });
    host.registerWindow(windows::eula, [services] { return new EulaWindow(new EulaViewModel(false, services())); });
    host.registerWindow(windows::welcome, [services] { return new WelcomeWindow(new WelcomeViewModel(services())); });
    host.registerWindow(windows::activityLog, [services] {
        return new ActivityLogWindow(new ActivityLogWindowModel(std::make_unique<ActivityLogViewModel>(),
                                                                ActivityLogWindowServices::standard(services().urls)));
    });
    host.registerWindow(windows::diagnostics,
                        [services] { return new DiagnosticsWindow(new DiagnosticsViewModel(services())); });
    host.registerWindow(windows::composeNote, [] { return new ComposeNoteWindow(new ComposeNoteViewModel); });
    host.registerWindow(windows::createSafe, WidgetWindowHost::InputFactory(createSafeWindow));
    host.registerWindow(windows::dropZone, [] {
        auto* zone = new VXZoneWindow(nullptr);
        const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                              : QRect(0, 0, 1600, 1000);
        zone->setZoneFrame(QRect(screen.center() - QPoint(125, 75), QSize(250, 150)), 9);
        return zone;
    });
    host.registerWindow(windows::radialPanel, [] {
        auto* panel = new RadialUploadPanel(RadialQuadrant::topRight, {});
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            panel->move(screen->geometry().center());
        return panel;
    });
    host.registerWindow(windows::largeType, WidgetWindowHost::InputFactory([](const QStringList& arguments) -> QWidget* {
                            // Opened by name it stays until a click or a key; without a link it
                            // shows a sample one.
                            const QString link =
                                arguments.isEmpty() ? shelltexts::largeTypeSampleLink() : arguments.first();
                            return new LargeTypeWindow(new LargeTypeViewModel(link, 0));
                        }));
    host.registerWindow(windows::connectionChooser, exampleChooserWindow);
    host.registerWindow(windows::videoEditor,
                        WidgetWindowHost::InputFactory([](const QStringList& arguments) -> QWidget* {
                            // Opened by name the movie is the user's own: never deleted.
                            return arguments.isEmpty() ? nullptr
                                                       : capturewindows::videoEditorWindow(arguments.first(), false, false);
                        }));
    host.registerWindow(windows::importDevice, [services] {
        ImportFromDeviceViewModel::Services import{.clipboard = services().clipboard};
        import.upload = [](const QString& path) { VXSSHUpload::create()->upload(path); };
        import.reveal = [](const QString& path) { revealInFileManager(path); };
        return new ImportFromDeviceWindow(new ImportFromDeviceViewModel(import));
    });
    host.registerWindow(windows::wizard, WidgetWindowHost::InputFactory([](const QStringList& arguments) -> QWidget* {
                            return new WizardWindow(new WizardWindowController, pageArgument(arguments));
                        }));
    registerApplicationSettingsPageWidgets();
    host.registerWindow(windows::settings, WidgetWindowHost::InputFactory([](const QStringList& arguments) -> QWidget* {
                            return new SettingsWindow(new SettingsSplitViewController, pageArgument(arguments));
                        }));
    host.registerWindow(windows::olderSettings,
                        WidgetWindowHost::InputFactory([](const QStringList& arguments) -> QWidget* {
                            return new OlderSettingsWindow(new VXSettingsViewController, pageArgument(arguments));
                        }));
    host.registerWindow(windows::annotationLegacy,
                        WidgetWindowHost::InputFactory([](const QStringList& arguments) -> QWidget* {
                            if (arguments.size() == 2 && arguments.first() == windows::imageOption)
                                return capturewindows::legacyAnnotationWindow(arguments.last());
                            return capturewindows::legacyAnnotationSampleWindow();
                        }));
    host.registerWindow(windows::annotationEditor, [] {
        return AnnotationEditorWindows::create(scenePatternImage(1280, 800), {},
                                               editortexts::sampleFilename(), false);
    });
    installAnnotationSheets();
    host.registerWindow(windows::annotationIntro, [] {
        auto* window = new AnnotationIntroSheet(new AnnotationIntroModel);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    host.registerWindow(windows::annotationRuleSheet, [] {
        auto* window = new AutoRedactRuleSheet(new AutoRedactRuleSheetModel(
            AutoRedactCustomRuleSheetKind{}, std::nullopt, [](const AutoRedactCustomRule& rule) {
                UserDefaults& d = UserDefaults::standard();
                QList<AutoRedactCustomRule> rules = autoredact::loadCustomRules(d);
                rules << rule;
                autoredact::saveCustomRules(d, rules);
            }));
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    PassphraseSheet::install();
    host.registerWindow(windows::legacyConnections,
                        WidgetWindowHost::InputFactory([](const QStringList& arguments) -> QWidget* {
                            auto* window = new LegacyConnectionWindow(new VXSettings_ServerViewController);
                            const QString sheet = pageArgument(arguments);
                            if (!sheet.isEmpty())
                                QTimer::singleShot(0, window, [window, sheet] { window->openSheet(sheet); });
                            return window;
                        }));
    host.registerWindow(windows::exportPassphrase, [] {
        // On its own the sheet only shows; the passphrase goes nowhere.
        auto* window = new PassphraseSheet(new PassphraseSheetModel([](const QString&) {}));
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    host.registerWindow(windows::editConnection,
                        WidgetWindowHost::InputFactory([](const QStringList& arguments) -> QWidget* {
                            return arguments.isEmpty() ? nullptr
                                                       : connectioneditsheet::forKey(arguments.first());
                        }));
    host.registerWindow(windows::screenRecording, screenRecordingWindow);
    host.registerWindow(windows::recordingStopHelp, [] {
        auto* model = new StopHelpModel(
            [] { return UserDefaults::standard().stringForKey(kScreenRecordingShortcutKey); });
        auto* window = new StopHelpWindow(model);
        model->setParent(window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    host.registerWindow(windows::recordingScreenChooser, [] {
        auto* model = new ScreenChooserModel(ScreenRecordingWindow::currentScreens(), 0);
        auto* window = new ScreenChooserDialog(model);
        model->setParent(window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    host.registerWindow(windows::survey, [services] { return new SurveyWindow(new SurveyViewModel(services())); });
    host.registerWindow(windows::privacyCapture, [services] {
        return new PrivacyCaptureWindow(new PrivacyCaptureViewModel(services()));
    });
    host.registerWindow(windows::webcamPreview, [] {
        auto* window = new WebcamPreviewWindow(new WebcamPreviewModel);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window->model()->setPosition(screen->availableGeometry().topLeft() + QPoint(10, 70));
        return window;
    });
    host.registerWindow(windows::pixelationHelp, [] { return new PixelationHelpWindow(new PixelationHelpModel); });
    host.registerWindow(windows::pixelation, [] {
        QScreen* screen = QGuiApplication::primaryScreen();
        return new RecordingPixelateWindow(
            new RecordingPixelateModel(screen ? screen->geometry() : QRect()));
    });
    host.registerWindow(windows::keystrokeOverlay, [] {
        auto* visualizer = new KCDefaultVisualizer;
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
        visualizer->setFrame(QPoint(area.x() + 10, area.bottom() - 10));
        auto* window = new KeystrokeOverlayWindow(visualizer);
        visualizer->showVisualizer();
        for (const auto& [keysym, flags] : {std::pair<quint32, quint64>{'c', kKeystrokeCommand},
                                            std::pair<quint32, quint64>{'3', kKeystrokeCommand | kKeystrokeShift}})
            visualizer->addKeystroke(
                KCKeystroke::fromKeysym(keysym, flags, QString(QChar(char16_t(keysym)))));
        return window;
    });
    installSettingsPageServices(services);
    host.registerWindow(windows::patternEditor, [] {
        auto* window = ManageFilenameWindow::manageFilenameWindow(std::nullopt);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    host.registerWindow(windows::uploadsSheet, WidgetWindowHost::InputFactory([](const QStringList& arguments) -> QWidget* {
                            const QString which = pageArgument(arguments);
                            QDialog* sheet = SettingsUploadsPage::standaloneSheet(
                                which.isEmpty() ? QStringLiteral("shortener-8") : which);
                            if (sheet)
                                sheet->setAttribute(Qt::WA_DeleteOnClose);
                            return sheet;
                        }));
    host.registerWindow(windows::manageTags, WidgetWindowHost::InputFactory([](const QStringList& arguments) -> QWidget* {
                            auto* window = new ManageTagsWindow(new ManageTagsViewModel);
                            const QString sheet = pageArgument(arguments);
                            // The sheet follows once the window is on the screen.
                            QTimer::singleShot(200, window, [window, sheet] {
                                ManageTagsViewModel* model = window->model();
                                const QString first = model->tags().isEmpty() ? QString() : model->tags().first().identifier;
                                if (sheet == QLatin1String("rule"))
                                    model->showAddRule(first);
                                else if (sheet == QLatin1String("icon"))
                                    model->chooseIcon(first);
                            });
                            return window;
                        }));
    HistoryHelper::setManageTagsWindowMaker([] { return std::make_unique<ManageTagsController>(); });
    host.registerWindow(windows::history, [] { return new HistoryWindow(new HistoryWindowModel); });
    HistoryHelper::setHistoryWindowMaker([] { return std::make_unique<HistoryController>(); });
    HistoryHelper::setRestrictedUrlWindowOpener([](const HistoryStore::UploadPtr& upload) {
        if (VXAppDelegate* delegate = VXAppDelegate::shared(); delegate && upload)
            delegate->windows().open(windows::createSafe, {windows::recordOption, upload->identifier});
    });
    host.registerWindow(windows::scheduledDeletions, [services] {
        ScheduledDeletionsServices scheduled = ScheduledDeletionsServices::standard();
        scheduled.openUrl = [urls = services().urls](const QUrl& url) {
            (urls ? urls : UrlOpener::shared())->openLink(url.toString());
        };
        return new ScheduledDeletionsWindow(new ScheduledDeletionsViewModel(std::move(scheduled)));
    });
    for (const QString& name : standInWindowNames())
        host.registerWindow(name, [name] { return new StandInWindow(new StandInViewModel(name)); });
    host.registerWindow(windows::listHistory, [] { return new ListHistoryWindow(new VXHistoryViewController); });
}

} // namespace sv

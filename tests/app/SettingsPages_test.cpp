// The settings pages' rules headless: the disk-cache clean-up on a fixture tree, the shortcut
// recorder, the General page's stored switches and the command-line tool's commands, the
// Permissions page's refresh, the Popup page's counts, the Debug page's windows and the page
// height rule.
#include "TestEnvironment.h"
#include "app/StatusMenuModel.h"
#include "app/entry/ControlGrants.h"
#include "app/settings/DiskCacheCleaner.h"
#include "app/settings/SettingsDebugViewController.h"
#include "app/settings/SettingsExtrasViewController.h"
#include "app/settings/SettingsGeneralViewController.h"
#include "app/settings/SettingsPageHeight.h"
#include "app/settings/SettingsPermissionsViewController.h"
#include "app/settings/SettingsPopupViewController.h"
#include "app/settings/SettingsShortcutsViewController.h"
#include "platform/AlertService.h"
#include "platform/ApplicationSecret.h"
#include "platform/Dispatch.h"
#include "platform/MemoryClipboard.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/ShellQuote.h"
#include "platform/ShortcutRecorderModel.h"
#include "platform/UserDefaults.h"
#include "store/services/WatermarkHelper.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QStringList tree(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(root.size() + 1);
    out.sort();
    return out;
}

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

TEST(DiskCacheCleaner, RemovesCachedFilesOnlyAndNeverTheApplicationsOwnNorThroughALink) {
    const QString app = test::makeFolder(QStringLiteral("cache-app"));
    const QString outside = test::makeFolder(QStringLiteral("cache-outside"));
    for (const char* name :
         {"sub/a.png", "sub/b.gif", "notes/notes.txt", "notes/c.png", "Report.PNG", "preview.jpg",
          "failed.mov", "CustomLandingPage-1.html", "CustomLandingPage-1-preview.png",
          "CustomLandingPage.html", "History.sqlite", "ffmpeg", ".hidden.png", "background.png",
          "Screen-Recording-2026.mov", "noext", "empty/.keep"})
        touch(app + QLatin1Char('/') + QLatin1String(name));
    QDir(app).remove(QStringLiteral("empty/.keep"));
    touch(outside + QStringLiteral("/x.png"));
    touch(outside + QStringLiteral("/y.png"));
    ASSERT_TRUE(QFile::link(outside, app + QStringLiteral("/linked")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/y.png"), app + QStringLiteral("/link.png")));

    // The chosen background is in use; so are the files of a running recording.
    const DiskCacheCleaner cleaner(app + QLatin1Char('/'), {app + QStringLiteral("/background.png"),
                                                            QStringLiteral("Screen-Recording-*")});
    const Result<DiskCacheCleaner::Report> report = cleaner.clean();
    ASSERT_TRUE(report) << report.error().message.toStdString();

    const QStringList left = tree(app);
    const QStringList expected = {
        QStringLiteral(".hidden.png"),
        QStringLiteral("CustomLandingPage-1-preview.png"),
        QStringLiteral("CustomLandingPage-1.html"),
        QStringLiteral("CustomLandingPage.html"),
        QStringLiteral("History.sqlite"),
        QStringLiteral("Report.PNG"),
        QStringLiteral("Screen-Recording-2026.mov"),
        QStringLiteral("background.png"),
        QStringLiteral("ffmpeg"),
        QStringLiteral("link.png"),
        QStringLiteral("linked"),
        QStringLiteral("noext"),
        QStringLiteral("notes"),
        QStringLiteral("notes/notes.txt"),
    };
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/x.png")));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/y.png")));
}

TEST(DiskCacheCleaner, TheChosenWatermarkAndBackgroundAreInUseAndSoAreRecordingsWhileOneRuns) {
    const QString app = test::makeFolder(QStringLiteral("cache-in-use"));
    for (const char* name :
         {"watermark.png", "background.jpg", "Screen-Recording-1.mov", "old.gif"})
        touch(app + QLatin1Char('/') + QLatin1String(name));
    UserDefaults& defaults = UserDefaults::standard();
    WatermarkHelper::setWatermarkImage(QUrl::fromLocalFile(app + QStringLiteral("/watermark.png")));
    defaults.setString(QStringLiteral("pretty_background_custom"),
                       app + QStringLiteral("/background.jpg"));
    ASSERT_TRUE(DiskCacheCleaner(app, DiskCacheCleaner::filesInUse(true)).clean());
    EXPECT_EQ(tree(app),
              (QStringList{QStringLiteral("Screen-Recording-1.mov"),
                           QStringLiteral("background.jpg"), QStringLiteral("watermark.png")}));
    ASSERT_TRUE(DiskCacheCleaner(app, DiskCacheCleaner::filesInUse(false)).clean());
    EXPECT_EQ(tree(app),
              (QStringList{QStringLiteral("background.jpg"), QStringLiteral("watermark.png")}));
    defaults.remove(QStringLiteral("screenshot_watermark_image"));
    defaults.remove(QStringLiteral("pretty_background_custom"));
}

TEST(DiskCacheCleaner, AFolderThatCannotBeListedIsAnErrorAndRemovesNothing) {
    EXPECT_FALSE(DiskCacheCleaner(test::home() + QStringLiteral("/no-such-folder")).clean());
    const QString file = test::writeFile(QStringLiteral("cache-file/plain.png"), "x");
    EXPECT_FALSE(DiskCacheCleaner(file).clean());
    EXPECT_TRUE(QFile::exists(file));
}

TEST(ShortcutRecorder, KeysPressedWhileRecordingRecordCancelOrClear) {
    const QString key = QStringLiteral("testRecorderShortcut");
    UserDefaults::standard().remove(key);
    ShortcutRecorderModel recorder(key, QStringLiteral("tip"));
    constexpr quint32 u = 'u', escape = 0xff1b, backspace = 0xff08, f5 = 0xffc2;
    struct Case {
        quint32 keysym;
        quint64 modifiers;
        ShortcutRecorderModel::Press expected;
        const char* stored; // the shortcut's text afterwards; "" none
    };
    const Case cases[] = {
        {u, Shortcut::kControl | Shortcut::kOption, ShortcutRecorderModel::Press::Recorded,
         "Ctrl+Alt+U"},
        {u, Shortcut::kOption, ShortcutRecorderModel::Press::Recorded, "Alt+U"},
        {u, 0, ShortcutRecorderModel::Press::Ignored, "Alt+U"},
        {u, Shortcut::kShift, ShortcutRecorderModel::Press::Ignored, "Alt+U"},
        {f5, 0, ShortcutRecorderModel::Press::Recorded, "F5"},
        {escape, 0, ShortcutRecorderModel::Press::Cancelled, "F5"},
        {backspace, 0, ShortcutRecorderModel::Press::Cleared, ""},
    };
    for (const Case& c : cases) {
        recorder.startRecording();
        EXPECT_EQ(recorder.keyPressed(c.keysym, c.modifiers), c.expected) << c.stored;
        recorder.cancelRecording();
        const Shortcut stored = recorder.shortcut();
        EXPECT_EQ(stored.isValid() ? stored.text() : QString(), QLatin1String(c.stored));
    }
    EXPECT_FALSE(UserDefaults::standard().contains(key));
    // Not recording: keys are not the recorder's.
    EXPECT_EQ(recorder.keyPressed(u, Shortcut::kControl), ShortcutRecorderModel::Press::Ignored);
}

TEST(ShortcutRecorder, AShortcutStoredElsewhereShowsInEveryRecorderOfItsKey) {
    SettingsShortcutsViewController shortcuts;
    SettingsGeneralViewController general(AppSettingsPageServices{});
    ShortcutRecorderModel* inShortcuts =
        shortcuts.recorder(QStringLiteral("shortcut_screenrecording"));
    ASSERT_NE(inShortcuts, nullptr);
    QSignalSpy changed(inShortcuts, &ShortcutRecorderModel::shortcutChanged);
    general.recordingShortcut()->setShortcut(
        *ShortcutRecorderModel::fromText(QStringLiteral("ctrl+shift+r")));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(inShortcuts->shortcutText(), QStringLiteral("Ctrl+Shift+R"));
    inShortcuts->clear();
    EXPECT_FALSE(general.recordingShortcut()->hasShortcut());
}

TEST(ShortcutRecorder, TextReadsAsAShortcutOrIsRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"ctrl+alt+u", "Ctrl+Alt+U"}, {"Alt+F5", "Alt+F5"}, {"super+shift+1", "Shift+Super+1"},
        {"ctrl+", nullptr},           {"hyper+u", nullptr}, {"ctrl+ü", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        const Result<Shortcut> read = ShortcutRecorderModel::fromText(QString::fromUtf8(text));
        if (!expected) {
            EXPECT_FALSE(read) << text;
            continue;
        }
        ASSERT_TRUE(read) << text;
        EXPECT_TRUE(read->text().contains(QLatin1String(expected).right(1))) << text;
        EXPECT_TRUE(ShortcutRecorderModel::isAcceptable(*read)) << text;
    }
}

TEST(SettingsPageHeight, TallPagesAreLoweredTo85PercentOfTheScreenAndOnlyThenBounce) {
    struct Case {
        int design, screen, height;
        bool bounces;
    };
    for (const Case& c :
         {Case{929, 1000, 850, true}, Case{929, 1200, 929, false}, Case{1135, 1000, 850, true},
          Case{1135, 1400, 1135, false}, Case{1135, 0, 1135, false}}) {
        const SettingsPageHeight fit = SettingsPageHeight::fit(c.design, c.screen);
        EXPECT_EQ(fit.height, c.height) << c.design << " on " << c.screen;
        EXPECT_EQ(fit.bounces, c.bounces) << c.design << " on " << c.screen;
    }
}

class GeneralPage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SecureDefaults::standard().hasSecret())
            SecureDefaults::standard().setSecret(makeApplicationSecret());
        services.readStartAtLogin = [this] {
            reads++;
            return entry.load();
        };
        services.writeStartAtLogin = [this](bool on) {
            writes++;
            entry = on;
        };
        services.shell.clipboard = clipboard;
        services.shell.alerts = AlertService::shared();
    }
    std::atomic<bool> entry{true};
    std::atomic<int> reads{0};
    std::atomic<int> writes{0};
    std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
    AppSettingsPageServices services;
};

TEST_F(GeneralPage, SwitchesAreStoredAtOnceAndNegatedWhereTheKeyIs) {
    SettingsGeneralViewController page(services);
    page.setNotifications(false);
    EXPECT_TRUE(SecureDefaults::standard().boolForKey(QStringLiteral("notifications")));
    page.setTips(false);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("disableHelp")));
    page.setNotificationSound(1);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("notificationSound")));
    page.setControlByOtherApps(true);
    EXPECT_TRUE(SecureDefaults::standard().boolForKey(
        QStringLiteral("externalAppIsAllowedToControlSkyvessel")));

    SettingsGeneralViewController again(services);
    EXPECT_FALSE(again.notifications());
    EXPECT_FALSE(again.tips());
    EXPECT_EQ(again.notificationSound(), 1);
    EXPECT_TRUE(again.controlByOtherApps());
    again.setNotifications(true);
    again.setTips(true);
    again.setNotificationSound(0);
    again.setControlByOtherApps(false);
    EXPECT_FALSE(SecureDefaults::standard().boolForKey(QStringLiteral("notifications")));
}

TEST_F(GeneralPage, TheApplicationIconsProgressIsStoredAndAppliedOnceAfterQuickChanges) {
    int applied = 0;
    services.updateDockIconState = [&applied] { ++applied; };
    UserDefaults::standard().remove(QStringLiteral("showDockIcon"));
    SettingsGeneralViewController page(services);
    EXPECT_FALSE(page.dockIcon()) << "off on a fresh installation";
    // Three quick changes ending on: stored at once, applied once a moment after the last.
    page.setDockIcon(true);
    page.setLargeType(true);
    page.setLargeType(false);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("showDockIcon")));
    EXPECT_EQ(applied, 0);
    ASSERT_TRUE(test::waitUntil([&] { return applied > 0; }));
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(SettingsGeneralViewController(services).dockIcon());
    // Off: applied at once, the icon plain again.
    page.setDockIcon(false);
    EXPECT_EQ(applied, 2);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("showDockIcon")));
}

TEST_F(GeneralPage, StartAtLoginIsReadOffTheMainThreadAndWrittenOnlyWhenItsBoxChanges) {
    SettingsGeneralViewController page(services);
    EXPECT_FALSE(page.startAtLoginKnown());
    // A save before the answer is back must not turn launch at login off.
    page.setTips(!page.tips());
    ASSERT_TRUE(test::waitUntil([&] { return page.startAtLoginKnown(); }));
    EXPECT_TRUE(page.startAtLogin());
    page.setLargeType(!page.largeType());
    dispatch::waitForGlobalQueues();
    EXPECT_EQ(writes.load(), 0);
    page.setStartAtLogin(false);
    dispatch::waitForGlobalQueues();
    EXPECT_EQ(writes.load(), 1);
    EXPECT_FALSE(entry.load());
}

TEST_F(GeneralPage, TheToolsLinkCommandQuoteItsPathSoNothingInItRuns) {
    const QString path = QStringLiteral("/opt/it's \"sv\" $(touch pwned) `id`/sv");
    const QStringList commands = SettingsGeneralViewController::installCommands(path);
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands.at(1),
              QStringLiteral("sudo ln -s %1 /usr/local/bin/sv").arg(shellQuote(path)));
    // The quoted path as a shell reads it: the path itself, nothing run.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("printf %s ") + shellQuote(path)});
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), path);
    EXPECT_EQ(SettingsGeneralViewController::uninstallCommands(),
              QStringList{QStringLiteral("sudo unlink /usr/local/bin/sv")});
}

TEST_F(GeneralPage, TheClearedListsAreEmptyAndTheFfmpegButtonFollowsItsStatus) {
    UserDefaults::standard().setObject(QStringLiteral("shortenerCache"),
                                       Dict{{QStringLiteral("k"), QStringLiteral("v")}});
    UserDefaults::standard().setObject(
        QStringLiteral("externalAppIsAllowedToControlSkyvessel_allowedBundleIdentifiers"),
        List{QStringLiteral("/usr/bin/app")});
    SecureDefaults::standard().setBool(QStringLiteral("externalAppIsAllowedToControlSkyvessel"),
                                       true);
    CallerIdentity app;
    app.name = QStringLiteral("app");
    app.bundleIdentifier = QStringLiteral("/usr/bin/other-app");
    const ControlRequest granted{app, QStringLiteral("shorten-url"), {}};
    controlgrants::allowAlways(granted);
    ASSERT_TRUE(controlgrants::allows(granted));
    FfmpegStatus status = FfmpegQuarantined;
    services.ffmpegStatus = [&status](QString* path) {
        *path = QStringLiteral("/opt/ffmpeg");
        return status;
    };
    SettingsGeneralViewController page(services);
    EXPECT_FALSE(page.ffmpegButtonEnabled());
    EXPECT_EQ(page.ffmpegButtonTitle(), QStringLiteral("Installed"));
    EXPECT_EQ(page.ffmpegToolTip(), QStringLiteral("/opt/ffmpeg"));
    status = FfmpegMissing;
    NotificationCenter::defaultCenter().post(notes::FfmpegInstallationStatusUpdate);
    EXPECT_TRUE(page.ffmpegButtonEnabled());
    EXPECT_EQ(page.ffmpegButtonTitle(), QStringLiteral("Install…"));

    page.clearShortenerCache();
    page.resetControlApps();
    EXPECT_TRUE(UserDefaults::standard().dictForKey(QStringLiteral("shortenerCache")).isEmpty());
    EXPECT_TRUE(UserDefaults::standard()
                    .arrayForKey(QStringLiteral(
                        "externalAppIsAllowedToControlSkyvessel_allowedBundleIdentifiers"))
                    .isEmpty());
    EXPECT_FALSE(controlgrants::allows(granted)) << "the grants of each action are gone too";
}

TEST(PermissionsPage, AGrantPressRefreshesEverySecondUntilThePageGoes) {
    std::atomic<bool> trusted{false};
    std::atomic<int> reads{0};
    PermissionProbes probes;
    probes.screenRecording = [] { return true; };
    probes.accessibility = [&] {
        ++reads;
        return trusted.load();
    };
    probes.camera = [] { return false; };
    probes.microphone = [] { return true; };
    SettingsPermissionsViewController page(probes, {});
    using P = SettingsPermissionsViewController;
    EXPECT_EQ(page.granted(), (QList<bool>{true, false, false, false, true}));
    EXPECT_EQ(page.buttonTitle(P::ScreenRecording), QStringLiteral("Granted"));
    EXPECT_FALSE(page.buttonEnabled(P::ScreenRecording));
    EXPECT_EQ(page.buttonTitle(P::Accessibility), QStringLiteral("Grant"));
    // One read of the trust per refresh, for both rows.
    EXPECT_EQ(reads.load(), 1);
    EXPECT_FALSE(page.refreshing());

    // Granted elsewhere: shown only after a Grant press started the refresh.
    trusted = true;
    EXPECT_FALSE(page.isGranted(P::InputMonitoring));
    page.grant(P::Accessibility);
    EXPECT_TRUE(page.refreshing());
    ASSERT_TRUE(test::waitUntil([&] { return page.isGranted(P::InputMonitoring); }, 3000));
    EXPECT_TRUE(page.isGranted(P::Accessibility));
    page.stopRefreshing();
    const int stopped = reads.load();
    QTest::qWait(1300);
    EXPECT_EQ(reads.load(), stopped);
}

TEST(PermissionsPage, ARefusedScreenRequestShowsTheScreenPermissionWindow) {
    for (const bool granted : {false, true}) {
        std::atomic<bool> screen{false};
        int explained = 0;
        PermissionProbes probes;
        probes.screenRecording = [&] { return screen.load(); };
        probes.requestScreenRecording = [&, granted] {
            screen = granted;
            return granted;
        };
        probes.showPrivacyCapture = [&explained] { ++explained; };
        SettingsPermissionsViewController page(probes, {});
        using P = SettingsPermissionsViewController;
        EXPECT_EQ(page.buttonTitle(P::ScreenRecording), QStringLiteral("Grant"));
        page.grant(P::ScreenRecording);
        if (granted) {
            ASSERT_TRUE(test::waitUntil([&] { return page.isGranted(P::ScreenRecording); }));
            EXPECT_EQ(explained, 0);
        } else {
            ASSERT_TRUE(test::waitUntil([&] { return explained == 1; }));
            EXPECT_FALSE(page.isGranted(P::ScreenRecording));
        }
        page.stopRefreshing();
    }
}

TEST(PopupPage, StoredCountsSelectTheirItemsAndAChoiceStoresItsCountAndReloadsThePopover) {
    const std::pair<qint64, int> cases[] = {{0, 0}, {10, 0}, {25, 1}, {50, 2},
                                            {5, 3}, {30, 3}, {100, 3}};
    for (const auto& [stored, index] : cases)
        EXPECT_EQ(SettingsPopupViewController::indexForCount(stored), index) << stored;

    int reloads = 0;
    const ScopedObserver observer(notes::reloadPopover,
                                  [&reloads](const Notification&) { ++reloads; });
    UserDefaults::standard().setInteger(QStringLiteral("numberOfUploadsInHistory"), 0);
    // As registered at launch: every box but the countdown's on.
    Dict registered;
    for (const QString& key : SettingsPopupViewController::quickdialKeys())
        registered.insert(key, key != QLatin1String("quickdial_captureCountdown"));
    UserDefaults::standard().registerDefaults(registered);
    SettingsPopupViewController page;
    EXPECT_TRUE(page.composeNote());
    EXPECT_FALSE(page.captureCountdown());
    page.setCountIndex(1);
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("numberOfUploadsInHistory")),
              25);
    EXPECT_EQ(reloads, 0); // queued on the main queue
    ASSERT_TRUE(test::waitUntil([&] { return reloads == 1; }));
    page.setCountIndex(0);
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("numberOfUploadsInHistory")),
              10);

    QSignalSpy preview(&page, &SettingsPopupViewController::previewChanged);
    page.setStyleIndex(1);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("popupHistoryCondensed")));
    ASSERT_TRUE(test::waitUntil([&] { return preview.count() == 1; }));
    EXPECT_TRUE(page.preview().look().copyButton);
    EXPECT_EQ(page.preview().input().upload->originalFilename, QStringLiteral("Capture-2025-01-22.mov"));
    EXPECT_TRUE(page.preview().input().upload->identifier.isEmpty());
    EXPECT_TRUE(page.preview().isSample());
    EXPECT_TRUE(page.preview().condensed());

    for (int box = 0; box < 7; ++box)
        page.setQuickdial(box, false);
    for (const QString& key : SettingsPopupViewController::quickdialKeys())
        EXPECT_FALSE(UserDefaults::standard().persistentDomain().value(key, true).toBool())
            << key.toStdString();
}

TEST(DebugPage, SwitchesAreStoredAndTheButtonsOpenTheirWindowsByName) {
    QStringList opened;
    AppSettingsPageServices services;
    services.shell.openWindow = [&opened](const QString& name) { opened << name; };
    int welcomes = 0;
    services.welcomeSkyvessel5 = [&welcomes] { ++welcomes; };
    SettingsDebugViewController page(services);
    EXPECT_FALSE(page.windowsVisible());
    page.setKeepScreenshotAsIs(true);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("debug_keepScreenshotAsIs")));
    page.setKeepScreenshotAsIs(false);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("debug_keepScreenshotAsIs")));

    UserDefaults::standard().setBool(QStringLiteral("WelcomeSkyvessel5Seen"), true);
    for (int tag : {0, 1, 3, 4, 5, 6, 7, 8, 9, 12})
        page.debugOpenWindow(tag);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("diagnostics"), QStringLiteral("privacy-capture"),
                                   QStringLiteral("survey"), QStringLiteral("about"),
                                   QStringLiteral("eula"), QStringLiteral("wizard")}));
    EXPECT_EQ(welcomes, 1);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("WelcomeSkyvessel5Seen")));
    page.toggleWindows();
    EXPECT_TRUE(page.windowsVisible());
    EXPECT_FALSE(SettingsDebugViewController(services).windowsVisible());
}

TEST(UpdatesPage, TheVersionReadsAsARelease) {
    EXPECT_EQ(
        SettingsExtrasViewController::versionLabel(QStringLiteral("5.0.0"), QStringLiteral("12")),
        QStringLiteral("Release 5.0.0 (Build 12)"));
}

} // namespace

TEST(ShortcutsPage, WithoutTheDesktopsPortalEachActionGivesItsCommandToCopy) {
    using Binding = SettingsShortcutsViewController::Binding;
    auto clipboard = std::make_shared<MemoryClipboard>();
    const struct {
        Binding binding;
        bool recorders;
        bool note;
    } cases[] = {{Binding::KeyGrabs, true, false},
                 {Binding::DesktopPortal, true, true},
                 {Binding::DesktopSettings, false, true}};
    for (const auto& c : cases) {
        SettingsShortcutsViewController page(c.binding, clipboard);
        EXPECT_EQ(page.recordersVisible(), c.recorders);
        EXPECT_EQ(page.commandsVisible(), !c.recorders);
        EXPECT_EQ(!page.desktopNote().isEmpty(), c.note);
    }
    SettingsShortcutsViewController page(Binding::DesktopSettings, clipboard);
    QStringList known;
    for (const auto* menu : {&StatusMenuModel::items(), &StatusMenuModel::otherItems()})
        for (const MenuRow& row : *menu)
            known << row.name;
    const auto& rows = SettingsShortcutsViewController::rows();
    for (int i = 0; i < rows.size(); ++i) {
        // Every command names an action `skyvessel --action` knows.
        EXPECT_EQ(page.command(i), QStringLiteral("skyvessel --action ") + rows.at(i).action);
        EXPECT_TRUE(known.contains(rows.at(i).action)) << rows.at(i).key.toStdString();
    }
    page.copyCommand(5);
    EXPECT_EQ(clipboard->text(), QStringLiteral("skyvessel --action capture-fullscreen"));
    EXPECT_TRUE(page.command(rows.size()).isEmpty());
}

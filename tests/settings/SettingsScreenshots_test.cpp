// The Screen Capture page's model: its tables, what loading shows and saving stores, the device
// pickers, the ffmpeg switch, the folder for copies, the layout rule and the background kinds.
#include "ScreenshotsTestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace sv::test {
namespace {

using Page = SettingsScreenshotsViewController;

class ScreenshotsPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UserDefaults::standard()
                        .update([](Dict& values) {
                            values.clear();
                            return Status();
                        })
                        .ok());
    }
    UserDefaults& plain() { return UserDefaults::standard(); }
    SecureDefaults& secure() { return SecureDefaults::standard(); }
    PageFixture fixture;
};

TEST(ScreenshotsTables, AnnotateIdsRoundTripAndUnknownIdsMeanTheBuiltInEditor) {
    const int ids[] = {0, 1, 6, 7, 8, 9, 4, 5, 2, 3};
    for (int index = 0; index < 10; ++index) {
        EXPECT_EQ(Page::mapIndexToAnnotateId(index), ids[index]) << index;
        EXPECT_EQ(Page::mapAnnotateIdToIndex(ids[index]), index) << index;
    }
    for (int outside : {-1, 10, 12})
        EXPECT_EQ(Page::mapAnnotateIdToIndex(outside), 0) << outside;
    EXPECT_EQ(Page::mapIndexToAnnotateId(10), 0);
}

TEST(ScreenshotsTables, HideIntervalsAndGainLevels) {
    const std::pair<qint64, int> intervals[] = {{0, 0},  {5, 1},   {10, 2}, {30, 3},
                                                {60, 4}, {300, 5}, {45, 0}, {-5, 0}};
    for (const auto& [seconds, index] : intervals)
        EXPECT_EQ(Page::hideFloatingIndexForInterval(seconds), index) << seconds;
    EXPECT_EQ(Page::hideFloatingIntervalForIndex(6), -1);
    const std::pair<double, int> gains[] = {{0.5, 0}, {0.75, 1}, {1.0, 2}, {1.25, 3},
                                            {1.5, 4}, {0, 2},    {2.0, -1}};
    for (const auto& [level, index] : gains)
        EXPECT_EQ(Page::gainIndexForLevel(level), index) << level;
    EXPECT_EQ(Page::gainLevelForIndex(-1), 0);
    EXPECT_EQ(Page::gainLevelForIndex(2), 1.0);
}

TEST_F(ScreenshotsPage, LoadShowsTheStoredValuesAndSaveWritesThemBack) {
    secure().setInteger(QStringLiteral("annotate_app"), 3);
    secure().setInteger(QStringLiteral("screenshot_format"), 1);
    secure().setBool(QStringLiteral("screenshot_shadow"), true);
    plain().setInteger(QStringLiteral("AutomaticallyHideFloatingScreenshotInterval"), 45);
    plain().setBool(QStringLiteral("largeFloatingScreenshotWindow"), true);
    plain().setInteger(QStringLiteral("internalRecordingConversionQuality"), 2);
    auto page = fixture.page();
    EXPECT_EQ(value(page.get(), "popup_annotate").toInt(), 9); // "Napkin (legacy)"'s place
    EXPECT_EQ(value(page.get(), "popup_format").toInt(), 1);
    EXPECT_TRUE(value(page.get(), "button_shadow").toBool());
    EXPECT_EQ(value(page.get(), "popup_hideFloating").toInt(), 0);
    EXPECT_EQ(value(page.get(), "popup_floatingSize").toInt(), 1);
    EXPECT_EQ(value(page.get(), "qualitySelect").toInt(), 2);
    // Gain never set shows the 1.0 item.
    EXPECT_EQ(value(page.get(), "microphoneGainSelect").toInt(), 2);

    int icons = 0;
    ScopedObserver observer(notes::updateMenuBarIcon, [&](const Notification&) { ++icons; });
    ASSERT_TRUE(page->setControl(QStringLiteral("popup_annotate"), 8));
    EXPECT_EQ(secure().integerForKey(QStringLiteral("annotate_app")), 2);
    EXPECT_EQ(plain().integerForKey(QStringLiteral("AutomaticallyHideFloatingScreenshotInterval")),
              0);
    EXPECT_EQ(plain().doubleForKey(QStringLiteral("microphoneGainLevel")), 1.0);
    EXPECT_TRUE(plain().boolForKey(QStringLiteral("largeFloatingScreenshotWindow")));
    EXPECT_EQ(icons, 1);
    EXPECT_EQ(fixture.reloads, 1);

    ASSERT_TRUE(page->setControl(QStringLiteral("microphoneGainSelect"), -1));
    EXPECT_EQ(plain().doubleForKey(QStringLiteral("microphoneGainLevel")), 0);
    // Unknown controls and values outside a popup's items change nothing.
    for (const auto& [control, wrong] :
         {std::pair{"no_such_control", QVariant(1)}, std::pair{"popup_format", QVariant(2)},
          std::pair{"popup_annotate", QVariant(-1)}, std::pair{"microphoneSelect", QVariant(0)},
          std::pair{"button_retina", QVariant(QStringLiteral("x"))}})
        EXPECT_FALSE(page->setControl(QLatin1String(control), wrong)) << control;
    EXPECT_EQ(SecureDefaults::standard().integerForKey(QStringLiteral("screenshot_format")), 1);
}

TEST_F(ScreenshotsPage, AnnotationItemsNameTheDesktopEntriesSetUpForTheirIds) {
    writeFile(QStringLiteral(".local/share/applications/org.example.Paint.desktop"),
              "[Desktop Entry]\nType=Application\nName=Example Paint\nExec=paint %f\n"
              "[Desktop Action New]\nName=New Drawing\n");
    plain().setString(QStringLiteral("annotate_app_desktop_entry_6"),
                      QStringLiteral("org.example.Paint.desktop"));
    plain().setString(QStringLiteral("annotate_app_desktop_entry_7"),
                      QStringLiteral("org.example.Missing.desktop"));
    const QStringList items = value(fixture.page().get(), "popup_annotateItems").toStringList();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items.at(0), QStringLiteral("Skyvessel 6"));
    EXPECT_EQ(items.at(1), QStringLiteral("Default application"));
    EXPECT_EQ(items.at(2), QStringLiteral("Example Paint")); // id 6
    EXPECT_EQ(items.at(3), QStringLiteral("Not set up"));    // id 7, not installed
    EXPECT_EQ(items.at(5), QStringLiteral("Skyvessel (legacy)"));
}

TEST_F(ScreenshotsPage, AGainOutsideTheItemsSelectsNothingStored) {
    plain().setDouble(QStringLiteral("microphoneGainLevel"), 1.25);
    EXPECT_EQ(value(fixture.page().get(), "microphoneGainSelect").toInt(), 3);
    plain().setDouble(QStringLiteral("microphoneGainLevel"), 2.0);
    // The popup's own default stays: nothing matched.
    EXPECT_EQ(value(fixture.page().get(), "microphoneGainSelect").toInt(), 2);
}

TEST_F(ScreenshotsPage, FloatingOffUnticksAndDisablesCopyToClipboard) {
    secure().setBool(QStringLiteral("screenshot_floating"), false);
    secure().setBool(QStringLiteral("screenshot_copyToClipboard"), true);
    auto page = fixture.page();
    EXPECT_FALSE(value(page.get(), "button_screenshotCopyToClipboard").toBool());
    EXPECT_FALSE(value(page.get(), "button_screenshotCopyToClipboardEnabled").toBool());
    page->save();
    EXPECT_FALSE(secure().boolForKey(QStringLiteral("screenshot_copyToClipboard")));

    ASSERT_TRUE(page->setControl(QStringLiteral("button_floating"), true));
    EXPECT_TRUE(value(page.get(), "button_screenshotCopyToClipboardEnabled").toBool());
    ASSERT_TRUE(page->setControl(QStringLiteral("button_screenshotCopyToClipboard"), true));
    EXPECT_TRUE(secure().boolForKey(QStringLiteral("screenshot_copyToClipboard")));
    ASSERT_TRUE(page->setControl(QStringLiteral("button_floating"), false));
    EXPECT_FALSE(secure().boolForKey(QStringLiteral("screenshot_copyToClipboard")));
    EXPECT_FALSE(value(page.get(), "button_screenshotCopyToClipboard").toBool());
}

TEST_F(ScreenshotsPage, DevicePickersPreselectTheStoredOrDefaultDevice) {
    fixture.microphones = {{{QStringLiteral("alsa.usb"), QStringLiteral("USB Microphone")},
                            {QStringLiteral("mic.monitor"), QStringLiteral("Monitor of mic")}},
                           QStringLiteral("mic.monitor")};
    fixture.cameras = {{{QStringLiteral("/dev/video0"), QStringLiteral("Integrated Camera")}},
                       QStringLiteral("/dev/video0")};
    {
        auto page = fixture.page();
        EXPECT_EQ(
            value(page.get(), "microphoneSelectItems").toStringList(),
            QStringList({QStringLiteral("USB Microphone"), QStringLiteral("Monitor of mic")}));
        EXPECT_EQ(value(page.get(), "microphoneSelect").toInt(), 1);
        EXPECT_TRUE(value(page.get(), "microphoneSelectEnabled").toBool());
        EXPECT_EQ(value(page.get(), "webcamSelect").toInt(), 0);
        // Nothing is stored until a save.
        EXPECT_FALSE(plain().contains(QStringLiteral("selectedMicrophoneUniqueId")));
        ASSERT_TRUE(page->setControl(QStringLiteral("microphoneSelect"), 0));
        EXPECT_EQ(plain().stringForKey(QStringLiteral("selectedMicrophoneUniqueId")),
                  QStringLiteral("alsa.usb"));
        EXPECT_EQ(plain().stringForKey(QStringLiteral("selectedWebcamUniqueId")),
                  QStringLiteral("/dev/video0"));
    }
    // A stored device that is gone: the list shows, nothing is preselected.
    plain().setString(QStringLiteral("selectedMicrophoneUniqueId"), QStringLiteral("unplugged"));
    EXPECT_EQ(value(fixture.page().get(), "microphoneSelect").toInt(), -1);
    // No camera at all: disabled, empty, and a save keeps the identifier stored before.
    fixture.cameras = {};
    auto page = fixture.page();
    EXPECT_FALSE(value(page.get(), "webcamSelectEnabled").toBool());
    EXPECT_TRUE(value(page.get(), "webcamSelectItems").toStringList().isEmpty());
    page->save();
    EXPECT_EQ(plain().stringForKey(QStringLiteral("selectedWebcamUniqueId")),
              QStringLiteral("/dev/video0"));
    EXPECT_EQ(plain().stringForKey(QStringLiteral("selectedMicrophoneUniqueId")),
              QStringLiteral("unplugged"));
}

TEST_F(ScreenshotsPage, FfmpegSwitchChecksTheProgramBeforeStoringIt) {
    struct Case {
        FfmpegStatus status;
        std::deque<AnsweringAlerts::Answer> answers;
        QStringList titles;
        bool stored;
        int installs;
    };
    const Case cases[] = {
        {FfmpegReady, {}, {}, true, 0},
        {FfmpegMissing,
         {{2}},
         {QStringLiteral("FFmpeg is not installed. Do you want to install it now?")},
         false,
         0},
        {FfmpegMissing,
         {{0}},
         {QStringLiteral("FFmpeg is not installed. Do you want to install it now?")},
         false,
         1},
        {FfmpegMissing,
         {{1}, {1}},
         {QStringLiteral("FFmpeg is not installed. Do you want to install it now?"),
          QStringLiteral("To manually install FFmpeg with your distribution's packages, just "
                         "type\n\nsudo apt install ffmpeg\n\n in your Terminal.")},
         false,
         0},
        {FfmpegQuarantined,
         {{0}},
         {QStringLiteral("FFmpeg is installed, but still quarantined.")},
         false,
         0},
    };
    for (const Case& c : cases) {
        SetUp();
        fixture.alerts->alerts.clear();
        fixture.opened.clear();
        fixture.installs = 0;
        fixture.ffmpeg = c.status;
        for (const auto& answer : c.answers)
            fixture.alerts->answers.push_back(answer);
        auto page = fixture.page();
        ASSERT_TRUE(page->setControl(QStringLiteral("button_ffmpeg"), true));
        waitUntil([&] { return fixture.alerts->pendingCount() == 0; });
        EXPECT_EQ(fixture.alerts->titles(), c.titles) << int(c.status);
        EXPECT_EQ(value(page.get(), "button_ffmpeg").toBool(), c.stored);
        EXPECT_EQ(value(page.get(), "qualitySelectEnabled").toBool(), !c.stored);
        EXPECT_EQ(plain().contains(QStringLiteral("useFfmpegToConvert")), c.stored);
        EXPECT_EQ(fixture.installs, c.installs);
        // Left unanswered, the question installs nothing.
        if (c.status == FfmpegMissing) {
            EXPECT_EQ(fixture.alerts->alerts.first().defaultButton, 2);
        }
    }
    // The quarantine alert names the program; "Learn more..." of the manual text opens the guide.
    EXPECT_TRUE(fixture.alerts->alerts.last().text.contains(fixture.ffmpegPath));
    EXPECT_TRUE(fixture.opened.isEmpty());
}

TEST_F(ScreenshotsPage, ManualInstallationLeadsToTheUserGuide) {
    fixture.ffmpeg = FfmpegMissing;
    fixture.alerts->answers = {{1}, {1}};
    auto page = fixture.page();
    ASSERT_TRUE(page->setControl(QStringLiteral("button_ffmpeg"), true));
    waitUntil([&] { return fixture.alerts->pendingCount() == 0; });
    ASSERT_EQ(fixture.opened.size(), 1);
    EXPECT_TRUE(fixture.opened.first().endsWith(
        QStringLiteral("/how-to/how-to-enable-gif-screen-recordings-and-install-ffmpeg.html")));
}

TEST_F(ScreenshotsPage, TheFolderButtonFollowsTheCopyBoxAndTheStoredFolder) {
    auto page = fixture.page();
    EXPECT_FALSE(value(page.get(), "button_copyEnabled").toBool());
    EXPECT_EQ(value(page.get(), "button_copy_width").toInt(), 53);
    page->screenshotsFolder(); // nothing while the box is off
    EXPECT_TRUE(fixture.files->requests.isEmpty());

    ASSERT_TRUE(page->setControl(QStringLiteral("screenshot_copy"), true));
    EXPECT_EQ(value(page.get(), "button_copy").toString(), QStringLiteral("…"));
    EXPECT_TRUE(value(page.get(), "image_copyVisible").toBool());
    EXPECT_TRUE(value(page.get(), "button_copyEnabled").toBool());

    const QString folder = makeFolder(QStringLiteral("Kept Shots"));
    fixture.files->paths = {folder, home() + QStringLiteral("/no-such-folder")};
    page->screenshotsFolder();
    EXPECT_EQ(fixture.files->requests.last().mode, FilePanelMode::ChooseFolder);
    EXPECT_EQ(fixture.files->requests.last().startFolder,
              QDir::homePath() + QStringLiteral("/Desktop"));
    EXPECT_EQ(QUrl(secure().stringForKey(QStringLiteral("screenshot_copy_url"))).toLocalFile(),
              folder);
    EXPECT_EQ(value(page.get(), "button_copy").toString(), QStringLiteral("Kept Shots"));
    EXPECT_EQ(value(page.get(), "button_copyToolTip").toString(), folder);
    EXPECT_FALSE(value(page.get(), "image_copyVisible").toBool());

    // A folder that cannot be reached: the alert, and the folder stored before stays.
    page->screenshotsFolder();
    EXPECT_EQ(fixture.files->requests.last().startFolder, folder);
    waitUntil([&] { return fixture.alerts->pendingCount() == 0; });
    EXPECT_EQ(fixture.alerts->titles(),
              QStringList({QStringLiteral("Skyvessel is unable to access directory. The log file "
                                          "might contain more information for support.")}));
    EXPECT_EQ(QUrl(secure().stringForKey(QStringLiteral("screenshot_copy_url"))).toLocalFile(),
              folder);
}

TEST_F(ScreenshotsPage, TheScrollViewIsCappedAt85PercentOfTheScreen) {
    auto page = fixture.page();
    const std::tuple<int, int, bool> cases[] = {
        {1000, 850, true}, {2000, 1492, false}, {1755, 1491, true}, {0, 1492, false}};
    for (const auto& [available, height, elastic] : cases) {
        page->resetup(available);
        EXPECT_EQ(value(page.get(), "scrollViewHeight").toInt(), height) << available;
        EXPECT_EQ(value(page.get(), "scrollViewElastic").toBool(), elastic) << available;
    }
    ASSERT_TRUE(page->setControl(QStringLiteral("toggle_expert"), false));
    EXPECT_FALSE(plain().boolForKey(QStringLiteral("settingsExpertMode")));
    EXPECT_TRUE(value(page.get(), "toggle_expert").toBool()); // every row always shows
}

TEST_F(ScreenshotsPage, BackgroundKindsShowTheirControls) {
    plain().setString(QStringLiteral("pretty_background_color"), QStringLiteral("ff8800"));
    auto page = fixture.page();
    EXPECT_FALSE(value(page.get(), "button_backgroundVisible").toBool());
    ASSERT_TRUE(page->setControl(QStringLiteral("popup_background"), 2));
    EXPECT_EQ(plain().integerForKey(QStringLiteral("pretty_background")), 2);
    EXPECT_TRUE(value(page.get(), "button_backgroundVisible").toBool());
    EXPECT_TRUE(value(page.get(), "background_alertVisible").toBool());
    EXPECT_FALSE(value(page.get(), "background_colorVisible").toBool());

    ASSERT_TRUE(page->setControl(QStringLiteral("popup_background"), 3));
    EXPECT_FALSE(value(page.get(), "background_alertVisible").toBool());
    EXPECT_TRUE(value(page.get(), "background_colorVisible").toBool());
    EXPECT_EQ(value(page.get(), "background_color").toString(), QStringLiteral("FF8800"));
    ASSERT_TRUE(page->setControl(QStringLiteral("background_color"), QStringLiteral("12ab9C")));
    EXPECT_EQ(plain().stringForKey(QStringLiteral("pretty_background_color")),
              QStringLiteral("12AB9C"));
}

TEST_F(ScreenshotsPage, DoNotDisturbAndHidingOurWindowsDependOnTheDesktop) {
    plain().setBool(QStringLiteral("hideSkyvesselFromScreenCapture"), true);
    fixture.dnd = false;
    fixture.x11 = true;
    auto page = fixture.page();
    EXPECT_FALSE(value(page.get(), "check_dndEnabled").toBool());
    EXPECT_FALSE(value(page.get(), "check_dndToolTip").toString().isEmpty());
    EXPECT_FALSE(value(page.get(), "button_hideSkyvesselVisible").toBool());
    page->save();
    // The hidden box keeps the key's value.
    EXPECT_TRUE(plain().boolForKey(QStringLiteral("hideSkyvesselFromScreenCapture")));
    ASSERT_TRUE(page->setControl(QStringLiteral("check_dnd"), true));
    EXPECT_TRUE(plain().boolForKey(QStringLiteral("enableDNDForRecording")));
}

} // namespace
} // namespace sv::test

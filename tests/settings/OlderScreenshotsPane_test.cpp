// The older window's screenshots pane on its own stores: the pop-ups with ids they have no item
// for, the legacy-mode sheet (the delete choice kept while the mode is off, the watch reloaded at
// every change), the folder as a plain path (chosen, refused, carried from another system); and
// the device pane and the Mirror page, which edit the same two shortcuts.
#include "SettingsFixture.h"
#include "platform/FilePanel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/ShortcutRecorderModel.h"
#include "settings/legacy/VXSettings_AndroidScreenshotViewController.h"
#include "settings/legacy/VXSettings_ScreenshotsViewController.h"
#include "settings/pages/SettingsMirrorViewController.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

using Pane = VXSettings_ScreenshotsViewController;

// Answers every folder request with one path, and keeps the requests.
struct AnsweringPanel : FilePanel {
    void present(const FilePanelRequest& request, Completion completion) override {
        requests << request;
        completion(answer);
    }
    QString answer;
    QList<FilePanelRequest> requests;
};

struct PaneFixture : SettingsFixture {
    OlderScreenshotsPaneServices paneServices() {
        OlderScreenshotsPaneServices s{.pages = services(), .filePanel = panel};
        s.pages.reloadObserverStatus = [this] { ++reloads; };
        return s;
    }
    std::shared_ptr<AnsweringPanel> panel = std::make_shared<AnsweringPanel>();
    int reloads = 0;
};

QString newFolder() {
    return QFileInfo(
               makeFolder(QStringLiteral("shots-") + QUuid::createUuid().toString(QUuid::Id128)))
        .canonicalFilePath();
}

} // namespace

TEST(OlderScreenshotsPane, ThePopUpsShowOnlyIdsTheyHaveAndStoreTheChosenItem) {
    struct Case {
        qint64 annotate, format;
        int shownAnnotate, shownFormat;
    };
    for (const Case& c : {Case{7, 2, -1, -1}, Case{5, 1, 5, 1}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(c.annotate);
        PaneFixture f;
        ASSERT_TRUE(f.secure.setInteger(QStringLiteral("annotate_app"), c.annotate));
        ASSERT_TRUE(f.secure.setInteger(QStringLiteral("screenshot_format"), c.format));
        Pane pane(f.paneServices());
        EXPECT_EQ(pane.annotateSwitch(), c.shownAnnotate);
        EXPECT_EQ(pane.formatSwitch(), c.shownFormat);
        pane.annotateSwitchAction(2);
        pane.formatSwitchAction(1);
        pane.downscaleAction(true);
        EXPECT_EQ(f.secure.integerForKey(QStringLiteral("annotate_app")), 2);
        EXPECT_EQ(f.secure.integerForKey(QStringLiteral("screenshot_format")), 1);
        EXPECT_TRUE(f.secure.boolForKey(QStringLiteral("screenshot_downscale")));
    }
}

TEST(OlderScreenshotsPane, LegacyModeOffKeepsTheDeleteChoiceAndEveryChangeReloadsTheWatch) {
    PaneFixture f;
    QStringList posted;
    const ScopedObserver watch(notes::updateMenuBarIcon,
                               [&](const Notification& n) { posted << n.name; });
    Pane pane(f.paneServices());
    EXPECT_FALSE(pane.legacyOptionsEnabled());
    pane.setUploadScreenshots(true);
    EXPECT_TRUE(pane.legacyOptionsEnabled());
    pane.setRemoveScreenshot(true);
    EXPECT_TRUE(f.secure.boolForKey(Pane::kRemoveKey));
    EXPECT_TRUE(f.secure.boolForKey(Pane::kEnabledKey));

    pane.setUploadScreenshots(false);
    EXPECT_FALSE(pane.legacyOptionsEnabled());
    // The box shows off while disabled, yet what is stored stays.
    pane.setRemoveScreenshot(false);
    EXPECT_TRUE(f.secure.boolForKey(Pane::kRemoveKey));
    EXPECT_FALSE(f.secure.boolForKey(Pane::kEnabledKey));
    EXPECT_EQ(f.reloads, 4);
    EXPECT_EQ(posted.size(), 4);

    Pane again(f.paneServices());
    EXPECT_TRUE(again.removeScreenshot()) << "switching it on again shows the stored choice";
    again.setUploadScreenshots(true);
    EXPECT_TRUE(again.legacyOptionsEnabled());
    EXPECT_TRUE(again.removeScreenshot());
}

TEST(OlderScreenshotsPane, TheFolderIsChosenOnlyInLegacyModeAndStoredAsItsPath) {
    PaneFixture f;
    const QString folder = newFolder();
    f.panel->answer = folder + QStringLiteral("/../") + QFileInfo(folder).fileName();
    Pane pane(f.paneServices());
    EXPECT_TRUE(pane.pathMissingVisible());
    pane.screenshotsFolder();
    EXPECT_TRUE(f.panel->requests.isEmpty()) << "nothing while legacy mode is off";

    pane.setUploadScreenshots(true);
    const int reloads = f.reloads;
    pane.screenshotsFolder();
    ASSERT_EQ(f.panel->requests.size(), 1);
    EXPECT_EQ(f.panel->requests.first().mode, FilePanelMode::ChooseFolder);
    EXPECT_TRUE(f.panel->requests.first().showHidden);
    EXPECT_EQ(f.panel->requests.first().startFolder,
              QDir::home().filePath(QStringLiteral("Desktop")));
    EXPECT_EQ(f.secure.stringForKey(Pane::kDirectoryKey), folder);
    EXPECT_EQ(pane.screenshotDirectory(), folder);
    EXPECT_EQ(pane.screenshotDirectoryTitle(), folder);
    EXPECT_FALSE(pane.pathMissingVisible());
    EXPECT_EQ(f.reloads, reloads + 1) << "the watch follows the new folder";

    // A cancelled panel changes nothing.
    f.panel->answer.clear();
    pane.screenshotsFolder();
    EXPECT_EQ(f.secure.stringForKey(Pane::kDirectoryKey), folder);
    EXPECT_TRUE(f.alerts->titles.isEmpty());
}

TEST(OlderScreenshotsPane, AFolderThatCannotBeWatchedIsRefusedAndNothingIsStored) {
    const QString file = writeFile(
        QStringLiteral("plain-%1.txt").arg(QUuid::createUuid().toString(QUuid::Id128)), "x");
    for (const QString& answer : {file, newFolder() + QStringLiteral("/gone")}) {
        SCOPED_TRACE(answer.toStdString());
        PaneFixture f;
        f.panel->answer = answer;
        Pane pane(f.paneServices());
        pane.setUploadScreenshots(true);
        pane.screenshotsFolder();
        ASSERT_EQ(f.alerts->titles, QStringList{QStringLiteral("Unable to access directory.")});
        EXPECT_TRUE(f.alerts->alerts.first().text.contains(answer));
        EXPECT_FALSE(f.secure.contains(Pane::kDirectoryKey));
        EXPECT_TRUE(pane.pathMissingVisible());
    }
}

TEST(OlderScreenshotsPane, AStoredValueThatIsNoPathGoesAndAMissingFolderStays) {
    {
        PaneFixture f;
        // A bookmark carried over from another system.
        ASSERT_TRUE(f.secure.setObject(Pane::kDirectoryKey, QByteArray("book\0mark", 9)));
        Pane pane(f.paneServices());
        EXPECT_TRUE(pane.pathMissingVisible());
        EXPECT_FALSE(f.secure.contains(Pane::kDirectoryKey));
    }
    PaneFixture f;
    const QString missing = newFolder() + QStringLiteral("/unmounted");
    ASSERT_TRUE(f.secure.setString(Pane::kDirectoryKey, missing));
    Pane pane(f.paneServices());
    EXPECT_EQ(pane.screenshotDirectory(), missing);
    EXPECT_EQ(f.secure.stringForKey(Pane::kDirectoryKey), missing);
}

TEST(OlderScreenshotsPane, TheSheetSavesAsItCloses) {
    PaneFixture f;
    Pane pane(f.paneServices());
    QStringList asked;
    int ended = 0;
    QObject::connect(&pane, &Pane::sheetRequested, [&](const QString& sheet) { asked << sheet; });
    QObject::connect(&pane, &Pane::endSheetRequested, [&] { ++ended; });
    pane.openLegacyMode();
    EXPECT_EQ(pane.sheet(), Pane::kLegacyModePanel);
    const int reloads = f.reloads;
    pane.closeLegacyMode();
    EXPECT_EQ(asked, QStringList{Pane::kLegacyModePanel});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(f.reloads, reloads + 1);
    EXPECT_TRUE(pane.sheet().isEmpty());
}

TEST(MirrorPanes, TheDevicePaneAndTheMirrorPageEditTheSameShortcutsAndHelpPage) {
    auto urls = std::make_shared<RecordingUrlOpener>();
    VXSettings_AndroidScreenshotViewController device(urls);
    SettingsMirrorViewController mirror(urls);
    const Result<Shortcut> android = ShortcutRecorderModel::fromText(QStringLiteral("ctrl+alt+a"));
    const Result<Shortcut> ios = ShortcutRecorderModel::fromText(QStringLiteral("ctrl+alt+i"));
    ASSERT_TRUE(android && ios);
    mirror.shortcutAndroid()->setShortcut(*android);
    EXPECT_EQ(device.captureAndroid()->shortcutText(), mirror.shortcutAndroid()->shortcutText());
    device.captureiOS()->setShortcut(*ios);
    EXPECT_EQ(mirror.shortcutIos()->shortcutText(), device.captureiOS()->shortcutText());
    EXPECT_TRUE(mirror.shortcutIos()->hasShortcut());
    mirror.shortcutIos()->clear();
    EXPECT_FALSE(device.captureiOS()->hasShortcut());

    mirror.button_androidHelpAction();
    mirror.button_iosHelpAction();
    device.userGuideAction();
    ASSERT_EQ(urls->opened.size(), 3);
    EXPECT_EQ(urls->opened[0], urls->opened[1]);
    EXPECT_EQ(urls->opened[1], urls->opened[2]);
    EXPECT_EQ(urls->opened[0].path(),
              QStringLiteral("/skyvessel-mirror/how-to-set-up-ios-screenshot-capture.html"));
}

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
#include <QFile>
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

// The image editors installed here, as their desktop entries say: two that open PNG pictures
// (one in the user's own folder, one in the system's), one that opens only text and one hidden
// from menus.
class InstalledEditors {
public:
    InstalledEditors()
        : m_home(qgetenv("XDG_DATA_HOME"))
        , m_dirs(qgetenv("XDG_DATA_DIRS")) {
        const QString root = newFolder();
        const auto entry = [&](const QString& folder, const QString& file, const QString& body) {
            const QString applications = root + folder + "/applications";
            QDir().mkpath(applications);
            QFile out(applications + "/" + file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(("[Desktop Entry]\nType=Application\nExec=true %f\n" + body).toUtf8());
        };
        entry("/user", "org.example.Beta.desktop", "Name=Beta Draw\nMimeType=image/jpeg;image/png;\n");
        entry("/system", "alpha-paint.desktop", "Name=Alpha Paint\nMimeType=image/png\n");
        entry("/system", "notes.desktop", "Name=Notes\nMimeType=text/plain;\n");
        entry("/system", "thumbnailer.desktop",
              "Name=Thumbnailer\nNoDisplay=true\nMimeType=image/png;\n");
        qputenv("XDG_DATA_HOME", (root + "/user").toUtf8());
        qputenv("XDG_DATA_DIRS", (root + "/system").toUtf8());
    }
    ~InstalledEditors() {
        qputenv("XDG_DATA_HOME", m_home);
        qputenv("XDG_DATA_DIRS", m_dirs);
    }

private:
    QByteArray m_home, m_dirs;
};

TEST(OlderScreenshotsPane, TheAnnotationPopUpOffersTheImageEditorsInstalledHere) {
    const InstalledEditors installed;
    PaneFixture f;
    Pane pane(f.paneServices());
    EXPECT_EQ(pane.annotateSwitchItems(),
              (QStringList{"Skyvessel", "Default application", "Alpha Paint", "Beta Draw"}));
    const QString entryKey = QStringLiteral("annotate_app_desktop_entry_2");
    pane.annotateSwitchAction(3);
    EXPECT_EQ(f.secure.integerForKey(QStringLiteral("annotate_app")), 2);
    EXPECT_EQ(f.plain.stringForKey(entryKey), QStringLiteral("org.example.Beta.desktop"));
    EXPECT_EQ(Pane(f.paneServices()).annotateSwitch(), 3);

    // Stored ids shown as their item, or as none: the built-in editors and the default
    // application by id, an editor by its entry, one not installed (or none chosen) and the ids
    // the current page alone has (6 to 9) as no item.
    struct Case {
        qint64 annotate;
        QString entry;
        qint64 format;
        int shownAnnotate, shownFormat;
    };
    for (const Case& c : {Case{7, {}, 2, -1, -1}, Case{1, {}, 1, 1, 1}, Case{0, {}, 0, 0, 0},
                          Case{4, "alpha-paint.desktop", 0, 2, 0},
                          Case{2, "gone.desktop", 0, -1, 0}, Case{5, {}, 0, -1, 0}}) {
        SCOPED_TRACE(c.annotate);
        PaneFixture g;
        ASSERT_TRUE(g.secure.setInteger(QStringLiteral("annotate_app"), c.annotate));
        ASSERT_TRUE(g.secure.setInteger(QStringLiteral("screenshot_format"), c.format));
        g.plain.setString(QStringLiteral("annotate_app_desktop_entry_%1").arg(c.annotate), c.entry);
        Pane p(g.paneServices());
        EXPECT_EQ(p.annotateSwitch(), c.shownAnnotate);
        EXPECT_EQ(p.formatSwitch(), c.shownFormat);
        p.annotateSwitchAction(1);
        p.formatSwitchAction(1);
        p.downscaleAction(true);
        EXPECT_EQ(g.secure.integerForKey(QStringLiteral("annotate_app")), 1);
        EXPECT_EQ(g.secure.integerForKey(QStringLiteral("screenshot_format")), 1);
        EXPECT_TRUE(g.secure.boolForKey(QStringLiteral("screenshot_downscale")));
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

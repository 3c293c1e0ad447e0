// The status item's menu as data: its items in their order, the key equivalents of the stored
// shortcuts (read once per process; one that does not decode shows none), what each action
// posts and starts, and "Annotate Image" working on a copy of its own.
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "app/AppVersion.h"
#include "app/StatusMenuModel.h"
#include "app/entry/CaptureOperations.h"
#include "capture/AnnotationLaunch.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/Shortcut.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QStringList titles(const std::vector<MenuRow>& rows) {
    QStringList out;
    for (const MenuRow& row : rows)
        out << (row.isSeparator() ? QStringLiteral("-") : row.title);
    return out;
}

TEST(StatusMenuModel, TheMenuHoldsItsItemsInOrderAndTheOthersStayReachable) {
    EXPECT_EQ(titles(StatusMenuModel::items()),
              QStringList(
                  {"Capture Fullscreen", "Capture Selection", "Capture Window",
                   "Capture & Annotate", "Capture Pretty Screenshot", "Capture with 3s Countdown",
                   "Capture Screen Recording", "-", "Upload File…", "Upload from Clipboard",
                   "Compose Note…", "Import from iOS Device", "Read QR Code", "Annotate Image…", "-",
                   "Upload History", "Preferences", "Quit Skyvessel"}));
    for (const char* name : {"upload-selection", "whats-new", "changelog", "help", "log-files",
                             "about", "settings", "capture-recording", "read-qr"})
        EXPECT_TRUE(StatusMenuModel::hasItem(QString::fromLatin1(name))) << name;
    EXPECT_EQ(StatusMenuModel::hasItem(QStringLiteral("check-updates")), appversion::kHasUpdater);
    EXPECT_FALSE(StatusMenuModel::hasItem(QStringLiteral("nosuch")));
}

TEST(StatusMenuModel, KeyEquivalentsComeFromTheStoredShortcutsOncePerProcess) {
    UserDefaults& defaults = UserDefaults::standard();
    const Shortcut ctrlAltS{Shortcut::keyCodeForKeysym('s'),
                            Shortcut::kControl | Shortcut::kOption};
    const Shortcut superShift1{Shortcut::keyCodeForKeysym('1'),
                               Shortcut::kCommand | Shortcut::kShift};
    defaults.setData(QStringLiteral("captureSelectionShortcut"), ctrlAltS.archive());
    defaults.setData(QStringLiteral("captureScreenShortcut"), QByteArray("not an archive at all"));
    defaults.setData(QStringLiteral("showHistoryWindowShortcut"), superShift1.archive());
    defaults.remove(QStringLiteral("captureWindowShortcut"));

    struct Case {
        const char* item;
        const char* keyEquivalent;
    };
    const Case cases[] = {
        {"capture-selection", "Ctrl+Alt+S"},
        {"capture-fullscreen", ""}, // does not decode
        {"capture-window", ""},     // nothing stored
        {"history", "Shift+Meta+1"},
        {"upload-file", ""}, // shows no shortcut
    };
    std::vector<MenuRow> menu = StatusMenuModel::menuItems();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto row = std::find_if(menu.begin(), menu.end(), [&](const MenuRow& r) {
            return r.name == QLatin1String(c.item);
        });
        ASSERT_NE(row, menu.end());
        EXPECT_EQ(row->keyEquivalent, QString::fromLatin1(c.keyEquivalent));
    }
    EXPECT_EQ(QKeySequence::fromString("Shift+Meta+1").toString(QKeySequence::PortableText),
              "Meta+Shift+1");

    // Recorded later: shown from the next start on.
    defaults.setData(QStringLiteral("captureWindowShortcut"), ctrlAltS.archive());
    menu = StatusMenuModel::menuItems();
    EXPECT_EQ(menu[2].name, "capture-window");
    EXPECT_EQ(menu[2].keyEquivalent, QString());
    EXPECT_EQ(StatusMenuModel::keyEquivalentFor(QStringLiteral("captureWindowShortcut")),
              "Ctrl+Alt+S");
}

class RecordingCaptures final : public CaptureOperations {
public:
    QStringList calls;
    Status note(const QString& call) {
        calls << call;
        return {};
    }
    Status captureAndUploadScreenshot(bool selection, bool window, bool pretty,
                                      bool timeout) override {
        return note(QStringLiteral("screenshot %1%2%3%4")
                        .arg(selection)
                        .arg(window)
                        .arg(pretty)
                        .arg(timeout));
    }
    Status captureAndAnnotate() override { return note(QStringLiteral("annotate")); }
    Status toggleScreenRecording() override { return note(QStringLiteral("toggle recording")); }
    Status openScreenRecordingWindow() override { return note(QStringLiteral("recording window")); }
    Status captureAndroidScreenshot() override { return note(QStringLiteral("android")); }
    Status captureiOSScreenshot() override { return note(QStringLiteral("ios")); }
    Status captureFromDevice() override { return note(QStringLiteral("device")); }
    Status readQrcodeFromClipboard() override { return note(QStringLiteral("qr")); }
};

TEST(StatusMenuModel, EachActionPostsAndStartsWhatItsItemSays) {
    auto captures = std::make_shared<RecordingCaptures>();
    CaptureOperations::setShared(captures);
    QStringList posted;
    QVariant selectionIndex;
    std::vector<std::unique_ptr<ScopedObserver>> observers;
    for (const QString& name :
         {notes::closePopover, notes::uploadClipboard, notes::SettingsSplitViewControllerSetIndex})
        observers.push_back(
            std::make_unique<ScopedObserver>(name, [&, name](const Notification& n) {
                posted << name;
                if (name == notes::SettingsSplitViewControllerSetIndex)
                    selectionIndex = n.userInfo.value(QStringLiteral("selectionIndex"));
            }));

    struct Case {
        const char* item;
        QStringList postedAtOnce;
        QStringList startedAtOnce;
        QStringList startedLater;
    };
    const Case cases[] = {
        {"capture-fullscreen", {"closePopover"}, {}, {"screenshot 0000"}},
        {"capture-selection", {"closePopover"}, {}, {"screenshot 1000"}},
        {"capture-window", {"closePopover"}, {}, {"screenshot 0100"}},
        {"capture-pretty", {"closePopover"}, {}, {"screenshot 1010"}},
        {"capture-countdown", {"closePopover"}, {}, {"screenshot 1001"}},
        {"capture-annotate", {"closePopover"}, {}, {"annotate"}},
        {"capture-recording", {"closePopover"}, {"recording window"}, {}},
        {"upload-clipboard", {"closePopover", "uploadClipboard"}, {}, {}},
        {"import-device", {}, {"device"}, {}},
        {"read-qr", {}, {}, {"qr"}},
        {"check-updates", {"SettingsSplitViewControllerSetIndex"}, {}, {}},
    };
    StatusMenuModel model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        posted.clear();
        captures->calls.clear();
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(model.trigger(QString::fromLatin1(c.item)));
        EXPECT_EQ(posted, c.postedAtOnce);
        EXPECT_EQ(captures->calls, c.startedAtOnce);
        const QStringList all = c.startedAtOnce + c.startedLater;
        ASSERT_TRUE(test::waitUntil([&] { return captures->calls == all; }, 3000))
            << captures->calls.join(", ").toStdString();
        if (c.item == std::string_view("capture-selection")) {
            EXPECT_GE(clock.elapsed(), StatusMenuModel::kCaptureDelayMs - 10)
                << "the popover has gone first";
        }
    }
    EXPECT_EQ(selectionIndex, QVariant(10));
    EXPECT_FALSE(model.trigger(QStringLiteral("nosuch")));
    CaptureOperations::setShared(nullptr);
}

class RecordingEditors final : public AnnotationEditors {
public:
    QStringList opened;
    QSize size;
    void openEditor(const QImage& image, UploadCallback, const QString& filename, bool) override {
        opened << filename;
        size = image.size();
    }
    void openLegacyEditor(const QImage&, const QString& path) override { opened << path; }
};

TEST(StatusMenuModel, AnnotateImageWorksOnACopyOfItsOwn) {
    auto editors = std::make_shared<RecordingEditors>();
    AnnotationLaunch::setEditors(editors);
    auto alerts = std::make_shared<test::RecordingAlerts>();
    AlertService::setShared(alerts);
    const QString folder = *paths::applicationFolder();
    QDir().mkpath(folder);
    // An earlier image of the same name waits in the application folder.
    QImage older(8, 8, QImage::Format_RGB32);
    older.fill(Qt::red);
    ASSERT_TRUE(older.save(folder + "/shot.png"));
    QImage chosen(40, 30, QImage::Format_RGB32);
    chosen.fill(Qt::blue);
    const QString path = test::home() + "/shot.png";
    ASSERT_TRUE(chosen.save(path));

    StatusMenuModel model;
    model.annotateChosenImage(path);
    ASSERT_EQ(editors->opened.size(), 1);
    EXPECT_EQ(editors->size, QSize(40, 30)) << "the chosen image, not the older one";
    EXPECT_EQ(QImage(folder + "/shot.png").size(), QSize(8, 8)) << "the older file stays as it was";
    const QStringList copies = QDir(folder).entryList({"shot-*.png"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << copies.join(", ").toStdString();
    EXPECT_EQ(QImage(folder + "/" + copies.first()).size(), QSize(40, 30));

    // Not an image: the alert, no editor, no copy left behind.
    const QString text = test::home() + "/notes.png";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain words");
    f.close();
    model.annotateChosenImage(text);
    EXPECT_EQ(editors->opened.size(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return alerts->titles.size() == 1; }));
    EXPECT_EQ(alerts->titles.first(), "Unable to open image file");
    EXPECT_EQ(alerts->texts.first(),
              "Skyvessel was unable to read the selected image file. Please try again.");
    EXPECT_TRUE(QDir(folder).entryList({"notes*"}, QDir::Files).isEmpty());
    AlertService::setShared(nullptr);
    AnnotationLaunch::setEditors(nullptr);
}

} // namespace

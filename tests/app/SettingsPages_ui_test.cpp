// The settings pages as widgets under Xvfb: a shortcut recorded with real key presses (xdotool)
// works at once and is gone when cleared, every sidebar row shows its page, the Debug page's
// hidden buttons, and the About window's licence and agreement.
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "app/AboutViewModel.h"
#include "app/entry/HotKeys.h"
#include "app/settings/SettingsDebugViewController.h"
#include "app/settings/SettingsShortcutsViewController.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/settings/SettingsPageViews.h"
#include "platform/GlobalHotKeyMonitor.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/ProcessRunner.h"
#include "platform/ShortcutRecorderModel.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/ui/SettingsWindow.h"
#include "support/RecordingUrlOpener.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace sv;

namespace {

bool press(const QString& keys) {
    auto r = ProcessRunner::run({QStringLiteral("xdotool"),
                                 {QStringLiteral("key"), keys},
                                 {},
                                 {},
                                 {},
                                 std::chrono::milliseconds(10000)});
    return r && r->succeeded();
}

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !ProcessRunner::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

TEST(ShortcutsPage, AShortcutRecordedWithTheKeysWorksAtOnceAndClearingItTakesItAway) {
    if (!onX11())
        GTEST_SKIP() << "needs an X display and xdotool";
    auto monitor = X11HotKeyMonitor::open();
    ASSERT_TRUE(monitor);
    std::shared_ptr<GlobalHotKeyMonitor> shared(std::move(monitor));
    GlobalHotKeyMonitor::setShared(shared);
    const QString key = QStringLiteral("pasteboardUploadShortcut");
    UserDefaults::standard().remove(key);
    HotKeys::resetShortcutRegistration();
    int uploads = 0;
    const ScopedObserver observer(notes::uploadClipboard,
                                  [&uploads](const Notification&) { ++uploads; });

    SettingsShortcutsViewController model;
    std::unique_ptr<QWidget> page(shortcutsPage(&model, nullptr));
    page->resize(620, 700);
    page->show();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    auto* field = page->findChild<QPushButton*>(QStringLiteral("shortcut_clipboard-field"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->toolTip(), QStringLiteral("Shortcut for Uploading from Clipboard"));
    EXPECT_EQ(field->text(), ShortcutRecorderModel::placeholder());

    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(model.recorder(QStringLiteral("shortcut_clipboard"))->recording());
    EXPECT_EQ(field->text(), ShortcutRecorderModel::prompt());
    ASSERT_TRUE(press(QStringLiteral("ctrl+alt+u")));
    ASSERT_TRUE(test::waitUntil([&] { return UserDefaults::standard().contains(key); }));
    EXPECT_EQ(field->text(), QStringLiteral("Ctrl+Alt+U"));
    EXPECT_EQ(uploads, 0) << "recording the keys is no press of the shortcut";

    // Bound at once, without a new registration.
    ASSERT_TRUE(test::waitUntil(
        [&] { return shared->isRegistered(*ShortcutRecorderModel::fromText("ctrl+alt+u")); }));
    ASSERT_TRUE(press(QStringLiteral("ctrl+alt+u")));
    ASSERT_TRUE(test::waitUntil([&] { return uploads == 1; }));

    // Alt alone is a modifier the recorder takes.
    auto* noteField = page->findChild<QPushButton*>(QStringLiteral("shortcut_note-field"));
    ASSERT_TRUE(noteField);
    QTest::mouseClick(noteField, Qt::LeftButton);
    ASSERT_TRUE(press(QStringLiteral("alt+n")));
    ASSERT_TRUE(test::waitUntil([&] { return noteField->text() == QStringLiteral("Alt+N"); }));
    auto* clearNote = page->findChild<QToolButton*>(QStringLiteral("shortcut_note-clear"));
    ASSERT_TRUE(clearNote);
    QTest::mouseClick(clearNote, Qt::LeftButton);

    auto* clear = page->findChild<QToolButton*>(QStringLiteral("shortcut_clipboard-clear"));
    ASSERT_TRUE(clear);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_FALSE(UserDefaults::standard().contains(key));
    EXPECT_FALSE(clear->isVisible());
    ASSERT_TRUE(test::waitUntil(
        [&] { return !shared->isRegistered(*ShortcutRecorderModel::fromText("ctrl+alt+u")); }));
    ASSERT_TRUE(press(QStringLiteral("ctrl+alt+u")));
    test::waitUntil([] { return false; }, 400);
    EXPECT_EQ(uploads, 1);
    page.reset();
    GlobalHotKeyMonitor::setShared(nullptr);
}

TEST(SettingsWindowPages, EveryRowShowsItsPageAndTheDebugRowComesWithDebugMenu) {
    registerApplicationSettingsPageWidgets();
    UserDefaults::standard().setBool(QStringLiteral("debugMenu"), false);
    auto* model = new SettingsSplitViewController;
    SettingsWindow window(model);
    model->setParent(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* sidebar = window.findChild<QListWidget*>(QStringLiteral("tableView"));
    ASSERT_TRUE(sidebar);
    EXPECT_EQ(sidebar->count(), 11);
    const QStringList built = {QStringLiteral("VC_General"),   QStringLiteral("VC_Popup"),
                               QStringLiteral("VC_Shortcuts"), QStringLiteral("VC_Permissions"),
                               QStringLiteral("VC_Updates"),   QStringLiteral("VC_Debug")};
    auto showRow = [&](int row) {
        sidebar->setCurrentRow(row);
        QApplication::processEvents();
        const QString id = SettingsMenuTableViewController::identifierForRow(row);
        // Pages of other parts may still be the empty page.
        if (built.contains(id)) {
            EXPECT_EQ(model->pageIdentifier(), id);
            EXPECT_TRUE(window.findChild<QWidget*>(id)) << id.toStdString();
        }
        const QImage shot = window.grab().toImage();
        EXPECT_FALSE(shot.isNull()) << row;
    };
    for (int row = 0; row <= 10; ++row)
        showRow(row);

    UserDefaults::standard().setBool(QStringLiteral("debugMenu"), true);
    NotificationCenter::defaultCenter().post(notes::DebugMenuToggled);
    ASSERT_EQ(sidebar->count(), 12);
    showRow(11);
    // The window buttons are hidden until the key combination shows them.
    auto* buttons = window.findChild<QWidget*>(QStringLiteral("debugWindows"));
    ASSERT_TRUE(buttons);
    EXPECT_FALSE(buttons->isVisible());
    auto* debug = qobject_cast<SettingsDebugViewController*>(model->page());
    ASSERT_TRUE(debug);
    debug->toggleWindows();
    EXPECT_TRUE(buttons->isVisible());
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("debugWindow9")));
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("debugWindow3")));
    UserDefaults::standard().setBool(QStringLiteral("debugMenu"), false);
}

TEST(AboutWindowButtons, TheLicenceOpensTheCreditsAndTheAgreementOpensForReading) {
    auto opener = std::make_shared<test::RecordingUrlOpener>();
    ShellServices services;
    services.urls = opener;
    services.alerts = std::make_shared<test::RecordingAlerts>();
    AboutWindow about(new AboutViewModel(services));
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    auto* licence = about.findChild<QPushButton*>(QStringLiteral("licenseButton"));
    ASSERT_TRUE(licence);
    QTest::mouseClick(licence, Qt::LeftButton);
    ASSERT_EQ(opener->opened.size(), 1);
    const QString credits = opener->opened.first().toLocalFile();
    EXPECT_TRUE(credits.endsWith(QStringLiteral("Credits.html")));
    EXPECT_TRUE(test::readFile(credits).contains("Skyvessel"));

    auto* agreement = about.findChild<QPushButton*>(QStringLiteral("ackButton"));
    ASSERT_TRUE(agreement);
    QTest::mouseClick(agreement, Qt::LeftButton);
    auto* eula = about.findChild<QDialog*>(QStringLiteral("eulaReadOnly"));
    ASSERT_TRUE(eula);
    EXPECT_TRUE(eula->isVisible());
    EXPECT_FALSE(eula->findChild<QPushButton*>(QStringLiteral("agree")));
    auto* close = eula->findChild<QPushButton*>(QStringLiteral("close"));
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->isEnabled());
    EXPECT_TRUE(close->isDefault());
    QTest::keyClick(eula, Qt::Key_Escape);
    EXPECT_FALSE(eula->isVisible()) << "Escape closes it; no question to quit";

    auto* website = about.findChild<QPushButton*>(QStringLiteral("link0"));
    ASSERT_TRUE(website);
    QTest::mouseClick(website, Qt::LeftButton);
    ASSERT_EQ(opener->opened.size(), 2);
    EXPECT_EQ(opener->opened.last().scheme(), QStringLiteral("https"));
}

} // namespace

// The sync-service account pane on the X display: the older window's Sync item shows it, typing
// and Return sign in (ending at once with the failure text, the form usable again), the groups
// follow the signed-in state, and the interval menu and switches store what is chosen.
#include "SettingsFixture.h"

#include "platform/Keyring.h"
#include "settings/legacy/VXSettingsViewController.h"
#include "settings/legacy/VXSettings_SyncViewController.h"
#include "settings/pages/SettingsSyncViewController.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/ui/OlderSettingsWindow.h"
#include "settings/ui/SettingsWindow.h"
#include "settings/ui/SyncServicePaneView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class SyncServicePaneViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (scripts/test provides one)";
    }

    SyncServicePaneServices services(SettingsFixture& f) {
        return SyncServicePaneServices{
            .stores = {f.plain, f.secure},
            .keyring = &keyring,
            .urls = f.urls,
            .client = nullptr,
            .syncStatus = {},
            .sendInitialData = {},
            .setUpSync = {},
            .now = {},
        };
    }

    MemoryKeyring keyring;
};

} // namespace

TEST_F(SyncServicePaneViewTest, TheOlderWindowsSyncItemShowsThePane) {
    OlderSettingsWindow window(new VXSettingsViewController, QStringLiteral("5"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_NE(window.paneWidget(), nullptr);
    EXPECT_NE(qobject_cast<SyncServicePaneView*>(window.paneWidget()), nullptr);
    EXPECT_EQ(window.paneWidget()->objectName(), VXSettings_SyncViewController::kIdentifier);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sync"));
    EXPECT_TRUE(window.item(5)->isChecked());
}

TEST_F(SyncServicePaneViewTest, ReturnInThePasswordSignsInAndTheFormIsUsableAgain) {
    SettingsFixture f;
    VXSettings_SyncViewController model(services(f));
    SyncServicePaneView view(&model, VXSettings_SyncViewController::kIdentifier);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* email = view.findChild<QLineEdit*>(QStringLiteral("emailAddress"));
    auto* password = view.findChild<QLineEdit*>(QStringLiteral("password"));
    auto* status = view.findChild<QLabel*>(QStringLiteral("statusMessage"));
    ASSERT_TRUE(email && password && status);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("loginView"))->isVisible());
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("loggedInView"))->isVisible());

    EXPECT_EQ(email->nextInFocusChain(), password) << "Tab goes from the address to the password";
    QTest::keyClicks(email, QStringLiteral("me@example.com"));
    QTest::keyClicks(password, QStringLiteral("secret"));
    EXPECT_EQ(model.emailAddress(), QStringLiteral("me@example.com"));
    EXPECT_EQ(model.password(), QStringLiteral("secret"));
    QTest::keyClick(password, Qt::Key_Return);

    EXPECT_EQ(status->text(),
              QStringLiteral("Unable to log in: Invalid credentials or service temporarily unavailable."));
    EXPECT_FALSE(view.findChild<QProgressBar*>(QStringLiteral("loadingIndicator"))->isVisible());
    EXPECT_TRUE(email->isEnabled());
    EXPECT_TRUE(password->isEnabled());
    EXPECT_TRUE(view.findChild<QPushButton*>(QStringLiteral("signInBtn"))->isEnabled());
    EXPECT_FALSE(f.secure.contains(QStringLiteral("sync_token")));
}

TEST_F(SyncServicePaneViewTest, TheMenuAndTheSwitchesStoreWhatIsChosen) {
    SettingsFixture f;
    ASSERT_TRUE(f.secure.setString(QStringLiteral("sync_token"), QStringLiteral("tok")));
    SettingsSyncViewController model(services(f));
    SyncServicePaneView view(&model, SettingsSyncViewController::kIdentifier);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // A token without a service to confirm it: shown signed out, with the reason.
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("loginView"))->isVisible());
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("statusMessage"))->text(),
              QStringLiteral("You have been logged out."));

    auto* interval = view.findChild<QComboBox*>(QStringLiteral("syncInterval"));
    ASSERT_NE(interval, nullptr);
    EXPECT_EQ(interval->count(), 4);
    EXPECT_EQ(interval->currentIndex(), SettingsSyncViewController::kResourceIntervalIndex);
    interval->setFocus();
    QTest::keyClick(interval, Qt::Key_End);
    EXPECT_EQ(interval->currentIndex(), 3);
    EXPECT_EQ(f.secure.integerForKey(QStringLiteral("sync_interval")), 1800);

    auto* pages = view.findChild<QCheckBox*>(QStringLiteral("syncLandingPage"));
    ASSERT_NE(pages, nullptr);
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->rect().center());
    EXPECT_TRUE(f.plain.boolForKey(QStringLiteral("isLandingPageSynced")));
    EXPECT_FALSE(f.plain.boolForKey(QStringLiteral("isPreviewImagesSynced")));
}

TEST_F(SyncServicePaneViewTest, TheSettingsWindowOpensOnTheSceneByName) {
    auto* model = new SettingsSplitViewController;
    SettingsWindow window(model, SettingsSyncViewController::kIdentifier);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(model->pageIdentifier(), SettingsSyncViewController::kIdentifier);
    EXPECT_NE(window.findChild<SyncServicePaneView*>(), nullptr);
    EXPECT_EQ(model->menu()->selectedRow(), -1) << "the sidebar has no row for it";
    // The window coming to the front gives the sidebar the focus: the scene stays.
    window.activateWindow();
    if (QTest::qWaitForWindowActive(&window))
        QTest::qWait(50);
    EXPECT_EQ(model->pageIdentifier(), SettingsSyncViewController::kIdentifier);
}

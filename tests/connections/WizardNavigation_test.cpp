// The wizard's navigation and the settings shell headless: the provider tag table, import,
// the end of a set-up with and without the success page, closing, unknown pages; the chooser's
// inside test, the older intro page's buttons, the sidebar's version and debug switch; the
// settings sidebar's rows, selection notifications and page switching.

#include "connections/wizard/WizardChooserModel.h"
#include "connections/wizard/WizardHooks.h"
#include "connections/wizard/WizardWindowController.h"
#include "deletion/ConnectionTestFixture.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsSplitViewController.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class Wizard : public ConnectionTestFixture {
protected:
    void TearDown() override {
        wizardhooks::setFlags({});
        wizardhooks::setImportConnection({});
        ConnectionTestFixture::TearDown();
    }
    void performTag(const QString& tag) { WizardChooserModel::perform(tag); }
    QStringList postsSince(qsizetype from) { return posts().mid(from); }
};

TEST_F(Wizard, TagsMapToPagesCaseSensitivelyAndUnknownOnesChangeNothing) {
    const struct {
        QString tag;
        QString page; // empty: none
    } cases[] = {
        {QStringLiteral("we"), QStringLiteral("WizardWetransfer")},
        {QStringLiteral("api"), QStringLiteral("WizardAPI")},
        {QStringLiteral("s3"), QStringLiteral("WizardS3")},
        {QStringLiteral("idrivee2"), QStringLiteral("WizardIDrive")},
        {QStringLiteral("S3"), {}},
        {QStringLiteral("wetransfer"), {}},
        {QStringLiteral("drive"), {}},
        {QStringLiteral("svcloud"), {}},
        {QStringLiteral("import"), {}},
        {QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WizardWindowController::pageForTag(c.tag).value_or(QString()), c.page)
            << c.tag.toStdString();

    WizardWindowController wizard;
    QSignalSpy closed(&wizard, &WindowModel::closeRequested);
    EXPECT_EQ(wizard.pageIdentifier(), QStringLiteral("CustomCloudSelection"));
    performTag(QStringLiteral("s3"));
    EXPECT_EQ(wizard.pageIdentifier(), QStringLiteral("WizardS3"))
        << "shown before the post returns";
    ASSERT_TRUE(wizard.page());
    EXPECT_TRUE(wizard.page()->wizardOrNoWizard());
    // An unknown tag or identifier (the older Google Drive has no page): the page stays.
    for (const QString& tag : {QStringLiteral("drive"), QString()})
        performTag(tag);
    NotificationCenter::defaultCenter().post(
        notes::kWizardSegueCreateConnection,
        {{QStringLiteral("id"), QStringLiteral("WizardNothing")}});
    EXPECT_EQ(wizard.pageIdentifier(), QStringLiteral("WizardS3"));
    // The cloud sign-in has its page.
    NotificationCenter::defaultCenter().post(notes::kWizardSegueCloudLogin);
    EXPECT_EQ(wizard.pageIdentifier(), QStringLiteral("WizardCloudLogin"));
    // Back to the chooser, then the import: the hook runs and the wizard closes.
    NotificationCenter::defaultCenter().post(notes::kWizardSegueCustomCloudSelection);
    EXPECT_EQ(wizard.pageIdentifier(), QStringLiteral("CustomCloudSelection"));
    int imports = 0;
    wizardhooks::setImportConnection([&imports] { ++imports; });
    performTag(QStringLiteral("import"));
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(Wizard, TheEndShowsTheSuccessPageOrClosesAfterTellingTheListsAndCloseOpensThePopover) {
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        wizardhooks::setFlags([skip] { return wizardhooks::Flags{skip, true}; });
        WizardWindowController wizard;
        QSignalSpy closed(&wizard, &WindowModel::closeRequested);
        performTag(QStringLiteral("webdav"));
        const qsizetype from = posts().size();
        NotificationCenter::defaultCenter().post(notes::kWizardSegueSuccess);
        const QStringList after = postsSince(from);
        ASSERT_GE(after.size(), 3);
        EXPECT_EQ(after.mid(1, 2), (QStringList{notes::ReloadConnectionsTable,
                                                notes::ScrollConnectionsTableToBottom}));
        EXPECT_EQ(closed.size(), skip ? 1 : 0);
        EXPECT_EQ(wizard.pageIdentifier(),
                  skip ? QStringLiteral("WizardWebdav") : QStringLiteral("WizardSuccess"));
    }
    WizardWindowController wizard;
    QSignalSpy closed(&wizard, &WindowModel::closeRequested);
    closed.clear();
    const qsizetype from = posts().size();
    NotificationCenter::defaultCenter().post(notes::kWizardClose);
    EXPECT_TRUE(postsSince(from).contains(notes::ShowPopover));
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(Wizard, ChooserSidebarAndOlderIntroPage) {
    const QSizeF size(150, 56);
    EXPECT_TRUE(WizardChooserModel::isInside({150, 56}, size));
    EXPECT_TRUE(WizardChooserModel::isInside({0, 0}, size));
    EXPECT_FALSE(WizardChooserModel::isInside({151, 10}, size));
    EXPECT_FALSE(WizardChooserModel::isInside({10, -0.5}, size));

    for (int tag : {0, 7, 14})
        EXPECT_FALSE(WizardIntroViewController::pageForButton(tag)) << tag;
    EXPECT_EQ(WizardIntroViewController::pageForButton(12),
              WizardIntroViewController::pageForButton(13));
    EXPECT_EQ(WizardIntroViewController::pageForButton(2).value_or(QString()),
              QStringLiteral("WizardS3"));
    EXPECT_EQ(WizardIntroViewController::pageForButton(4).value_or(QString()),
              QStringLiteral("WizardDrive"));

    EXPECT_EQ(WizardIntroSidebarViewController::versionText(QStringLiteral("6.1"),
                                                            QStringLiteral("6100")),
              QStringLiteral("Version 6.1 (Build 6100)"));

    UserDefaults::standard().setBool(QStringLiteral("debugMenu"), false);
    WizardIntroSidebarViewController sidebar;
    const auto toggles = [this] { return posts().count(notes::DebugMenuToggled); };
    const int before = toggles();
    for (int i = 0; i < 9; ++i)
        sidebar.logoClicked();
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("debugMenu")))
        << "nine clicks do nothing";
    sidebar.logoClicked();
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("debugMenu")));
    EXPECT_EQ(toggles(), before + 1);
    for (int i = 0; i < 10; ++i)
        sidebar.logoClicked();
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("debugMenu")));
    EXPECT_EQ(toggles(), before + 2);
}

TEST_F(Wizard, TheSettingsShellSwitchesPagesByIdentifier) {
    int made = 0;
    // The built-in pages first, so that this stand-in replaces the real Uploads page.
    SettingsPageFactory::has(QStringLiteral("VC_Uploads"));
    SettingsPageFactory::registerPage(QStringLiteral("VC_Uploads"), [&made](QObject* parent) {
        ++made;
        return new QObject(parent);
    });
    UserDefaults::standard().setBool(QStringLiteral("debugMenu"), false);
    SettingsSplitViewController shell;
    SettingsMenuTableViewController* menu = shell.menu();
    EXPECT_EQ(menu->numberOfRows(), 11);
    EXPECT_EQ(menu->heightOfRow(3), 42);
    EXPECT_EQ(menu->objectValue(10).value(QStringLiteral("icon")).toString(),
              QStringLiteral("ic-sync"));
    EXPECT_EQ(menu->objectValue(9).value(QStringLiteral("icon")).toString(),
              QStringLiteral("settings_new-sync"));
    EXPECT_TRUE(menu->objectValue(12).isEmpty());
    EXPECT_EQ(SettingsMenuTableViewController::identifierForRow(12), QStringLiteral("VC_Empty"));

    shell.start();
    EXPECT_EQ(menu->selectedRow(), 0);
    EXPECT_EQ(shell.pageIdentifier(), QStringLiteral("VC_Empty")) << "General is not built yet";
    NotificationCenter::defaultCenter().post(notes::SettingsSplitViewControllerSetIndex,
                                             {{QStringLiteral("selectionIndex"), 5}});
    EXPECT_EQ(menu->selectedRow(), 5);
    EXPECT_EQ(shell.pageIdentifier(), QStringLiteral("VC_Uploads"));
    QObject* first = shell.page();
    // Reset clears the selection, not the page; a change without its key is ignored.
    NotificationCenter::defaultCenter().post(notes::SettingsSplitViewControllerReset);
    EXPECT_EQ(menu->selectedRow(), -1);
    NotificationCenter::defaultCenter().post(notes::SettingsSplitViewControllerChange);
    EXPECT_EQ(shell.pageIdentifier(), QStringLiteral("VC_Uploads"));
    EXPECT_EQ(shell.page(), first);
    // The same row again makes the page afresh.
    menu->selectRow(5);
    EXPECT_EQ(made, 2);
    EXPECT_NE(shell.page(), first);

    QSignalSpy rows(menu, &SettingsMenuTableViewController::rowsChanged);
    UserDefaults::standard().setBool(QStringLiteral("debugMenu"), true);
    NotificationCenter::defaultCenter().post(notes::DebugMenuToggled);
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(menu->numberOfRows(), 12);
    shell.setShown(true);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("settingsWindowOpened")));
    shell.setShown(false);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("settingsWindowOpened")));
}

} // namespace

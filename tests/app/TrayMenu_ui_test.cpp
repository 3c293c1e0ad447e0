// The tray icon's menu as the user reads it: made from the status menu's rows in their order,
// every "&" shown as written, the stored shortcuts beside their items, the connections as a
// submenu with the default one checked.
#include "TestEnvironment.h"

#include "app/StatusItemModel.h"
#include "app/StatusMenuModel.h"
#include "app/ui/TrayIcon.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "platform/Shortcut.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionEditor.h"
#include "store/VXCoreDataService.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <gtest/gtest.h>

using namespace sv;

namespace {

// What the menu shows, item by item ("-" for a separator), as Qt draws the titles.
QStringList shownItems(QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->iconText());
    return out;
}

TEST(TrayMenu, OpensWithTheItemsInTheirOrderAndTheAmpersandsAsWritten) {
    auto keyring = std::make_shared<MemoryKeyring>();
    Keyring::setShared(keyring);
    if (!SecureDefaults::standard().hasSecret())
        SecureDefaults::standard().setSecret(makeApplicationSecret());
    VXCoreDataService& store = VXCoreDataService::sharedInstance();
    store.saveConnections({});
    const QString first = *ConnectionEditor::standard().create({"sftp", "R&D server", {}, {}});
    const QString second = *ConnectionEditor::standard().create({"ftp", "Archive", {}, {}});
    store.setActiveConnection(second);

    const Shortcut ctrlAltS{Shortcut::keyCodeForKeysym('s'), Shortcut::kControl | Shortcut::kOption};
    UserDefaults::standard().setData(QStringLiteral("captureSelectionShortcut"), ctrlAltS.archive());
    StatusItemModel item{{[] { return false; }, [] { return false; }, [] { return true; }, [] { return false; }}};
    StatusMenuModel model;
    TrayIcon tray(item, model);
    tray.showMenu();
    ASSERT_TRUE(test::waitUntil([&] { return tray.menu()->isVisible(); }));
    const QStringList shown = shownItems(tray.menu());
    for (const char* wanted : {"Capture & Annotate", "Upload History", "Compose Note…", "Read QR Code",
                               "Upload File…", "Preferences", "Quit Skyvessel"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(wanted))) << wanted << "\n" << shown.join('\n').toStdString();
    EXPECT_EQ(shown.first(), QStringLiteral("Capture Fullscreen"));
    EXPECT_EQ(shown.last(), QStringLiteral("Quit Skyvessel"));
    EXPECT_LT(shown.indexOf(QStringLiteral("Capture & Annotate")), shown.indexOf(QStringLiteral("Upload File…")));
    EXPECT_LT(shown.indexOf(QStringLiteral("Annotate Image…")), shown.indexOf(QStringLiteral("Upload History")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Check for Updates…"))) << "this build has no updater";
    // The item's own text, as the menu draws it: one ampersand, no mnemonic.
    QAction* annotate = tray.menu()->findChild<QAction*>(QStringLiteral("capture-annotate"));
    ASSERT_TRUE(annotate);
    EXPECT_EQ(annotate->text(), QStringLiteral("Capture && Annotate"));
    // A stored shortcut is shown beside its item, and only shown: the menu does not act on it.
    QAction* selection = tray.menu()->findChild<QAction*>(QStringLiteral("capture-selection"));
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    EXPECT_EQ(selection->shortcutContext(), Qt::WidgetShortcut);

    // The connections: a submenu, the default one checked, a name with "&" as written.
    QAction* submenu = tray.menu()->findChild<QAction*>(QStringLiteral("connections"));
    ASSERT_TRUE(submenu && submenu->menu());
    const QStringList connections = shownItems(submenu->menu());
    EXPECT_TRUE(connections.contains(QStringLiteral("R&D server"))) << connections.join('\n').toStdString();
    for (QAction* a : submenu->menu()->actions())
        EXPECT_EQ(a->isChecked(), a->objectName() == QStringLiteral("connection:") + second) << a->objectName().toStdString();
    // Choosing one makes it the default; the menu shows that at its next opening.
    for (QAction* a : submenu->menu()->actions())
        if (a->objectName() == QStringLiteral("connection:") + first)
            a->trigger();
    EXPECT_EQ(store.activeConnectionKey(), first);
    tray.menu()->close();
    tray.showMenu();
    ASSERT_TRUE(test::waitUntil([&] { return tray.menu()->isVisible(); }));
    submenu = tray.menu()->findChild<QAction*>(QStringLiteral("connections"));
    ASSERT_TRUE(submenu && submenu->menu());
    for (QAction* a : submenu->menu()->actions())
        EXPECT_EQ(a->isChecked(), a->objectName() == QStringLiteral("connection:") + first);
    tray.menu()->close();
    store.saveConnections({});
}

} // namespace

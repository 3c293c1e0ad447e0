// The tray icon's menu as the user reads it: made from the status menu's rows in their order,
// every "&" shown as written, the stored shortcuts beside their items, "…" on exactly the items
// that ask for more, one case style, the connections as a submenu with the default one checked.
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
#include <QHash>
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

// The items that open a window asking for more before anything happens (a file, a note).
const QStringList kAsksForMore = {QStringLiteral("upload-file"), QStringLiteral("compose-note"),
                                  QStringLiteral("annotate-image")};

// Title case: every word capitalised but the short joining words; a name such as "iOS" or a
// number ("3s") as written.
bool titleCase(const QString& title) {
    static const QStringList small = {"a", "an", "and", "as", "at", "by", "for", "from", "in", "of", "on", "or", "the", "to", "with"};
    const QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w == QLatin1String("&") || w == QLatin1String("iOS") || w.front().isDigit())
            continue;
        if (i > 0 && small.contains(w))
            continue;
        if (!w.front().isUpper())
            return false;
    }
    return true;
}

// Every item of the menu: the shortcut recorded for it beside it (and none where none is), "…"
// exactly on the items that ask for more, title case throughout.
void expectItemsReadAsADesktopMenu(QMenu* menu, const QHash<QString, QKeySequence>& recorded) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->objectName() == QLatin1String("connections"))
            continue;
        const QString name = action->objectName();
        const QString title = action->iconText();
        SCOPED_TRACE(name.toStdString() + " \"" + title.toStdString() + "\"");
        EXPECT_EQ(action->shortcut(), recorded.value(name));
        EXPECT_EQ(title.endsWith(QChar(0x2026)), kAsksForMore.contains(name));
        EXPECT_FALSE(title.contains(QLatin1String("..."))) << "an ellipsis, not three dots";
        EXPECT_TRUE(titleCase(title));
    }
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
    const Shortcut ctrlShiftN{Shortcut::keyCodeForKeysym('n'), Shortcut::kControl | Shortcut::kShift};
    const Shortcut superShift4{Shortcut::keyCodeForKeysym('4'), Shortcut::kCommand | Shortcut::kShift};
    UserDefaults::standard().setData(QStringLiteral("captureSelectionShortcut"), ctrlAltS.archive());
    UserDefaults::standard().setData(QStringLiteral("composeNoteShortcut"), ctrlShiftN.archive());
    UserDefaults::standard().setData(QStringLiteral("showHistoryWindowShortcut"), superShift4.archive());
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
    expectItemsReadAsADesktopMenu(tray.menu(), {{QStringLiteral("capture-selection"), QKeySequence(QStringLiteral("Ctrl+Alt+S"))},
                                                {QStringLiteral("compose-note"), QKeySequence(QStringLiteral("Ctrl+Shift+N"))},
                                                {QStringLiteral("history"), QKeySequence(QStringLiteral("Meta+Shift+4"))}});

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

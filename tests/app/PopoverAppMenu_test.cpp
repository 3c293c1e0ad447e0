// The popover's own menu: no update entry on a build without an updater, the connection submenu by key with
// the active one checked and each connection's hot key, the refusal to switch during an upload,
// a connection gone since the menu was built, the quick-dial defaults and the recording buttons.
#include "app/PopoverAppMenu.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Shortcut.h"
#include "store/VXCoreDataService.h"
#include "upload/UploadFixture.h"
#include "upload/UploadKeys.h"

#include <gtest/gtest.h>
#include <map>

namespace sv {
namespace {

class PopoverMenu : public test::UploadFixture {
protected:
    static MenuRow submenu(const std::vector<MenuRow>& rows) {
        for (const MenuRow& row : rows)
            if (row.name == QLatin1String("connections"))
                return row;
        return {};
    }
};

TEST_F(PopoverMenu, WithoutAnUpdaterNoUpdateEntryShowsHoweverOftenItOpens) {
    std::vector<MenuRow> rows;
    for (int i = 0; i < 3; ++i)
        rows = PopoverAppMenu::rows();
    for (const MenuRow& row : rows)
        EXPECT_NE(row.name, QStringLiteral("check-updates"));
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_FALSE(rows[i].isSeparator() && rows[i - 1].isSeparator()) << "two separators at " << i;
}

TEST_F(PopoverMenu, WithoutConnectionsTheSubmenuSaysSoAndOffersNothing) {
    const MenuRow sub = submenu(PopoverAppMenu::rows());
    ASSERT_EQ(sub.rows.size(), 1u);
    EXPECT_EQ(sub.rows[0].title, QStringLiteral("No connections available"));
    EXPECT_FALSE(sub.rows[0].enabled);
}

TEST_F(PopoverMenu, TheActiveConnectionIsCheckedAndAChoiceGoesByKey) {
    const QString first = addConnection(QStringLiteral("sftp"));
    Shortcut hotKey;
    hotKey.keyCode = Shortcut::keyCodeForKeysym('u');
    hotKey.modifierFlags = Shortcut::kCommand;
    const QString second = addConnection(QStringLiteral("ftp"),
                                         Dict{{QStringLiteral("shortcutData"), hotKey.archive()}});
    ASSERT_TRUE(VXCoreDataService::sharedInstance().setActiveConnection(first));

    const MenuRow sub = submenu(PopoverAppMenu::rows());
    ASSERT_EQ(sub.rows.size(), 2u);
    int checked = 0;
    for (const MenuRow& row : sub.rows) {
        checked += row.checked ? 1 : 0;
        EXPECT_EQ(row.checked, row.name.endsWith(first)) << row.name.toStdString();
        EXPECT_EQ(row.keyEquivalent.isEmpty(), !row.name.endsWith(second))
            << row.name.toStdString();
    }
    EXPECT_EQ(checked, 1);

    PopoverAppMenu menu;
    // A connection removed since the menu opened changes nothing.
    EXPECT_TRUE(menu.trigger(QStringLiteral("updateActiveConnection:gone")));
    EXPECT_EQ(VXCoreDataService::sharedInstance().activeConnectionKey(), first);

    UserDefaults::standard().setBool(uploadkeys::isUploading, true);
    EXPECT_TRUE(menu.trigger(QStringLiteral("updateActiveConnection:") + second));
    EXPECT_EQ(VXCoreDataService::sharedInstance().activeConnectionKey(), first);
    EXPECT_EQ(m_alerts->titles, QStringList{PopoverAppMenu::uploadingTitle()});

    UserDefaults::standard().setBool(uploadkeys::isUploading, false);
    EXPECT_TRUE(menu.trigger(QStringLiteral("updateActiveConnection:") + second));
    EXPECT_EQ(VXCoreDataService::sharedInstance().activeConnectionKey(), second);
}

TEST_F(PopoverMenu, QuickDialDefaultsAndTheRecordingButtons) {
    for (const QuickDialButton& b : PopoverAppMenu::quickDialButtons())
        UserDefaults::standard().remove(b.defaultsKey);
    QStringList shown = PopoverAppMenu::visibleQuickDialButtons();
    EXPECT_EQ(shown.size(), 6);
    EXPECT_FALSE(shown.contains(QStringLiteral("capture-countdown")));
    UserDefaults::standard().setBool(QStringLiteral("quickdial_captureCountdown"), true);
    UserDefaults::standard().setBool(QStringLiteral("quickdial_composeNote"), false);
    shown = PopoverAppMenu::visibleQuickDialButtons();
    EXPECT_TRUE(shown.contains(QStringLiteral("capture-countdown")));
    EXPECT_FALSE(shown.contains(QStringLiteral("compose-note")));

    QStringList posted;
    std::vector<std::unique_ptr<ScopedObserver>> observers;
    for (const QString& name :
         {notes::screenRecordingNotificationCancel, notes::screenRecordingNotificationRestart,
          notes::screenRecordingNotificationEnd})
        observers.push_back(std::make_unique<ScopedObserver>(
            name, [&posted, name](const Notification&) { posted << name; }));
    PopoverAppMenu menu;
    for (const char* action : {"cancelRecording", "restartRecording", "endRecording"})
        EXPECT_TRUE(menu.trigger(QString::fromLatin1(action)));
    EXPECT_EQ(posted, (QStringList{notes::screenRecordingNotificationCancel,
                                   notes::screenRecordingNotificationRestart,
                                   notes::screenRecordingNotificationEnd}));
}


TEST_F(PopoverMenu, TheQrAndAnnotateEntriesCarryTheirToolTips) {
    std::map<QString, QString> tips;
    for (const MenuRow& row : PopoverAppMenu::rows())
        if (!row.toolTip.isEmpty())
            tips[row.name] = row.toolTip;
    EXPECT_EQ(tips,
              (std::map<QString, QString>{
                  {QStringLiteral("annotate-image"), QStringLiteral("Annotate existing image")},
                  {QStringLiteral("read-qr"),
                   QStringLiteral("Read QR code from screen shot and copy its content to "
                                  "clipboard")}}));
}

} // namespace
} // namespace sv

// The widgets of the older uploads and screenshots panes over their models on a test's own
// stores: the pop-ups drive the configure buttons, typing in the shortener sheet stores every
// keystroke, and the legacy-mode sheet's switch enables its folder controls and is saved when
// Escape ends the sheet.
#include "SettingsFixture.h"
#include "platform/FilePanel.h"
#include "settings/legacy/VXSettings_ScreenshotsViewController.h"
#include "settings/legacy/VXSettings_UploadsViewController.h"
#include "settings/ui/OlderScreenshotsPane.h"
#include "settings/ui/OlderUploadsPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

TEST(OlderMediaPanesUi, TheShortenerSheetStoresEveryKeystrokeAndEscapeEndsIt) {
    SettingsFixture f;
    VXSettings_UploadsViewController model(f.services());
    OlderUploadsPane pane(&model);
    pane.show();
    auto* shortener = pane.findChild<QComboBox*>(QStringLiteral("shortenerSelect"));
    auto* configure = pane.findChild<QPushButton*>(QStringLiteral("configureButton"));
    ASSERT_TRUE(shortener && configure);
    EXPECT_EQ(shortener->count(), 4);
    EXPECT_FALSE(configure->isEnabled());
    shortener->setCurrentIndex(3);
    Q_EMIT shortener->activated(3);
    EXPECT_TRUE(configure->isEnabled());
    EXPECT_TRUE(f.secure.boolForKey(QStringLiteral("shortenerCustom")));

    configure->click();
    QDialog* sheet = pane.sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    auto* endpoint = sheet->findChild<QLineEdit*>(QStringLiteral("shortenerEndpoint"));
    ASSERT_NE(endpoint, nullptr);
    EXPECT_TRUE(endpoint->isEnabled());
    QStringList stored;
    QObject::connect(&model, &VXSettings_UploadsViewController::valuesChanged,
                     [&] { stored << f.secure.stringForKey(QStringLiteral("shortenerEndpoint")); });
    QTest::keyClicks(endpoint, QStringLiteral("abc"));
    EXPECT_EQ(stored,
              (QStringList{QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")}));

    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(model.sheet().isEmpty());
    EXPECT_EQ(pane.sheet(), nullptr);
}

TEST(OlderMediaPanesUi, TheLegacyModeSwitchEnablesTheFolderControlsAndEscapeSavesTheSheet) {
    SettingsFixture f;
    int reloads = 0;
    OlderScreenshotsPaneServices services{.pages = f.services(),
                                          .filePanel = std::make_shared<FixedFilePanel>(QString())};
    services.pages.reloadObserverStatus = [&] { ++reloads; };
    VXSettings_ScreenshotsViewController model(services);
    OlderScreenshotsPane pane(&model);
    pane.show();
    auto* annotate = pane.findChild<QComboBox*>(QStringLiteral("annotateSwitch"));
    ASSERT_NE(annotate, nullptr);
    // The built-in editor, the default application and the editors installed here.
    EXPECT_EQ(annotate->count(), model.annotateSwitchItems().size());
    EXPECT_EQ(annotate->itemText(1), QStringLiteral("Default application"));
    auto* open = pane.findChild<QPushButton*>(QStringLiteral("openLegacyMode"));
    ASSERT_NE(open, nullptr);
    open->click();
    QDialog* sheet = pane.sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    auto* on = sheet->findChild<QCheckBox*>(QStringLiteral("uploadScreenshots"));
    auto* remove = sheet->findChild<QCheckBox*>(QStringLiteral("removeScreenshot"));
    auto* browse = sheet->findChild<QPushButton*>(QStringLiteral("browseButton"));
    auto* missing = sheet->findChild<QWidget*>(QStringLiteral("pathMissing"));
    ASSERT_TRUE(on && remove && browse && missing);
    EXPECT_FALSE(browse->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(missing->isVisible());
    on->click();
    EXPECT_TRUE(browse->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(f.secure.boolForKey(VXSettings_ScreenshotsViewController::kEnabledKey));
    const int before = reloads;
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(reloads, before + 1) << "ending the sheet saves it";
    EXPECT_EQ(pane.sheet(), nullptr);
}

// The Uploads page's widget bound to its model: a pop-up choice stores and updates the sample,
// the delay follows the deletion kind, the configure button follows the shortener, the
// encryption sheet stores its check box on Done, and a shortener sheet opens for the choice.
#include "SettingsFixture.h"
#include "settings/SettingsUploadsViewController.h"
#include "settings/ui/SettingsUploadsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

void choose(QComboBox* combo, const QString& item) {
    const int index = combo->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

} // namespace

TEST(UploadsPageWidget, ControlsStoreAndFollowTheModel) {
    SettingsFixture f;
    auto* model = new SettingsUploadsViewController(f.services());
    SettingsUploadsPage page(model);
    model->setParent(&page);
    page.resize(700, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    auto* randomize = page.findChild<QComboBox*>(QStringLiteral("popup_randomize"));
    auto* replacement = page.findChild<QComboBox*>(QStringLiteral("popup_replacement"));
    auto* sample = page.findChild<QLabel*>(QStringLiteral("textfield_randomizeSample"));
    auto* length = page.findChild<QPushButton*>(QStringLiteral("button_randomize"));
    ASSERT_TRUE(randomize && replacement && sample && length);
    EXPECT_EQ(sample->text(), QStringLiteral("Screen-Shot-2023-01-01.png"));
    choose(randomize, QStringLiteral("Timestamp suffix"));
    choose(replacement, QStringLiteral("_ (underscore)"));
    EXPECT_EQ(sample->text(), QStringLiteral("Screen_Shot_2023_01_01_1676807202.png"));
    EXPECT_EQ(f.secure.integerForKey(QStringLiteral("randomizeFilenames")), 3);
    EXPECT_FALSE(length->isEnabled());
    choose(randomize, QStringLiteral("Random suffix"));
    EXPECT_TRUE(length->isEnabled());

    auto* clipboard = page.findChild<QCheckBox*>(QStringLiteral("check_clipboard"));
    auto* earlyCopy = page.findChild<QComboBox*>(QStringLiteral("popup_earlyCopyForm"));
    ASSERT_TRUE(clipboard && earlyCopy);
    EXPECT_FALSE(earlyCopy->isEnabled());
    clipboard->click();
    EXPECT_TRUE(earlyCopy->isEnabled());
    EXPECT_TRUE(f.secure.boolForKey(QStringLiteral("copyBeforeComplete")));

    auto* shortener = page.findChild<QComboBox*>(QStringLiteral("popup_shortener"));
    auto* configure = page.findChild<QPushButton*>(QStringLiteral("button_shortener"));
    ASSERT_TRUE(shortener && configure);
    EXPECT_FALSE(configure->isEnabled());
    choose(shortener, QStringLiteral("TinyURL"));
    EXPECT_TRUE(configure->isEnabled());
    configure->click();
    ASSERT_TRUE(page.sheet());
    EXPECT_EQ(page.sheet()->objectName(), QStringLiteral("shortenerSheet7"));
    EXPECT_EQ(f.plain.integerForKey(QStringLiteral("shortener_5")), 7);
    QTest::keyClick(page.sheet(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return page.sheet() == nullptr || !page.sheet()->isVisible(); }));
}

TEST(UploadsPageWidget, TheEncryptionSheetStoresOnDone) {
    SettingsFixture f;
    auto* model = new SettingsUploadsViewController(f.services());
    SettingsUploadsPage page(model);
    model->setParent(&page);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* mark = page.findChild<QLabel*>(QStringLiteral("encryptionCheck"));
    ASSERT_TRUE(mark);
    EXPECT_FALSE(mark->isVisible());
    page.findChild<QPushButton*>(QStringLiteral("button_encryption"))->click();
    QDialog* sheet = page.sheet();
    ASSERT_TRUE(sheet);
    sheet->findChild<QCheckBox*>(QStringLiteral("encryption"))->click();
    EXPECT_FALSE(f.plain.boolForKey(QStringLiteral("encryptUploads")));
    QAbstractButton* done = sheet->findChild<QDialogButtonBox*>()->buttons().first();
    done->click();
    EXPECT_TRUE(f.plain.boolForKey(QStringLiteral("encryptUploads")));
    EXPECT_TRUE(mark->isVisible());
    EXPECT_TRUE(waitUntil([&] { return page.sheet() == nullptr; }));
}

TEST(UploadsPageWidget, WhereDragsCannotBeSeenTheDropZoneGivesWayToItsReason) {
    SettingsFixture f;
    for (const bool visible : {true, false}) {
        SettingsPageServices services = f.services();
        services.dragsVisible = [visible] { return visible; };
        auto* model = new SettingsUploadsViewController(services);
        SettingsUploadsPage page(model);
        model->setParent(&page);
        const auto* zone = page.findChild<QCheckBox*>(QStringLiteral("check_zone"));
        const auto* wiggle = page.findChild<QCheckBox*>(QStringLiteral("check_wiggle"));
        const auto* reason = page.findChild<QLabel*>(QStringLiteral("zoneUnavailable"));
        EXPECT_EQ(zone != nullptr, visible);
        EXPECT_EQ(wiggle != nullptr, visible);
        ASSERT_EQ(reason != nullptr, !visible);
        if (reason) {
            EXPECT_TRUE(reason->text().contains(QStringLiteral("Wayland")))
                << reason->text().toStdString();
        }
    }
}

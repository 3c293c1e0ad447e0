// The Uploads page's model on its own stores: what a fresh home shows, the sample name, the
// stores each control writes, automatic deletion, the shortener choice, the sheets' rules,
// the markitdown lookup and the page's height.
#include "SettingsFixture.h"
#include "platform/NotificationCenter.h"
#include "settings/SettingsUploadsViewController.h"
#include "settings/UploadPreferenceTables.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

TEST(UploadsPage, AFreshHomeShowsTheDefaults) {
    SettingsFixture f;
    SettingsUploadsViewController page(f.services());
    EXPECT_EQ(page.displayValue(QStringLiteral("randomize")), QStringLiteral("Off"));
    EXPECT_EQ(page.displayValue(QStringLiteral("replacement")), QStringLiteral("- (dash)"));
    EXPECT_EQ(page.displayValue(QStringLiteral("automaticDeletionType")),
              QStringLiteral("Do not delete"));
    EXPECT_EQ(page.displayValue(QStringLiteral("automaticDeletion")), QStringLiteral("Never"));
    EXPECT_FALSE(page.isEnabled(QStringLiteral("automaticDeletion")));
    EXPECT_EQ(page.displayValue(QStringLiteral("zoneSize")), QStringLiteral("small"));
    EXPECT_EQ(page.displayValue(QStringLiteral("zonePosition")), QStringLiteral("left-top"));
    EXPECT_EQ(page.displayValue(QStringLiteral("shortener")), QStringLiteral("Off"));
    EXPECT_FALSE(page.shortenerConfigureEnabled());
    EXPECT_FALSE(page.isEnabled(QStringLiteral("earlyCopyForm")));
    EXPECT_EQ(page.randomizeSample(), QStringLiteral("Screen-Shot-2023-01-01.png"));
    EXPECT_TRUE(page.expertMode());
    // Showing the page stores nothing.
    EXPECT_TRUE(f.plain.persistentDomain().isEmpty());
}

TEST(UploadsPage, TheSampleFollowsTheChoiceAndTheSeparator) {
    struct Case {
        const char* randomize;
        const char* replacement;
        const char* sample;
        bool lengthButton;
    };
    const Case cases[] = {
        {"Timestamp suffix", "_ (underscore)", "Screen_Shot_2023_01_01_1676807202.png", false},
        {"Random suffix", "- (dash)", "Screen-Shot-2023-01-01-YKg2ykPG.png", true},
        {"Randomize", "_ (underscore)", "YKg2ykPG.png", true},
        {"Timestamp", "- (dash)", "1676807202.png", false},
        {"Mnemonic", "_ (underscore)", "towline_snap_peroxidized_maltsters.png", false},
        {"UUID", "- (dash)", "239b3cd1-50b4-4551-b643-fe14945edd03.png", false},
        {"Off", "_ (underscore)", "Screen_Shot_2023_01_01.png", false},
    };
    for (const Case& c : cases) {
        SettingsFixture f;
        SettingsUploadsViewController page(f.services());
        ASSERT_TRUE(page.setValue(QStringLiteral("randomize"), QString::fromUtf8(c.randomize)));
        ASSERT_TRUE(page.setValue(QStringLiteral("replacement"), QString::fromUtf8(c.replacement)));
        EXPECT_EQ(page.randomizeSample(), QString::fromUtf8(c.sample)) << c.randomize;
        EXPECT_EQ(page.randomizeLengthEnabled(), c.lengthButton) << c.randomize;
    }
}

TEST(UploadsPage, AStoredPlusSeparatorShowsUntilTheNextSave) {
    SettingsFixture f;
    f.plain.setInteger(QStringLiteral("filenameSpaceReplacement"), 2);
    f.secure.setInteger(QStringLiteral("randomizeFilenames"), 9); // out of range: "Off"
    SettingsUploadsViewController page(f.services());
    EXPECT_EQ(page.displayValue(QStringLiteral("replacement")), QStringLiteral("- (dash)"));
    EXPECT_EQ(page.displayValue(QStringLiteral("randomize")), QStringLiteral("Off"));
    EXPECT_EQ(page.randomizeSample(), QStringLiteral("Screen+Shot+2023+01+01.png"));
    ASSERT_TRUE(page.setValue(QStringLiteral("zip"), true));
    EXPECT_EQ(f.plain.integerForKey(QStringLiteral("filenameSpaceReplacement")), 0);
    EXPECT_EQ(f.secure.integerForKey(QStringLiteral("randomizeFilenames")), 0);
    EXPECT_EQ(page.randomizeSample(), QStringLiteral("Screen-Shot-2023-01-01.png"));
}

TEST(UploadsPage, EachControlWritesItsKeyInItsStore) {
    for (const auto& control : SettingsUploadsViewController::controls()) {
        if (control.name == QLatin1String("markitdown"))
            continue; // its own action, below
        SettingsFixture f;
        SettingsUploadsViewController page(f.services());
        const QVariant value = control.kind == SettingsUploadsViewController::Kind::Check
                                   ? QVariant(true)
                                   : QVariant(int(page.items(control.name).size() - 1));
        if (control.name == QLatin1String("automaticDeletion")) {
            ASSERT_TRUE(page.setValue(QStringLiteral("automaticDeletionType"), 1));
        }
        ASSERT_TRUE(page.setValue(control.name, value)) << qPrintable(control.name);
        // The encrypted store keeps its values unreadable in the plain file.
        EXPECT_EQ(f.plain.contains(control.key), true) << qPrintable(control.key);
        const QVariant readable = f.plain.object(control.key);
        if (control.encrypted) {
            EXPECT_NE(readable.typeId(), QMetaType::Bool) << qPrintable(control.key);
            EXPECT_NE(f.secure.integerForKey(control.key), 0) << qPrintable(control.key);
        } else {
            EXPECT_NE(f.plain.integerForKey(control.key), 0) << qPrintable(control.key);
        }
    }
    SettingsFixture f;
    SettingsUploadsViewController page(f.services());
    ASSERT_TRUE(page.setValue(QStringLiteral("wiggle"), true));
    EXPECT_EQ(f.wiggleSetUps, 1);
    // A new place or size of the drop zone drops its window; the same value or another
    // control does not.
    EXPECT_EQ(f.zoneInvalidations, 0);
    ASSERT_TRUE(page.setValue(QStringLiteral("zonePosition"), 9));
    ASSERT_TRUE(page.setValue(QStringLiteral("zonePosition"), 9));
    ASSERT_TRUE(page.setValue(QStringLiteral("zoneSize"), 1));
    EXPECT_EQ(f.zoneInvalidations, 2);
    EXPECT_FALSE(page.setValue(QStringLiteral("randomize"), QStringLiteral("Sometimes")));
    EXPECT_FALSE(page.setValue(QStringLiteral("nothing"), true));
}

TEST(UploadsPage, AutomaticDeletionStoresDaysAndNeverWithoutAKind) {
    SettingsFixture f;
    SettingsUploadsViewController page(f.services());
    ASSERT_TRUE(
        page.setValue(QStringLiteral("automaticDeletionType"), QStringLiteral("Upload History")));
    ASSERT_TRUE(
        page.setValue(QStringLiteral("automaticDeletion"), QStringLiteral("After 6 months")));
    EXPECT_EQ(f.plain.integerForKey(QStringLiteral("automaticFileDeletionDays")), 180);
    EXPECT_TRUE(page.isEnabled(QStringLiteral("automaticDeletion")));
    EXPECT_TRUE(page.automaticDeletionMarkVisible());
    EXPECT_TRUE(page.automaticDeletionHelp().startsWith(QStringLiteral("Uploaded files will be")));
    ASSERT_TRUE(
        page.setValue(QStringLiteral("automaticDeletionType"), QStringLiteral("Do not delete")));
    EXPECT_EQ(f.plain.integerForKey(QStringLiteral("automaticFileDeletionDays")), -1);
    EXPECT_EQ(page.displayValue(QStringLiteral("automaticDeletion")), QStringLiteral("Never"));
    EXPECT_FALSE(page.isEnabled(QStringLiteral("automaticDeletion")));
    EXPECT_FALSE(page.automaticDeletionMarkVisible());

    using namespace uploadtables;
    const std::pair<qint64, qint64> indexDays[] = {{0, -1}, {1, 1},  {2, 3},   {3, 5},   {4, 7},
                                                   {5, 30}, {6, 90}, {7, 180}, {8, 270}, {9, 365}};
    for (const auto& [index, days] : indexDays) {
        EXPECT_EQ(automaticDeletionIndexToDays(index), days);
        EXPECT_EQ(automaticDeletionDaysToIndex(days), index);
    }
    for (const qint64 other : {-2, 10, 99})
        EXPECT_EQ(automaticDeletionIndexToDays(other), -1);
    for (const qint64 other : {0, 2, 4, 366})
        EXPECT_EQ(automaticDeletionDaysToIndex(other), 0);
}

TEST(UploadsPage, TheShortenerItemsMapToTheirStoredValues) {
    const qint64 values[] = {0, 1, 2, 7, 4, 5, 6, 9, 10, 3, 8};
    for (qint64 item = 0; item < 11; ++item) {
        EXPECT_EQ(uploadtables::shortenerItemToValue(item), values[item]);
        EXPECT_EQ(uploadtables::shortenerValueToItem(values[item]), item);
    }
    SettingsFixture f;
    {
        SettingsUploadsViewController page(f.services());
        QSignalSpy sheets(&page, &SettingsUploadsViewController::shortenerSheetRequested);
        page.configureShortener(); // "Off": stores 0, no sheet
        EXPECT_EQ(f.plain.integerForKey(QStringLiteral("shortener_5")), 0);
        EXPECT_TRUE(f.plain.contains(QStringLiteral("shortener_5")));
        ASSERT_TRUE(page.setValue(QStringLiteral("shortener"), QStringLiteral("TinyURL")));
        EXPECT_TRUE(page.shortenerConfigureEnabled());
        page.configureShortener();
        EXPECT_EQ(f.plain.integerForKey(QStringLiteral("shortener_5")), 7);
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets.first().first().toInt(), 7);
    }
    f.plain.setInteger(QStringLiteral("shortener_5"), 3);
    SettingsUploadsViewController page(f.services());
    EXPECT_EQ(page.displayValue(QStringLiteral("shortener")), QStringLiteral("Custom (simple)…"));
}

TEST(UploadsPage, TheSheetsOfThePage) {
    SettingsFixture f;
    SettingsUploadsViewController page(f.services());
    QSignalSpy sheets(&page, &SettingsUploadsViewController::sheetRequested);
    for (const qint64 stored : {0, 250}) {
        f.secure.setInteger(QStringLiteral("randomizeFilenamesLength"), stored);
        page.openRandomLengthSheet();
        EXPECT_EQ(page.randomLength(), 12);
        EXPECT_EQ(page.randomLengthLabel(), QStringLiteral("(12)"));
    }
    page.setRandomLength(150); // shown, not stored
    EXPECT_EQ(page.randomLengthLabel(), QStringLiteral("(150)"));
    EXPECT_EQ(f.secure.integerForKey(QStringLiteral("randomizeFilenamesLength")), 250);
    page.setRandomLength(40);
    EXPECT_EQ(f.secure.integerForKey(QStringLiteral("randomizeFilenamesLength")), 40);

    page.openEncryptionSheet();
    EXPECT_FALSE(page.encryptUploads());
    page.setEncryptUploads(true);
    EXPECT_FALSE(f.plain.boolForKey(QStringLiteral("encryptUploads"))); // stored when closed
    page.closeEncryptionSheet();
    EXPECT_TRUE(f.plain.boolForKey(QStringLiteral("encryptUploads")));
    EXPECT_TRUE(page.encryptionMarkVisible());
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets.last().first().toString(), QStringLiteral("encryption"));

    // The pattern editor's close ends whatever sheet the page shows.
    QSignalSpy ends(&page, &SettingsUploadsViewController::endSheetRequested);
    NotificationCenter::defaultCenter().post(QStringLiteral("closeManageFilename"));
    ASSERT_TRUE(waitUntil([&] { return ends.size() == 1; }));

    page.toggleExpertMode(false);
    EXPECT_TRUE(f.plain.contains(QStringLiteral("settingsExpertMode")));
    EXPECT_FALSE(f.plain.boolForKey(QStringLiteral("settingsExpertMode")));
    EXPECT_TRUE(page.expertMode());

    page.openActivityLog();
    page.openScheduledDeletions();
    EXPECT_EQ(f.opened,
              (QStringList{QStringLiteral("activity-log"), QStringLiteral("scheduled-deletions")}));
}

TEST(UploadsPage, MarkitdownIsLookedUpBeforeItIsStored) {
    SettingsFixture f;
    SettingsUploadsViewController page(f.services());
    ASSERT_TRUE(page.setValue(QStringLiteral("markitdown"), true));
    EXPECT_TRUE(page.checkingMarkitdown());
    ASSERT_TRUE(waitUntil([&] { return !page.checkingMarkitdown(); }));
    ASSERT_TRUE(waitUntil([&] { return f.alerts->titles.size() == 1; }));
    EXPECT_EQ(f.lookedUp, QStringList{QStringLiteral("markitdown")});
    EXPECT_EQ(f.alerts->titles.first(),
              QStringLiteral("Skyvessel did not find \"markitdown\" on this computer"));
    EXPECT_EQ(f.alerts->buttons.first(),
              (QStringList{QStringLiteral("Open User Guide"), QStringLiteral("Cancel")}));
    EXPECT_EQ(page.value(QStringLiteral("markitdown")), false);
    EXPECT_FALSE(f.plain.contains(QStringLiteral("useMarkitdown")));
    ASSERT_TRUE(waitUntil([&] { return f.urls->opened.size() == 1; })); // "Open User Guide"

    f.commandFound = true;
    ASSERT_TRUE(page.setValue(QStringLiteral("markitdown"), true));
    ASSERT_TRUE(waitUntil([&] { return !page.checkingMarkitdown(); }));
    EXPECT_TRUE(f.plain.boolForKey(QStringLiteral("useMarkitdown")));
    ASSERT_TRUE(page.setValue(QStringLiteral("markitdown"), false));
    EXPECT_FALSE(f.plain.boolForKey(QStringLiteral("useMarkitdown")));
    EXPECT_EQ(f.alerts->titles.size(), 1);
}

TEST(UploadsPage, ThePageIsNoTallerThanMostOfTheScreen) {
    SettingsFixture f;
    SettingsUploadsViewController page(f.services());
    struct Case {
        int screen;
        int height;
        bool bounces;
    };
    for (const Case& c : {Case{0, 1504, false}, Case{2160, 1504, false}, Case{1769, 1503, true},
                          Case{1770, 1504, false}, Case{1080, 918, true}, Case{1700, 1445, true}}) {
        page.setAvailableScreenHeight(c.screen);
        EXPECT_EQ(page.scrollHeight(), c.height) << c.screen;
        EXPECT_EQ(page.scrollBounces(), c.bounces) << c.screen;
    }
}

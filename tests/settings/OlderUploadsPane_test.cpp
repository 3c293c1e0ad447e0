// The older window's uploads pane on its own stores: the legacy shortener flags each item
// writes and shows, the stored values its pop-ups and slider cannot show, what every control
// stores (the endpoint at every keystroke) and the drop zone rebuilt after a geometry change.
#include "SettingsFixture.h"
#include "settings/legacy/VXSettings_UploadsViewController.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

using Pane = VXSettings_UploadsViewController;

struct Flags {
    bool shortener, custom, tezlo;
    bool operator==(const Flags&) const = default;
};

Flags flagsOf(const SecureDefaults& secure) {
    return {secure.boolForKey(QStringLiteral("shortener")),
            secure.boolForKey(QStringLiteral("shortenerCustom")),
            secure.boolForKey(QStringLiteral("shortenerTezlo"))};
}

} // namespace

TEST(OlderUploadsPane, EachShortenerItemWritesItsFlagsAndTheFlagsShowTheItem) {
    struct Case {
        int item;
        Flags flags;
    };
    for (const Case& c : {Case{0, {false, false, false}}, Case{1, {true, false, false}},
                          Case{2, {true, false, true}}, Case{3, {true, true, false}}}) {
        SCOPED_TRACE(c.item);
        SettingsFixture f;
        f.plain.setInteger(QStringLiteral("shortener_5"), 7);
        // Start from the opposite flags, so that every flag is written.
        for (const char* key : {"shortener", "shortenerCustom", "shortenerTezlo"})
            ASSERT_TRUE(f.secure.setBool(QString::fromLatin1(key), true));
        {
            Pane pane(f.services());
            pane.saveUrlShortenerMatrix(c.item);
            EXPECT_EQ(pane.shortenerControlsEnabled(), c.item == 3);
        }
        EXPECT_EQ(flagsOf(f.secure), c.flags);
        EXPECT_EQ(f.plain.integerForKey(QStringLiteral("shortener_5")), 7)
            << "the current choice is not touched";
        Pane reopened(f.services());
        EXPECT_EQ(reopened.shortenerSelect(), c.item);
        EXPECT_EQ(reopened.shortenerControlsEnabled(), c.item == 3);
    }
    // The built-in service's flag alone, without shortening on, shows "Do not shorten URL".
    SettingsFixture f;
    ASSERT_TRUE(f.secure.setBool(QStringLiteral("shortenerTezlo"), true));
    EXPECT_EQ(Pane(f.services()).shortenerSelect(), 0);
    EXPECT_EQ(Pane::shortenerSelectItems().value(2), QStringLiteral("Use tezlo.link shortener"));
}

TEST(OlderUploadsPane, StoredValuesWithoutAnItemShowTheFirstAndStayStored) {
    struct Case {
        qint64 randomize, position, size;
        int shownRandomize, shownPosition, shownSize;
    };
    for (const Case& c : {Case{5, 9, 2, 0, 0, 0}, Case{6, -1, 1, 0, 0, 1}, Case{2, 8, 0, 2, 8, 0},
                          Case{4, 3, 1, 4, 3, 1}}) {
        SCOPED_TRACE(c.randomize);
        SettingsFixture f;
        ASSERT_TRUE(f.secure.setInteger(QStringLiteral("randomizeFilenames"), c.randomize));
        f.plain.setInteger(QStringLiteral("zonePosition"), c.position);
        f.plain.setInteger(QStringLiteral("zoneSize"), c.size);
        Pane pane(f.services());
        EXPECT_EQ(pane.randomizeSelect(), c.shownRandomize);
        EXPECT_EQ(pane.zonePositionSelect(), c.shownPosition);
        EXPECT_EQ(pane.zoneSizeSelect(), c.shownSize);
        EXPECT_EQ(pane.randomizeLengthEnabled(), c.shownRandomize == 1 || c.shownRandomize == 2);
        // Showing stores nothing.
        EXPECT_EQ(f.secure.integerForKey(QStringLiteral("randomizeFilenames")), c.randomize);
        EXPECT_EQ(f.plain.integerForKey(QStringLiteral("zonePosition")), c.position);
    }
}

TEST(OlderUploadsPane, TheRandomLengthShowsAnyValueButStoresOnlyOneToFortyTwo) {
    SettingsFixture f;
    ASSERT_TRUE(f.secure.setInteger(QStringLiteral("randomizeFilenamesLength"), 64));
    Pane pane(f.services());
    EXPECT_EQ(pane.randomPartLength(), QStringLiteral("(64)"));
    EXPECT_EQ(pane.randomizeFilenamesLength(), 10)
        << "the slider shows 10 for a length it cannot store";
    struct Step {
        int slider;
        qint64 stored;
    };
    for (const Step& s : {Step{50, 64}, Step{42, 42}, Step{1, 1}, Step{0, 1}, Step{43, 1}}) {
        SCOPED_TRACE(s.slider);
        pane.saveRandomPartSlider(s.slider);
        EXPECT_EQ(pane.randomPartLength(), QStringLiteral("(%1)").arg(s.slider));
        EXPECT_EQ(f.secure.integerForKey(QStringLiteral("randomizeFilenamesLength")), s.stored);
    }
    SettingsFixture empty;
    EXPECT_EQ(Pane(empty.services()).randomPartLength(), QStringLiteral("(0)"));
}

TEST(OlderUploadsPane, EveryControlStoresUnderItsKeyInItsStore) {
    SettingsFixture f;
    Pane pane(f.services());
    pane.saveMarkdown(true);
    pane.copyBeforeCompleteAction(true);
    pane.askForConnectionAction(true);
    pane.zoneAction(true);
    pane.hashAction(true);
    pane.saveRandomizeSelect(3);
    pane.saveMethod(1);
    for (const char* key : {"markdown", "copyBeforeComplete", "alwaysAskForConnection"})
        EXPECT_TRUE(f.secure.boolForKey(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(f.plain.boolForKey(QStringLiteral("zone")));
    EXPECT_TRUE(f.plain.boolForKey(QStringLiteral("appendFilehash")));
    EXPECT_EQ(f.secure.integerForKey(QStringLiteral("randomizeFilenames")), 3);
    EXPECT_EQ(f.secure.integerForKey(QStringLiteral("shortenerMethod")), 1);
    EXPECT_FALSE(pane.randomizeLengthEnabled());
    pane.saveRandomizeSelect(1);
    EXPECT_TRUE(pane.randomizeLengthEnabled());

    // Only a change of the zone's geometry rebuilds its window.
    EXPECT_EQ(f.zoneInvalidations, 0);
    pane.saveZonePosition(7);
    pane.saveZoneSize(1);
    EXPECT_EQ(f.zoneInvalidations, 2);
    EXPECT_EQ(f.plain.integerForKey(QStringLiteral("zonePosition")), 7);
    EXPECT_EQ(f.plain.integerForKey(QStringLiteral("zoneSize")), 1);
    pane.saveZonePosition(9);
    EXPECT_EQ(f.plain.integerForKey(QStringLiteral("zonePosition")), 7)
        << "the pane has no centre item";
}

TEST(OlderUploadsPane, TypingInTheEndpointStoresEveryKeystroke) {
    SettingsFixture f;
    Pane pane(f.services());
    QString typed;
    for (const QChar key : QStringLiteral("https://s.example/a")) {
        typed += key;
        pane.saveEndpoint(typed);
        ASSERT_EQ(f.secure.stringForKey(QStringLiteral("shortenerEndpoint")), typed);
    }
    pane.saveParameter(QStringLiteral("u"));
    EXPECT_EQ(f.secure.stringForKey(QStringLiteral("shortenerParameter")), QStringLiteral("u"));
    Pane reopened(f.services());
    EXPECT_EQ(reopened.shortenerEndpoint(), QStringLiteral("https://s.example/a"));
    EXPECT_EQ(reopened.shortenerParameter(), QStringLiteral("u"));
}

TEST(OlderUploadsPane, TheSheetsAndHelpLinks) {
    SettingsFixture f;
    Pane pane(f.services());
    QStringList asked;
    int ended = 0;
    QObject::connect(&pane, &Pane::sheetRequested, [&](const QString& sheet) { asked << sheet; });
    QObject::connect(&pane, &Pane::endSheetRequested, [&] { ++ended; });
    pane.openRandomPanel();
    EXPECT_EQ(pane.sheet(), Pane::kRandomizePanel);
    pane.closeRandomPanel();
    pane.openShortenerPanel();
    pane.closeShortenerPanel();
    EXPECT_EQ(asked, (QStringList{Pane::kRandomizePanel, Pane::kShortenerPanel}));
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(pane.sheet().isEmpty());
    pane.zoneHelpAction();
    pane.hashHelpAction();
    pane.userGuide();
    ASSERT_EQ(f.urls->opened.size(), 3);
    EXPECT_TRUE(f.urls->opened[0].path().endsWith(QStringLiteral("drop-zone.html")));
    EXPECT_TRUE(f.urls->opened[1].path().endsWith(QStringLiteral("integrity-hashes.html")));
    EXPECT_TRUE(f.urls->opened[2].path().endsWith(QStringLiteral("custom-url-shortener.html")));
}

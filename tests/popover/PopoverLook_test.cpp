#include "popover/PopoverLook.h"

#include <QPainterPath>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::popoverlook;

namespace {

TEST(PopoverLook, HexadecimalColoursScanLikeTheirTextSays) {
    struct Case {
        const char* text;
        QRgb rgb;
    };
    const Case cases[] = {
        {"2D2E30", 0xff2d2e30},   {"#2D2E30", 0xff2d2e30},   {"", 0xff000000},
        {"#", 0xff000000},        {"zz", 0xff000000},        {"#ff", 0xff0000ff},
        {"12345678", 0xff345678}, {"EAE9E9xyz", 0xffeae9e9}, {"##2D2E30", 0xff000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorFromHexadecimalValue(QString::fromLatin1(c.text)).rgba(), c.rgb) << c.text;
}

TEST(PopoverLook, ThePaletteHasItsLightAndDarkForms) {
    EXPECT_EQ(colour(Colour::popupButtonBackgroundColor, false).rgba(), 0xffeae9e9u);
    EXPECT_EQ(colour(Colour::popupButtonBackgroundColor, true).rgba(), 0xff2e2c2du);
    EXPECT_NEAR(colour(Colour::popupBackgroundColor, true).alphaF(), 0.9, 0.01);
    EXPECT_EQ(colour(Colour::popupBackgroundColor, true).rgb(), 0xff2d2e30u);
    EXPECT_NEAR(colour(Colour::popupActiveBackgroundColor, false).alphaF(), 0.5, 0.01);
    EXPECT_EQ(colour(Colour::popupButtonTintColor, false).rgba(), 0xff3a383au);
}

TEST(PopoverLook, ARoundedOutlineKeepsItsRadiusInsideTheRectangle) {
    QPainterPath path;
    appendRoundedRect(path, QRectF(0, 0, 40, 20), 50);
    // A radius of 50 for 40 × 20 becomes 10: the outline starts at (0, 10) and fills the box.
    EXPECT_EQ(path.elementAt(0).x, 0);
    EXPECT_EQ(path.elementAt(0).y, 10);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 40, 20));
    // Open: the last point is back at the start but no close element follows.
    const auto last = path.elementAt(path.elementCount() - 1);
    EXPECT_NEAR(last.x, 0, 1e-9);
    EXPECT_NEAR(last.y, 10, 1e-9);

    QPainterPath small;
    appendRoundedRect(small, QRectF(10, 10, 100, 60), 16);
    EXPECT_EQ(small.boundingRect(), QRectF(10, 10, 100, 60));
    EXPECT_FALSE(small.contains(QPointF(11, 11))) << "the corner is cut";
    EXPECT_TRUE(small.contains(QPointF(60, 40)));
}

TEST(PopoverLook, ThePopoverPointIsMeasuredFromTheScreensOrigin) {
    EXPECT_EQ(convertPointToScreenCoordinates({0, 0}, {300, 22}), QPointF(300, 22));
    EXPECT_EQ(convertPointToScreenCoordinates({1920, 0}, {2100, 22}), QPointF(180, 22));
    EXPECT_EQ(convertPointToScreenCoordinates({-1280, 100}, {-200, 130}), QPointF(1080, 30));
}

TEST(PopoverLook, EachConnectionTypeHasItsIcons) {
    struct Case {
        const char* type;
        const char* small;
        const char* big;
    };
    const Case cases[] = {
        {"", "small-scp", "small-scp"},
        {"scp", "small-scp", "small-scp"},
        {"sftp", "sftp-small", "sftp"},
        {"svcloud", "app-icon", "app-icon"},
        {"onedrive", "onedrive-logo-small", "onedrive-logo-medium"},
        {"api", "upload", "upload"},
        {"drive2", "drive", "drive"},
        {"local", "", ""},
        {"gopher", "", ""},
    };
    for (const Case& c : cases) {
        const Dict record{{QStringLiteral("uploadMethod"), QString::fromLatin1(c.type)}};
        EXPECT_EQ(smallImageNameForConnection(record), QString::fromLatin1(c.small)) << c.type;
        EXPECT_EQ(bigImageNameForConnection(record), QString::fromLatin1(c.big)) << c.type;
    }
    EXPECT_EQ(smallImageNameForConnection({}), QStringLiteral("small-scp"))
        << "no type at all is the older SSH";
}

} // namespace

// A window's icon from its _NET_WM_ICON value: the size nearest the menu's above it, else the
// largest, and nothing from a value that does not hold a whole icon.
#include "platform/X11Screen.h"

#include <QList>
#include <gtest/gtest.h>

using namespace sv;

namespace {

// One icon of `side` × `side` pixels, every pixel `argb`.
QList<quint32> icon(quint32 side, quint32 argb) {
    QList<quint32> cells{side, side};
    for (quint32 i = 0; i < side * side; ++i)
        cells << argb;
    return cells;
}

QByteArray value(const QList<quint32>& cells) {
    return QByteArray(reinterpret_cast<const char*>(cells.constData()),
                      cells.size() * qsizetype(sizeof(quint32)));
}

} // namespace

TEST(X11WindowIcon, TheSmallestAtLeastTheMenuSizeElseTheLargest) {
    struct Case {
        const char* name;
        QList<quint32> cells;
        int width;     // 0: no icon
        quint32 pixel; // of the chosen icon
    };
    const Case cases[] = {
        {"one icon", icon(8, 0xff0000ff), 8, 0xff0000ff},
        {"the smallest above 16",
         icon(48, 0xff00ff00) + icon(16, 0xffff0000) + icon(32, 0xff0000ff), 16, 0xffff0000},
        {"all smaller: the largest", icon(8, 0xff111111) + icon(12, 0xff222222), 12, 0xff222222},
        {"a cut-off second icon is ignored", icon(16, 0xff333333) + QList<quint32>{64, 64, 1, 2},
         16, 0xff333333},
        {"cut off", QList<quint32>{16, 16, 0xffffffff}, 0, 0},
        {"a zero size", QList<quint32>{0, 16}, 0, 0},
        {"absurdly large", QList<quint32>{100000, 100000, 0}, 0, 0},
        {"empty", {}, 0, 0},
    };
    for (const Case& c : cases) {
        const QImage image = x11::iconFromProperty(value(c.cells));
        if (c.width == 0) {
            EXPECT_TRUE(image.isNull()) << c.name;
            continue;
        }
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), QSize(c.width, c.width)) << c.name;
        EXPECT_EQ(image.pixel(0, 0), c.pixel) << c.name;
        EXPECT_EQ(image.pixel(c.width - 1, c.width - 1), c.pixel) << c.name;
    }
    // An odd byte count keeps the whole cells.
    EXPECT_EQ(x11::iconFromProperty(value(icon(2, 0xff445566)) + "x").size(), QSize(2, 2));
}

// Large type in the running application with links longer than its window, at 1x and 2x on a
// 1280 × 800 display: the window lies inside the screen, and the link's ink, in the X server's
// picture of the screen, keeps clear of the window's edges (nothing cut) and spans most of its
// width (the link set smaller or on more lines, not left out).
#include "CompositorDesktop.h"

#include <gtest/gtest.h>

using namespace sv::test;

namespace {

// The box around the light pixels inside `area`.
QRect inkBox(const QImage& picture, const QRect& area) {
    QRect box;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (grey(picture.pixel(x, y)) > 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(CompositorDesktop, ALongLinkInLargeTypeIsSetWholeInsideTheWindow) {
    const QStringList links{
        // Too long for 60 points in the window, short enough for a smaller size on one line.
        QStringLiteral("https://files.example/a-link-in-large-type"),
        // Too long for any size on one line: it wraps.
        QStringLiteral("https://files.example/shared/2026/12/17/a-very-long-link-to-a-picture-"
                       "that-was-shortened-and-is-still-long.png"),
    };
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        startApp(scale);
        const QImage before = settledScreen();
        for (const QString& link : links) {
            SCOPED_TRACE(link.toStdString());
            // The paint log of this window only.
            QFile::remove(paintLog());
            show({"large-type", link});
            const Shown type = painted(QStringLiteral("large-type"));
            ASSERT_NE(type.id, 0u);
            EXPECT_TRUE(before.rect().adjusted(8, 8, -8, -8).contains(type.frame))
                << "the window reaches the screen's edge";
            const QImage picture =
                screenWhere([&](const QImage& p) { return lightPixels(p, type.frame) > 0; });
            saveForTheLog(picture,
                          QStringLiteral("large-type-long-%1x-%2").arg(scale).arg(link.size()));
            const QRect ink = inkBox(picture, type.frame);
            ASSERT_FALSE(ink.isEmpty()) << "the link is not drawn";
            // Clear of every edge: text cut by the window would run into them.
            const int clear = 6 * scale;
            EXPECT_GE(ink.left() - type.frame.left(), clear);
            EXPECT_GE(type.frame.right() - ink.right(), clear);
            EXPECT_GE(ink.top() - type.frame.top(), clear);
            EXPECT_GE(type.frame.bottom() - ink.bottom(), clear);
            EXPECT_GT(ink.width(), type.frame.width() * 6 / 10) << "the link is set too small";
            EXPECT_GT(lightPixels(picture, type.frame), 800 * scale * scale);
            // A click closes it.
            const QPoint middle = type.frame.center();
            x("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y()),
                          "click", "1", "mousemove", "1279", "799"});
            ASSERT_TRUE(waitUntil(
                [&] {
                    return shareBlended(before, screen(), type.frame, QRect(), Qt::black, 0) > 0.95;
                },
                20000))
                << "large type stayed";
        }
    }
}

} // namespace

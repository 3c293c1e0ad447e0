#include "TestEnvironment.h"
#include "platform/ui/WindowTitleBar.h"

#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

using namespace sv;

TEST(WindowTitleBar, PlacesViewsAtTheTopAndKeepsRightHandOnesAnchoredRight) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return window.isVisible(); }));
    const int titleBar = heightOfTitleBar(&window);
    EXPECT_EQ(titleBar, std::max(0, window.frameGeometry().height() - window.geometry().height()));

    auto* left = new QWidget;
    left->resize(50, 30);
    auto* right = new QWidget;
    right->resize(60, 30);
    addViewToTitleBar(&window, left, 10);
    addViewToTitleBar(&window, right, 320);
    const int y = std::max(0, 4 - titleBar);
    EXPECT_EQ(left->parentWidget(), &window);
    EXPECT_EQ(left->geometry(), QRect(10, y, 50, 16));
    EXPECT_EQ(right->geometry(), QRect(320, y, 60, 16));

    window.resize(600, 300);
    ASSERT_TRUE(test::waitUntil([&] { return window.width() == 600; }));
    EXPECT_EQ(left->x(), 10);
    EXPECT_EQ(right->x(), 520) << "keeps its 20 pixels to the right edge";

    // Placed again on the left, it stops following the right edge.
    addViewToTitleBar(&window, right, 100);
    window.resize(500, 300);
    ASSERT_TRUE(test::waitUntil([&] { return window.width() == 500; }));
    EXPECT_EQ(right->x(), 100);
}

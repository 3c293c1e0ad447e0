// The backing scale and the sizes derived from it.
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/DisplayMetrics.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace sv;
using M = AnnotationCanvasMetrics;

TEST(AnnotationCanvasMetrics, ScaleHandleAndLineWidthsFollowTheDisplay) {
    struct Case {
        double reported, scale, handle, d2;
    };
    const Case cases[] = {
        {1, 1, 22, 4}, {2, 2, 44, 8},   {1.5, 1.5, 33, 6}, {0.5, 1, 22, 4}, // never below 1
        {0, 1, 22, 4}, {NAN, 1, 22, 4}, // an answer that is no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        const ScopedBackingScale pinned(c.reported);
        EXPECT_EQ(M::currentBackingScaleFactor(), c.scale);
        EXPECT_EQ(M::scaledHandleDiameter(), c.handle);
        EXPECT_EQ(M::pixelDiameterForRadius(2), std::make_pair(c.d2, c.scale));
        EXPECT_EQ(M::pixelDiameterValue(2), c.d2);
    }
}

TEST(AnnotationCanvasMetrics, WithoutAScreenTheScaleIsOneAndPinsNest) {
    // The unit tests run without a QGuiApplication: no window, no screen.
    EXPECT_EQ(M::currentBackingScaleFactor(), 1);
    EXPECT_EQ(ScreenDisplayMetrics().devicePixelRatio(), 1);
    {
        const ScopedBackingScale outer(2);
        {
            const ScopedBackingScale inner(3);
            EXPECT_EQ(M::currentBackingScaleFactor(), 3);
        }
        EXPECT_EQ(M::currentBackingScaleFactor(), 2);
    }
    EXPECT_EQ(M::currentBackingScaleFactor(), 1);
    M::setDisplayMetrics(std::make_shared<FixedDisplayMetrics>(2));
    EXPECT_EQ(M::currentBackingScaleFactor(), 2);
    M::setDisplayMetrics(nullptr);
    EXPECT_EQ(M::currentBackingScaleFactor(), 1);
    EXPECT_EQ(M::canvasConstant8, 8);
    EXPECT_EQ(M::canvasConstant20, 20);
}

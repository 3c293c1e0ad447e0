// The crop constraint and the corners of a rectangle.
#include "annotation/model/CropTypes.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(CropLock, CasesPayloadsAndRatios) {
    struct Case {
        CropLock lock;
        std::optional<double> ratio;
        bool size, aspect, locked;
    };
    const Case cases[] = {
        {CropLock::none(), std::nullopt, false, false, false},
        {CropLock::fixedSize(400, 300), 4.0 / 3.0, true, false, true},
        {CropLock::fixedSize(400, 0), std::nullopt, true, false, true},
        {CropLock::fixedAspect(1.5), 1.5, false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.lock.aspectRatio(), c.ratio);
        EXPECT_EQ(c.lock.isSize(), c.size);
        EXPECT_EQ(c.lock.isAspect(), c.aspect);
        EXPECT_EQ(c.lock.isLocked(), c.locked);
    }
    EXPECT_EQ(CropLock::fixedSize(4, 3), CropLock::fixedSize(4, 3));
    EXPECT_NE(CropLock::fixedSize(4, 3), CropLock::fixedSize(4, 2));
    EXPECT_NE(CropLock::fixedAspect(1), CropLock::fixedAspect(2));
    // The same numbers in another case are another lock.
    EXPECT_NE(CropLock::fixedAspect(0), CropLock::none());
    EXPECT_NE((CropLock{CropLock::Kind::aspect, 4, 3, 1}),
              (CropLock{CropLock::Kind::size, 4, 3, 1}));
    // Payloads of other cases do not take part.
    EXPECT_EQ((CropLock{CropLock::Kind::none, 1, 2, 3}), CropLock::none());
}

TEST(CanvasRectCorner, CornerAndOppositePoints) {
    const QRectF r(10, 20, 30, 40); // y grows downwards: top is 20, bottom 60
    EXPECT_EQ(cornerPoint(CanvasRectCorner::topLeading, r), QPointF(10, 20));
    EXPECT_EQ(cornerPoint(CanvasRectCorner::topTrailing, r), QPointF(40, 20));
    EXPECT_EQ(cornerPoint(CanvasRectCorner::bottomLeading, r), QPointF(10, 60));
    EXPECT_EQ(cornerPoint(CanvasRectCorner::bottomTrailing, r), QPointF(40, 60));
    EXPECT_EQ(oppositeCornerPoint(CanvasRectCorner::topLeading, r), QPointF(40, 60));
    EXPECT_EQ(oppositeCornerPoint(CanvasRectCorner::bottomLeading, r), QPointF(40, 20));
    // A rectangle with a negative size is read standardised.
    EXPECT_EQ(cornerPoint(CanvasRectCorner::topLeading, QRectF(40, 60, -30, -40)), QPointF(10, 20));
}

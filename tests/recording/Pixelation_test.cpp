// Block averages inside a rectangle: the grid starts at its corner, blocks cut by its edges or
// the picture's average what lies inside, and nothing outside changes.
#include "recording/Pixelation.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using namespace sv;

namespace {

// A single-channel plane whose pixel (x, y) holds x + 10 y (mod 256).
struct Plane {
    int width, height;
    std::vector<uchar> data;
    Plane(int w, int h)
        : width(w)
        , height(h)
        , data(size_t(w * h)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                data[size_t(y * w + x)] = uchar((x + 10 * y) % 256);
    }
    int at(int x, int y) const { return data[size_t(y * width + x)]; }
    int original(int x, int y) const { return (x + 10 * y) % 256; }
    void pixelate(const QRect& r, int block) {
        pixelatePlane(data.data(), width, width, height, 1, r, block);
    }
    // The rounded mean of the original values over a rectangle.
    int mean(const QRect& r) const {
        int sum = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                sum += original(x, y);
        const int n = r.width() * r.height();
        return (sum + n / 2) / n;
    }
};

} // namespace

TEST(Pixelation, BlocksAverageOnTheRectanglesGridAndLeaveTheRestAlone) {
    Plane p(20, 12);
    p.pixelate(QRect(3, 2, 10, 7), 4); // blocks 4×4, the last column 2 wide, the last row 3 high
    const struct {
        QRect block;
    } blocks[] = {{QRect(3, 2, 4, 4)},
                  {QRect(7, 2, 4, 4)},
                  {QRect(11, 2, 2, 4)},
                  {QRect(3, 6, 4, 3)},
                  {QRect(11, 6, 2, 3)}};
    for (const auto& b : blocks) {
        const int m = p.mean(b.block);
        for (int y = b.block.top(); y <= b.block.bottom(); ++y)
            for (int x = b.block.left(); x <= b.block.right(); ++x)
                ASSERT_EQ(p.at(x, y), m) << x << "," << y;
    }
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (!QRect(3, 2, 10, 7).contains(x, y)) {
                ASSERT_EQ(p.at(x, y), p.original(x, y)) << "outside at " << x << "," << y;
            }
        }
    }
}

TEST(Pixelation, ARectangleCutByThePictureKeepsItsGrid) {
    Plane p(10, 10);
    // Starts left of and above the picture: the first blocks that show are cut, not moved.
    p.pixelate(QRect(-3, -3, 20, 20), 5);
    EXPECT_EQ(p.at(0, 0), p.mean(QRect(0, 0, 2, 2)));
    EXPECT_EQ(p.at(2, 0), p.mean(QRect(2, 0, 5, 2)));
    EXPECT_EQ(p.at(9, 9), p.mean(QRect(7, 7, 3, 3)));
}

TEST(Pixelation, NothingHappensForEmptyOrOutsideRectanglesOrBlocksOfOne) {
    for (const auto& [rect, block] :
         {std::pair{QRect(50, 50, 10, 10), 4}, std::pair{QRect(2, 2, 0, 5), 4},
          std::pair{QRect(1, 1, 6, 6), 1}, std::pair{QRect(1, 1, 6, 6), 0}}) {
        Plane p(12, 12);
        const auto before = p.data;
        p.pixelate(rect, block);
        EXPECT_EQ(p.data, before) << rect.x() << "," << rect.y() << " block " << block;
    }
}

TEST(Pixelation, ChannelsAreAveragedApart) {
    // Two pixels of four channels: one block over both averages each channel.
    uchar pixels[8] = {0, 100, 200, 255, 10, 110, 210, 255};
    pixelatePlane(pixels, 8, 2, 1, 4, QRect(0, 0, 2, 1), 2);
    const uchar expected[8] = {5, 105, 205, 255, 5, 105, 205, 255};
    EXPECT_TRUE(std::equal(pixels, pixels + 8, expected));
}

TEST(Pixelation, ScreenRectanglesBecomeMoviePixelsAndTiersHaveTheirSizes) {
    // An area at 200,100 of 800×600 recorded into a movie of half its size.
    EXPECT_EQ(screenToMovie(QRect(300, 200, 400, 300), QRect(200, 100, 800, 600), 400, 300),
              QRect(50, 50, 200, 150));
    EXPECT_EQ(screenToMovie(QRect(0, 0, 10, 10), QRect(), 100, 100), QRect());
    EXPECT_EQ(pixelationBlockPoints(PixelationTier::Low), 10);
    EXPECT_EQ(pixelationBlockPoints(PixelationTier::Med), 20);
    EXPECT_EQ(pixelationBlockPoints(PixelationTier::High), 35);
}

// A picture fitted into an area: its size in its own proportions, and the
// smooth scaling that leaves no stripes.
#include "kit/controls/FittedPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace kit;

TEST(FittedPictureTest, TheSizeKeepsThePicturesProportions)
{
    struct SRow {
        SIZE image;
        SIZE area;
        SIZE fitted;
    };
    const SRow rows[] = {
        { { 100, 354 }, { 116, 307 }, { 87, 307 } }, // the wizard's side picture: the height limits
        { { 100, 354 }, { 200, 800 }, { 200, 708 } }, // larger: the width limits
        { { 100, 354 }, { 50, 50 }, { 14, 50 } },
        { { 480, 80 }, { 240, 100 }, { 240, 40 } },
        { { 100, 354 }, { 100, 354 }, { 100, 354 } },
        { { 1000, 1 }, { 10, 10 }, { 10, 1 } }, // never thinner than one pixel
        { { 0, 354 }, { 116, 307 }, { 0, 0 } },
        { { 100, 354 }, { 0, 307 }, { 0, 0 } },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(
            testing::Message() << row.image.cx << "x" << row.image.cy << " into " << row.area.cx << "x" << row.area.cy);
        const SIZE fitted = FitKeepingProportions(row.image, row.area);
        EXPECT_EQ(row.fitted.cx, fitted.cx);
        EXPECT_EQ(row.fitted.cy, fitted.cy);
    }
}

TEST(FittedPictureTest, SmoothScalingAveragesAndLeavesNoStripes)
{
    // Exactly halved: each target pixel is the mean of two.
    EXPECT_EQ((std::vector<uint32_t> { 0x00804020 }),
        ScalePixelsSmooth({ 0x00000000, 0x00FF8040 }, SIZE { 2, 1 }, SIZE { 1, 1 }));
    EXPECT_TRUE(ScalePixelsSmooth({ 1, 2, 3 }, SIZE { 2, 2 }, SIZE { 1, 1 }).empty());
    EXPECT_TRUE(ScalePixelsSmooth({ 1 }, SIZE { 1, 1 }, SIZE { 0, 1 }).empty());

    // One colour stays that colour, scaled down or up.
    for (SIZE to : { SIZE { 87, 307 }, SIZE { 130, 460 } }) {
        const std::vector<uint32_t> plain(100 * 354, 0x002A7FE0);
        const std::vector<uint32_t> scaled = ScalePixelsSmooth(plain, SIZE { 100, 354 }, to);
        ASSERT_EQ(static_cast<size_t>(to.cx * to.cy), scaled.size());
        for (uint32_t pixel : scaled)
            ASSERT_EQ(0x002A7FE0u, pixel);
    }

    // Thin white lines on black (the picture's waves): a row that drops out
    // of a plain resize leaves a stripe of one of them; averaging mixes each
    // row from the lines under it and keeps the whole as bright as before.
    const SIZE from { 4, 354 };
    std::vector<uint32_t> lines(static_cast<size_t>(from.cx * from.cy));
    for (int y = 0; y < from.cy; ++y) {
        for (int x = 0; x < from.cx; ++x)
            lines[static_cast<size_t>(y * from.cx + x)] = y % 2 == 0 ? 0x00FFFFFF : 0x00000000;
    }
    const SIZE to { 4, 307 };
    const std::vector<uint32_t> scaled = ScalePixelsSmooth(lines, from, to);
    ASSERT_EQ(static_cast<size_t>(to.cx * to.cy), scaled.size());
    double sum = 0;
    for (int y = 0; y < to.cy; ++y) {
        const uint32_t pixel = scaled[static_cast<size_t>(y * to.cx)];
        const int blue = static_cast<int>(pixel & 0xFF);
        EXPECT_GE(blue, 30) << "row " << y; // at least 0.15 of a white line
        EXPECT_LE(blue, 225) << "row " << y; // at least 0.15 of a black one
        EXPECT_EQ(pixel & 0xFF, (pixel >> 16) & 0xFF); // stays grey
        sum += blue;
    }
    EXPECT_NEAR(127.5, sum / to.cy, 1.0);
}

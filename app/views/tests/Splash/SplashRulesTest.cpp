// The splash window's fade, text compositing and click rule.
#include <gtest/gtest.h>

#include <vector>

#include "views/splash/SplashRules.h"

// Fading in rises by 25 from 25 to 250 and stops at 254. Fading out is 255 minus each of those
// steps, so it runs 230, 205, down to 5, and ends at 1.
TEST(SplashRulesTest, FadesShowElevenStepsAndMirrorEachOther)
{
    const std::vector<BYTE> in = SplashFadeSteps(true);
    const std::vector<BYTE> expectedIn = { 25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 254 };
    EXPECT_EQ(expectedIn, in);
    const std::vector<BYTE> out = SplashFadeSteps(false);
    // This is asserted rather than expected, so a size mismatch stops the test before the loop
    // reads past the end of out.
    ASSERT_EQ(in.size(), out.size());
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ(255 - in[i], out[i]) << i;
}

// A layer pixel that is not pure white counts as text. Its colour, scaled by the picture's alpha,
// replaces the picture's colour, and the alpha stays. For example, 255 at alpha 128 gives
// 255*128/255 = 128, and 254 at alpha 100 gives 99.6, which is kept as 99.
TEST(SplashRulesTest, TextShowsOnlyWhereThePictureIsOpaqueAndStaysPremultiplied)
{
    // Pixels of the picture (premultiplied BGRA) and of the text layer (BGR on white).
    const struct {
        const char* name;
        BYTE picture[4];
        BYTE text[3];
        BYTE expected[4];
    } rows[] = {
        { "white layer keeps the picture", { 10, 20, 30, 40 }, { 255, 255, 255 }, { 10, 20, 30, 40 } },
        { "transparent picture hides text", { 0, 0, 0, 0 }, { 0, 0, 255 }, { 0, 0, 0, 0 } },
        { "opaque picture takes the text", { 200, 200, 200, 255 }, { 0x88, 0x88, 0x88 }, { 0x88, 0x88, 0x88, 255 } },
        { "half alpha halves the text", { 50, 50, 50, 128 }, { 255, 0, 0 }, { 128, 0, 0, 128 } },
        { "near white is text too", { 9, 9, 9, 100 }, { 255, 255, 254 }, { 100, 100, 99, 100 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BYTE working[4] = { row.picture[0], row.picture[1], row.picture[2], row.picture[3] };
        const BYTE layer[4] = { row.text[0], row.text[1], row.text[2], 0 };
        ComposeSplashText(working, layer, 1);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(row.expected[channel], working[channel]) << channel;
        // A premultiplied colour never exceeds its alpha, and every row must still hold this after
        // compositing.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_LE(working[channel], working[3]) << channel;
    }
}

// The link spans x 100 to 300 and y 200 to 220. A left or right button-down inside keeps the
// window. A button-down outside, any non-client button-down, or any key-down closes it. Button-up,
// mouse move and key-up never close it.
TEST(SplashRulesTest, AKeyOrAClickOutsideTheLinkCloses)
{
    const RECT link = { 100, 200, 300, 220 };
    const struct {
        UINT message;
        POINT cursor;
        bool closes;
    } rows[] = {
        { WM_LBUTTONDOWN, { 150, 210 }, false },
        { WM_LBUTTONDOWN, { 50, 210 }, true },
        { WM_RBUTTONDOWN, { 150, 210 }, false },
        { WM_MBUTTONDOWN, { 150, 100 }, true },
        { WM_NCLBUTTONDOWN, { 0, 0 }, true },
        { WM_NCRBUTTONDOWN, { 0, 0 }, true },
        { WM_NCMBUTTONDOWN, { 0, 0 }, true },
        { WM_KEYDOWN, { 0, 0 }, true },
        { WM_SYSKEYDOWN, { 0, 0 }, true },
        // A key has nothing to do with where the mouse rests.
        { WM_KEYDOWN, { 150, 210 }, true },
        { WM_SYSKEYDOWN, { 150, 210 }, true },
        // The rectangle's own edges are outside.
        { WM_LBUTTONDOWN, { 100, 210 }, true },
        { WM_LBUTTONDOWN, { 150, 220 }, true },
        { WM_LBUTTONUP, { 50, 210 }, false },
        { WM_MOUSEMOVE, { 50, 210 }, false },
        { WM_KEYUP, { 50, 210 }, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << row.message << std::dec << " at " << row.cursor.x
                                        << "," << row.cursor.y);
        EXPECT_EQ(row.closes, SplashInputCloses(row.message, row.cursor, link));
    }
}

// Sizes designed at 96 DPI on screens of 96 and 144 DPI.
#include "kit/app/Dpi.h"

#include <gtest/gtest.h>

namespace {

TEST(DpiTest, DesignSizesScaleWithTheScreenResolution)
{
    struct Case {
        int px;
        int dpi;
        int expected;
    } cases[] = {
        { 22, 96, 22 },
        { 150, 96, 150 },
        { 0, 144, 0 },
        { 1, 144, 2 },
        { 2, 144, 3 },
        { 11, 144, 17 },
        { 22, 144, 33 },
        { 150, 144, 225 },
        { 15, 120, 19 },
        { -11, 144, -17 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << " px at " << c.dpi << " DPI");
        EXPECT_EQ(c.expected, kit::Dpi::ScaleFor(c.px, c.dpi));
    }
    // Scale is ScaleFor at the screen's own DPI.
    EXPECT_EQ(kit::Dpi::ScaleFor(150, kit::Dpi::ScreenDpi()), kit::Dpi::Scale(150));
}

TEST(DpiTest, TheMessageFontComesFromTheNonClientMetrics)
{
    LOGFONTW font = {};
    ASSERT_TRUE(kit::Dpi::MessageLogFont(font));
    EXPECT_NE(L'\0', font.lfFaceName[0]);
    // The third argument set to true must give an underlined font of height -11 in the message
    // font's face.
    kit::ScopedFont small = kit::Dpi::CreateMessageFont(-11, 6, true);
    ASSERT_TRUE(small);
    LOGFONTW made = {};
    // GetObjectW returns the number of bytes it wrote, here the whole LOGFONTW.
    ASSERT_EQ(static_cast<int>(sizeof(made)), ::GetObjectW(small.Get(), sizeof(made), &made));
    EXPECT_EQ(-11, made.lfHeight);
    EXPECT_TRUE(made.lfUnderline);
    EXPECT_STREQ(font.lfFaceName, made.lfFaceName);
    EXPECT_NE(nullptr, kit::Dpi::RegularFont());
}

} // namespace

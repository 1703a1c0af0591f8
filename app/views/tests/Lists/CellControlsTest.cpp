// The controls drawn in program-list cells: which strip each loads at which
// size, value clamping, the hovered star rating, drawing strips without alpha
// over a coloured background, and what their clicks ask of the frame.
#include "views/controls/CellBitmaps.h"
#include "views/controls/ReportButton.h"
#include "views/controls/SecurityLevelCtrl.h"
#include "views/controls/StarRatingCtrl.h"

#include "kit/controls/ReportRecord.h"
#include "res/resource.h"

#include "RecordingFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 24-bit strip of six rows, each rowHeight lines high plus one line above
// it: magenta everywhere except the first line of each row, which has the
// row's own colour, and one magenta pixel in it.
std::shared_ptr<const kit::BitmapImage> KeyedStrip(int width, int rowHeight, const std::vector<COLORREF>& rowColours)
{
    const int height = 6 * rowHeight + 1;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // DIB lines are padded to 4 bytes: width 12 gives 36 bytes, and width 50 gives 150, padded to
    // 152.
    const int stride = (width * 3 + 3) & ~3;
    auto* bytes = static_cast<unsigned char*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF colour = RGB(255, 0, 255);
            // x != 1 keeps one magenta pixel in each coloured line. The y / rowHeight < 6 test
            // keeps the index inside the six colours.
            if (y % rowHeight == 1 && x != 1 && y / rowHeight < 6)
                colour = rowColours[static_cast<size_t>(y / rowHeight)];
            unsigned char* pixel = bytes + y * stride + x * 3;
            // DIB pixels are stored blue, green, red.
            pixel[0] = GetBValue(colour);
            pixel[1] = GetGValue(colour);
            pixel[2] = GetRValue(colour);
        }
    }
    // The HBITMAP is handed to the image through Attach and is not deleted here.
    auto image = std::make_shared<kit::BitmapImage>();
    image->Attach(bitmap);
    return image;
}

// A 32-bit memory picture to draw into, read back pixel by pixel.
class CPicture {
public:
    // A 32-bit top-down picture, so pixel (x, y) is at (y * width + x) * 4 with no line padding.
    CPicture(int width, int height)
        : m_width(width)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        // The previous object is kept so it can be selected back before the bitmap is deleted. GDI
        // does not delete a bitmap still selected into a DC.
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~CPicture()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    COLORREF At(int x, int y) const
    {
        // Flushes GDI's batched drawing so the bits hold every finished drawing call before they
        // are read.
        GdiFlush();
        const unsigned char* pixel = m_bits + (y * m_width + x) * 4;
        return RGB(pixel[2], pixel[1], pixel[0]);
    }

private:
    int m_width;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    unsigned char* m_bits = nullptr;
};

} // namespace

TEST(CellControlsTest, BitmapChoiceBySizeOnScreen)
{
    struct SRow {
        int kind;
        int scaled;
        UINT expected;
    };
    // The largest strip not bigger than the scaled size is chosen: 19 gives 16, 20 gives 20, 31
    // gives 24 and 40 gives 32. Unknown kinds 5 and 0 give 0.
    const SRow buttons[] = {
        { BUTTON_INFO, 16, IDB_BUTTON_INFO_16 },
        { BUTTON_INFO, 19, IDB_BUTTON_INFO_16 },
        { BUTTON_INFO, 20, IDB_BUTTON_INFO_20 },
        { BUTTON_INFO, 23, IDB_BUTTON_INFO_20 },
        { BUTTON_INFO, 24, IDB_BUTTON_INFO_24 },
        { BUTTON_INFO, 31, IDB_BUTTON_INFO_24 },
        { BUTTON_INFO, 32, IDB_BUTTON_INFO_32 },
        { BUTTON_NEWS, 16, IDB_BUTTON_NEWS_16 },
        { BUTTON_NEWS, 21, IDB_BUTTON_NEWS_20 },
        { BUTTON_DOWNLOAD, 24, IDB_BUTTON_DOWNLOAD_24 },
        { BUTTON_PURCHASE, 40, IDB_BUTTON_PURCHASE_32 },
        { BUTTON_DIRECT_DOWNLOAD, 16, IDB_BUTTON_DIRECT_16 },
        { BUTTON_DIRECT_DOWNLOAD, 32, IDB_BUTTON_DIRECT_32 },
        { 5, 16, 0 },
        { 0, 16, 0 },
    };
    for (const SRow& row : buttons) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " size " << row.scaled);
        EXPECT_EQ(row.expected, ReportButtonBitmapId(row.kind, row.scaled));
    }
    // The level and star strips step at 10, 13, 15 and 20 the same way: 12 gives 10, and 25 gives
    // 20.
    const SRow strips[] = {
        { 0, 10, IDB_LEVEL_10 },
        { 0, 12, IDB_LEVEL_10 },
        { 0, 13, IDB_LEVEL_13 },
        { 0, 14, IDB_LEVEL_13 },
        { 0, 15, IDB_LEVEL_15 },
        { 0, 19, IDB_LEVEL_15 },
        { 0, 20, IDB_LEVEL_20 },
        { 1, 10, IDB_STARS_10 },
        { 1, 13, IDB_STARS_13 },
        { 1, 19, IDB_STARS_15 },
        { 1, 25, IDB_STARS_20 },
    };
    for (const SRow& row : strips) {
        SCOPED_TRACE(testing::Message() << (row.kind ? "stars " : "level ") << row.scaled);
        EXPECT_EQ(row.expected, row.kind ? StarRatingBitmapId(row.scaled) : SecurityLevelBitmapId(row.scaled));
    }
}

TEST(CellControlsTest, StripsLoadFromTheResourcesAndUnknownKindsDoNot)
{
    CReportButton info;
    EXPECT_TRUE(info.SetKind(BUTTON_INFO));
    EXPECT_GT(info.ImageSize().cx, 0);
    CReportButton unknown;
    // An unknown kind fails to load and leaves no image with zero size, rather than keeping a
    // default strip.
    EXPECT_FALSE(unknown.SetKind(5));
    EXPECT_FALSE(unknown.HasImage());
    EXPECT_EQ(0, unknown.ImageSize().cx);
    CStarRatingCtrl stars;
    EXPECT_TRUE(stars.LoadStrip());
    CSecurityLevelCtrl level;
    EXPECT_TRUE(level.LoadStrip());
    // A null strip is refused, and the control reports a zero image size.
    EXPECT_FALSE(level.UseStrip(nullptr));
    EXPECT_EQ(0, level.ImageSize().cy);
}

TEST(CellControlsTest, ValuesOutsideZeroToFiveShowAsFive)
{
    struct SRow {
        int value;
        int shown;
    };
    // Values outside 0 to 5 show as 5, not 0, so -1 shows as 5.
    for (const SRow& row :
        { SRow { -1, 5 }, SRow { 0, 0 }, SRow { 3, 3 }, SRow { 5, 5 }, SRow { 6, 5 }, SRow { 7, 5 } }) {
        SCOPED_TRACE(row.value);
        CSecurityLevelCtrl level;
        level.SetValue(row.value);
        EXPECT_EQ(row.shown, level.GetValue());
    }
    EXPECT_EQ(2, CStarRatingCtrl().GetValue()); // a new rating control starts at 2
}

TEST(CellControlsTest, HoveredRatingFollowsTheFifths)
{
    CStarRatingCtrl stars;
    // The strip is 50 pixels wide, so each fifth is 10 pixels. x 0 to 9 gives 1, 10 gives 2, 40 to
    // 49 gives 5, and x past the strip still gives 5.
    ASSERT_TRUE(stars.UseStrip(KeyedStrip(50, 4, std::vector<COLORREF>(6, RGB(0, 0, 0)))));
    struct SRow {
        int x;
        int rating;
    };
    for (const SRow& row : { SRow { 0, 1 }, SRow { 9, 1 }, SRow { 10, 2 }, SRow { 25, 3 }, SRow { 39, 4 },
             SRow { 40, 5 }, SRow { 49, 5 }, SRow { 70, 5 } }) {
        SCOPED_TRACE(row.x);
        EXPECT_EQ(row.rating, stars.HoverRatingAt(row.x));
    }
    // OnMouseMove returns true only when the hovered rating changes. 45 moves it to 5, and 48
    // leaves it at 5.
    EXPECT_TRUE(stars.OnMouseMove(45));
    EXPECT_FALSE(stars.OnMouseMove(48)); // still 5
    CStarRatingCtrl narrow;
    narrow.SetValue(4);
    ASSERT_TRUE(narrow.UseStrip(KeyedStrip(4, 4, std::vector<COLORREF>(6, RGB(0, 0, 0)))));
    // A strip narrower than five pixels has no fifths to hover, so the set rating, 4, is returned.
    EXPECT_EQ(4, narrow.HoverRatingAt(3)); // no fifths: the rating itself
}

TEST(CellControlsTest, StripWithoutAlphaIsDrawnOverTheBackgroundOneLineLower)
{
    const std::vector<COLORREF> rows
        = { RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0), RGB(50, 0, 0), RGB(60, 0, 0) };
    const COLORREF background = RGB(0, 128, 64);
    for (int value = 0; value <= 5; ++value) {
        SCOPED_TRACE(value);
        CSecurityLevelCtrl level;
        // The strip is 12 wide with rows 4 high, and the value picks the row drawn.
        ASSERT_TRUE(level.UseStrip(KeyedStrip(12, 4, rows)));
        level.SetValue(value);
        level.m_background = background;
        CPicture picture(20, 10);
        // The 12 by 4 rectangle at (2, 2) gets one strip row. Picture x 4 maps to strip x 2, and
        // picture x 3 maps to strip x 1, the magenta pixel.
        level.DrawImage(picture.Dc(), RECT { 2, 2, 14, 6 });
        // The row's coloured line comes first: the strip is read from one line lower.
        EXPECT_EQ(rows[static_cast<size_t>(value)], picture.At(4, 2));
        // Magenta is the key colour, replaced by the background, so it must not reach the picture
        // anywhere.
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 20; ++x)
                ASSERT_NE(RGB(255, 0, 255), picture.At(x, y)) << x << "," << y;
        }
        EXPECT_EQ(background, picture.At(3, 2)); // the magenta pixel of the line
        // The line below the coloured one is magenta in the strip, so the background shows there.
        EXPECT_EQ(background, picture.At(4, 3));
    }
}

TEST(CellControlsTest, ClicksAskTheFrame)
{
    CRecordingFrame frame;
    // The record the rating controls point to through m_pRow.
    kit::ReportRecord row;

    CReportButton news;
    news.m_sKey = L"app";
    news.m_nNewsId = 17;
    news.m_sLink = L"http://ignored.example/";
    // Pressing the button selects its program in the frame before the click is handled.
    news.OnButtonDown(&frame);
    // With a news id set, the click shows that news and ignores m_sLink.
    news.OnClick(&frame);
    CReportButton link;
    link.m_sLink = L"http://download.example/app";
    link.OnClick(&frame);
    link.OnClick(nullptr); // no frame: nothing

    CStarRatingCtrl average;
    average.m_bChangeable = false;
    average.m_pRow = &row;
    average.SetValue(3);
    ASSERT_TRUE(average.UseStrip(KeyedStrip(50, 4, std::vector<COLORREF>(6, RGB(0, 0, 0)))));
    // A rating that cannot be changed ignores the click, returns false and keeps its value.
    EXPECT_FALSE(average.OnClick(45, &frame));
    EXPECT_EQ(3, average.GetValue());

    CStarRatingCtrl yours;
    yours.m_sKey = L"app";
    yours.m_pRow = &row;
    ASSERT_TRUE(yours.UseStrip(KeyedStrip(50, 4, std::vector<COLORREF>(6, RGB(0, 0, 0)))));
    // In the recorded call, 2 is the old rating a new control starts with and 5 is the clicked
    // one.
    EXPECT_TRUE(yours.OnClick(45, &frame)); // the rightmost fifth
    EXPECT_EQ(5, yours.GetValue());

    const std::vector<std::wstring> expected
        = { L"SelectProgram app", L"ShowNews 17", L"OpenURL http://download.example/app", L"ChangeRating app 2 5 1" };
    EXPECT_EQ(expected, frame.Take());
}

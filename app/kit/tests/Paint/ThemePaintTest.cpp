/*
 * Tests of the ribbon painting functions paint into a Canvas, a 32-bit memory DC filled with one
 * colour, then sample single pixels or count pixels of one colour to check fills, frames, margins
 * and DPI scaling. ScopedFont supplies a bold, non-antialiased font, so text pixels are exactly
 * the text colour and can be counted. Most expected colours are fields of a RibbonScheme preset
 * rather than literals. The popup image test creates its icons with SolidIcon and destroys them at
 * its end.
 */
#include "TestImages.h"
#include "kit/controls/ThemePaint.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kit;

namespace {

// A 32-bit memory canvas filled with one colour.
class Canvas {
public:
    // The default fill RGB(1, 2, 3) lets tests check that pixels outside the painted area stay as
    // they were.
    Canvas(int width, int height, COLORREF fill = RGB(1, 2, 3))
        : m_width(width)
        , m_height(height)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // Negative height makes the DIB top-down, so y = 0 is the top row.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all { 0, 0, width, height };
        SetBkColor(m_dc, fill);
        // An opaque ExtTextOutW with no text fills the rectangle with the background colour.
        ExtTextOutW(m_dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    }
    ~Canvas()
    {
        // The old object is selected back before DeleteObject, since GDI does not delete a bitmap
        // still selected into a DC.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    COLORREF Pixel(int x, int y) const { return GetPixel(m_dc, x, y); }
    // Number of pixels of that colour inside the rectangle.
    int Count(const RECT& r, COLORREF colour) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += Pixel(x, y) == colour;
        return n;
    }

private:
    int m_width;
    int m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

class ScopedFont {
public:
    explicit ScopedFont(int height)
        : m_font(CreateFontW(
            -height, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"Tahoma"))
    {
    }
    ~ScopedFont() { DeleteObject(m_font); }
    HFONT Get() const { return m_font; }

private:
    HFONT m_font;
};

const COLORREF kWhite = RGB(255, 255, 255);

// At 96 DPI the bar ends in 1 shadow row under 2 line rows, at 144 DPI in 2 under 3; at 96 that is
// row 99 shadow, rows 98 and 97 line, and row 96 group area.
TEST(ThemePaintTest, RibbonBottomLinesScaleWithDpi)
{
    RibbonScheme scheme = RibbonScheme::White();
    struct Case {
        int dpi;
        int shadowRows;
        int lineRows;
    } cases[] = { { 96, 1, 2 }, { 144, 2, 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI");
        Canvas canvas(200, 100);
        RECT bar { 0, 0, 200, 100 };
        // 24 is the tab row height: rows 0 to 23 take tabRow and row 24 begins the group area;
        // true asks for the expanded ribbon.
        PaintRibbonBackground(canvas.Dc(), bar, 24, true, scheme, c.dpi);
        EXPECT_EQ(scheme.tabRow, canvas.Pixel(50, 0));
        EXPECT_EQ(scheme.tabRow, canvas.Pixel(50, 23));
        EXPECT_EQ(scheme.groupArea, canvas.Pixel(50, 24));
        int y = 99;
        for (int i = 0; i < c.shadowRows; ++i, --y)
            EXPECT_EQ(scheme.bottomShadow, canvas.Pixel(150, y)) << "row " << y;
        for (int i = 0; i < c.lineRows; ++i, --y)
            EXPECT_EQ(scheme.bottomLine, canvas.Pixel(150, y)) << "row " << y;
        EXPECT_EQ(scheme.groupArea, canvas.Pixel(150, y)) << "row " << y;
    }
}

TEST(ThemePaintTest, CollapsedRibbonIsFramedWithoutBottomLines)
{
    RibbonScheme scheme = RibbonScheme::DarkGray();
    Canvas canvas(200, 40);
    // With false the bar is collapsed: its left, top and bottom edges take COLOR_BTNSHADOW, while
    // the pixels just inside keep groupArea and tabRow, so no bottom lines are drawn.
    PaintRibbonBackground(canvas.Dc(), RECT { 0, 0, 200, 40 }, 24, false, scheme, 96);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(shadow, canvas.Pixel(0, 30));
    EXPECT_EQ(shadow, canvas.Pixel(100, 39));
    EXPECT_EQ(shadow, canvas.Pixel(100, 0));
    EXPECT_EQ(scheme.groupArea, canvas.Pixel(100, 38));
    EXPECT_EQ(scheme.tabRow, canvas.Pixel(100, 1));
}

TEST(ThemePaintTest, KeyTipIsGreyWithWhiteTextAndNoBorder)
{
    ScopedFont font(14);
    Canvas canvas(40, 30);
    RECT tip { 5, 5, 35, 25 };
    PaintKeyTip(canvas.Dc(), tip, L"H", font.Get());
    const COLORREF grey = RGB(82, 82, 82);
    // The corners are inclusive pixels of the exclusive rectangle {5, 5, 35, 25}, so the grey fill
    // must reach columns 5 and 34 and rows 5 and 24.
    for (POINT corner : { POINT { 5, 5 }, POINT { 34, 5 }, POINT { 5, 24 }, POINT { 34, 24 } })
        EXPECT_EQ(grey, canvas.Pixel(corner.x, corner.y));
    EXPECT_GT(canvas.Count(tip, kWhite), 10);
    EXPECT_EQ(RGB(1, 2, 3), canvas.Pixel(4, 4)); // nothing outside
    // Centred: as much white in the left half as in the right (within a column).
    int left = canvas.Count(RECT { 5, 5, 20, 25 }, kWhite);
    int right = canvas.Count(RECT { 20, 5, 35, 25 }, kWhite);
    EXPECT_LE(abs(left - right), 14);
}

TEST(ThemePaintTest, BackstageButtonColoursAndMargins)
{
    RibbonScheme scheme = RibbonScheme::DarkGray();
    ScopedFont font(14);
    struct Case {
        bool hot;
        bool selected;
        COLORREF fill;
    } cases[] = {
        { true, false, RGB(25, 71, 138) },
        { false, true, RGB(62, 109, 181) },
        { true, true, RGB(25, 71, 138) },
        { false, false, scheme.statusBar },
    };
    for (int dpi : { 96, 144 }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << dpi << " DPI, hot " << c.hot << ", selected " << c.selected);
            Canvas canvas(160, 40);
            RECT button { 0, 0, 160, 40 };
            const int indent = 30;
            PaintBackstageButton(canvas.Dc(), button, L"&Settings", font.Get(), c.hot, c.selected, indent, scheme, dpi);
            EXPECT_EQ(c.fill, canvas.Pixel(0, 0));
            EXPECT_EQ(c.fill, canvas.Pixel(159, 39));
            EXPECT_GT(canvas.Count(button, kWhite), 20);
            EXPECT_EQ(0, canvas.Count(RECT { 0, 0, indent, 40 }, kWhite)); // left indent
            // The empty margin above and below the text scales with DPI: 2 pixels at 96, 3 at 144.
            int margin = dpi == 96 ? 2 : 3;
            EXPECT_EQ(0, canvas.Count(RECT { 0, 0, 160, margin }, kWhite));
            EXPECT_EQ(0, canvas.Count(RECT { 0, 40 - margin, 160, 40 }, kWhite));
        }
    }
}

TEST(ThemePaintTest, BackstageBackgroundIsTheStatusBarColour)
{
    // Both presets must fill with their own statusBar colour.
    for (RibbonScheme scheme : { RibbonScheme::DarkGray(), RibbonScheme::White() }) {
        Canvas canvas(20, 20);
        PaintBackstageBackground(canvas.Dc(), RECT { 0, 0, 20, 20 }, scheme);
        EXPECT_EQ(scheme.statusBar, canvas.Pixel(10, 10));
    }
}

TEST(ThemePaintTest, PopupImagesKeepTheirSizeAndFollowTheItemState)
{
    PopupItemImages images { SolidIcon(16, RGB(200, 0, 0)), SolidIcon(16, RGB(0, 200, 0)),
        SolidIcon(16, RGB(0, 0, 200)) };
    struct Case {
        bool pressed;
        bool highlighted;
        COLORREF expected;
    } cases[] = {
        { false, false, RGB(200, 0, 0) },
        { false, true, RGB(0, 200, 0) },
        { true, false, RGB(0, 200, 0) },
        { true, true, RGB(0, 0, 200) },
    };
    const COLORREF background = RGB(1, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << ", highlighted " << c.highlighted);
        Canvas canvas(60, 60, background);
        // The item rectangle is the scaled one (here for 144 DPI); the image is not.
        RECT item { 10, 10, 34, 34 };
        // The 16-pixel icon starts at the item's corner plus the offset, (12, 13), and ends at
        // (27, 28); a count of exactly 256 = 16 * 16 proves it is not stretched to the 24-pixel
        // item.
        PaintPopupItemImage(canvas.Dc(), item, POINT { 2, 3 }, images, c.pressed, c.highlighted);
        EXPECT_EQ(c.expected, canvas.Pixel(12, 13));
        EXPECT_EQ(c.expected, canvas.Pixel(27, 28));
        EXPECT_EQ(background, canvas.Pixel(28, 28));
        EXPECT_EQ(background, canvas.Pixel(27, 29));
        EXPECT_EQ(256, canvas.Count(RECT { 0, 0, 60, 60 }, c.expected));
    }
    Canvas canvas(60, 60, background);
    // With the extra colour, (33, 33) lies in the item but outside the icon and takes that colour,
    // so the colour fills the rest of the item rectangle.
    PaintPopupItemImage(canvas.Dc(), RECT { 10, 10, 34, 34 }, POINT { 0, 0 }, images, false, false, RGB(9, 9, 9));
    EXPECT_EQ(RGB(9, 9, 9), canvas.Pixel(33, 33));
    // SolidIcon's icons are destroyed here because nothing else releases them.
    for (HICON icon : { images.normal, images.hot, images.pressed })
        DestroyIcon(icon);
}

} // namespace

/*
 * Tests for BitmapImage, ImageList and CommandImages build small DIB sections pixel by pixel, draw
 * them into a 32-bit memory target filled with a known colour, and read single pixels back.
 * MakeDib and SolidStrip make the source bitmaps, and Target owns the device context and its
 * bitmap for one test. Alpha bitmaps are expected to blend over the target, 24-bit ones to show a
 * given colour where they are magenta, and strips to split into equal square images reached by
 * index or command id. PremultiplyAlpha and GreyPixels are checked directly on BGRA byte arrays.
 */
#include "kit/controls/BitmapImage.h"
#include "kit/controls/CommandImages.h"
#include "kit/controls/ImageList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace kit;

namespace {

// A top-down DIB section from BGRA (32) or BGR (24) pixel values 0xAARRGGBB.
HBITMAP MakeDib(int width, int height, int bits, const std::vector<uint32_t>& pixels)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of pixels is the top scan line and
    // matches the y * stride indexing below.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    void* data = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &data, nullptr, 0);
    auto* bytes = static_cast<uint8_t*>(data);
    // DIB rows are padded to a multiple of 4 bytes: a 3-pixel 24-bit row is 9 bytes and rounds up
    // to 12, so stride, not width * 3, finds each row.
    int stride = (width * bits / 8 + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y * width + x)];
            uint8_t* d = bytes + y * stride + x * (bits / 8);
            // DIB bytes run blue, green, red, then alpha, so the low byte of 0xAARRGGBB is written
            // first.
            d[0] = p & 0xFF;
            d[1] = (p >> 8) & 0xFF;
            d[2] = (p >> 16) & 0xFF;
            // At 24 bits the top byte of the value is dropped, which is why the keyed tests can
            // write magenta as plain 0xFF00FF.
            if (bits == 32)
                d[3] = static_cast<uint8_t>(p >> 24);
        }
    }
    return bitmap;
}

// Owns a memory DC with a size-by-size 32-bit top-down DIB selected into it and filled with one
// colour; the destructor undoes this in reverse order.
struct Target {
    explicit Target(int size, COLORREF fill)
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info {};
        // Fields in order: header size, width, negative height for top-down, one plane, 32 bits,
        // uncompressed BI_RGB, and zero for the rest.
        info.bmiHeader = { sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        RECT all { 0, 0, size, size };
        SetBkColor(dc, fill);
        // ETO_OPAQUE with no text fills the rectangle with the background colour set just above,
        // with no brush needed.
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    }
    ~Target()
    {
        // The original object is selected back first, because GDI does not delete a bitmap that is
        // still selected into a DC.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF Pixel(int x, int y) const { return GetPixel(dc, x, y); }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// Each channel may differ by up to 2, so the rounding of alpha blending does not fail a test; half
// of 255 may come out as 127 or 128.
bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 2 && abs(GetGValue(a) - GetGValue(b)) <= 2
        && abs(GetBValue(a) - GetBValue(b)) <= 2;
}

const COLORREF kBackground = RGB(0, 0, 255);

TEST(BitmapImageTest, AlphaBitmapBlendsOverWhatIsThere)
{
    // Opaque red, fully transparent green, half-transparent white.
    BitmapImage image;
    ASSERT_TRUE(image.Attach(MakeDib(3, 1, 32, { 0xFFFF0000, 0x0000FF00, 0x80FFFFFF })));
    EXPECT_TRUE(image.HasAlpha());
    Target target(8, kBackground);
    image.Draw(target.dc, 2, 2, RGB(9, 9, 9)); // the background argument is for keyed bitmaps only
    EXPECT_EQ(RGB(255, 0, 0), target.Pixel(2, 2));
    EXPECT_EQ(kBackground, target.Pixel(3, 2));
    // White at alpha 0x80 over blue (0, 0, 255) brings red and green to about 128 while blue stays
    // 255.
    EXPECT_PRED2(Near, RGB(128, 128, 255), target.Pixel(4, 2));
    EXPECT_EQ(kBackground, target.Pixel(5, 2));
}

TEST(BitmapImageTest, KeyedBitmapShowsTheBackgroundForMagenta)
{
    BitmapImage image;
    // The magenta pixels lie on the diagonal, so (1,1) and (2,2) must show rowColour while the
    // green ones stay green; (3,3) lies outside the image drawn at (1,1).
    ASSERT_TRUE(image.Attach(MakeDib(2, 2, 24, { 0xFF00FF, 0x00FF00, 0x00FF00, 0xFF00FF })));
    EXPECT_FALSE(image.HasAlpha());
    Target target(8, RGB(0, 0, 0));
    const COLORREF rowColour = RGB(10, 120, 200);
    image.Draw(target.dc, 1, 1, rowColour);
    EXPECT_EQ(rowColour, target.Pixel(1, 1));
    EXPECT_EQ(RGB(0, 255, 0), target.Pixel(2, 1));
    EXPECT_EQ(RGB(0, 255, 0), target.Pixel(1, 2));
    EXPECT_EQ(rowColour, target.Pixel(2, 2));
    EXPECT_EQ(RGB(0, 0, 0), target.Pixel(3, 3));
}

TEST(BitmapImageTest, DrawsOnePartOfAStrip)
{
    // Three 1x1 images: red, green, blue.
    BitmapImage strip;
    ASSERT_TRUE(strip.Attach(MakeDib(3, 1, 32, { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF })));
    Target target(4, RGB(0, 0, 0));
    // The rectangle {1, 0, 2, 1} selects only the middle pixel of the strip, so green lands at
    // (0,0) and the next pixel stays black.
    strip.Draw(target.dc, 0, 0, RECT { 1, 0, 2, 1 }, 0);
    EXPECT_EQ(RGB(0, 255, 0), target.Pixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), target.Pixel(1, 0));
}

// Two BGRA pixels per case: colours scale by alpha / 255 (200 * 128 / 255 gives 100), a zero alpha
// clears its pixel when another pixel has alpha, and if no pixel has any alpha every alpha becomes
// 255 with colours kept.
TEST(BitmapImageTest, PremultipliesOnlyRealAlpha)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    } cases[] = {
        { "half alpha", { 200, 100, 50, 128, 10, 20, 30, 255 }, { 100, 50, 25, 128, 10, 20, 30, 255 } },
        { "zero alpha next to opaque", { 200, 100, 50, 0, 10, 20, 30, 255 }, { 0, 0, 0, 0, 10, 20, 30, 255 } },
        { "no alpha anywhere: opaque", { 200, 100, 50, 0, 10, 20, 30, 0 }, { 200, 100, 50, 255, 10, 20, 30, 255 } },
    };
    // Not const, because PremultiplyAlpha rewrites c.in in place before the comparison.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        PremultiplyAlpha(c.in.data(), 2);
        EXPECT_EQ(c.out, c.in);
    }
}

TEST(BitmapImageTest, MissingResourceLeavesItEmpty)
{
    BitmapImage image;
    // 31999 is expected not to name a bitmap resource in the test program, so Load fails and the
    // later Draw must leave the target untouched.
    EXPECT_FALSE(image.Load(GetModuleHandleW(nullptr), 31999));
    EXPECT_FALSE(image.IsValid());
    Target target(2, kBackground);
    image.Draw(target.dc, 0, 0, 0);
    EXPECT_EQ(kBackground, target.Pixel(0, 0));
}

TEST(ImageListTest, StripsBecomeImagesWithTheirTransparency)
{
    struct Case {
        const char* what;
        int bits;
        // Image 1's right pixel is transparent in both forms, alpha 0 in one and magenta in the
        // other, so it must show the background.
        std::vector<uint32_t> pixels; // two 2x1 images
        COLORREF image1Left;
        COLORREF image1Right;
    } cases[] = {
        { "32-bit with alpha", 32, { 0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0x00000000 }, RGB(0, 255, 0), kBackground },
        { "24-bit keyed", 24, { 0xFF0000, 0xFF0000, 0x00FF00, 0xFF00FF }, RGB(0, 255, 0), kBackground },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HBITMAP strip = MakeDib(4, 1, c.bits, c.pixels);
        ImageList list;
        ASSERT_TRUE(list.FromStrip(strip, 2));
        // The drawing below still works after the strip is deleted, so the list does not rely on
        // that bitmap staying alive.
        DeleteObject(strip);
        EXPECT_EQ(2, list.Count());
        Target target(4, kBackground);
        // Index 1 is the second image; drawn at (1,1), its two pixels land on (1,1) and (2,1).
        ImageList_Draw(list.Handle(), 1, target.dc, 1, 1, ILD_NORMAL);
        EXPECT_EQ(c.image1Left, target.Pixel(1, 1));
        EXPECT_EQ(c.image1Right, target.Pixel(2, 1));
    }
    ImageList list;
    EXPECT_FALSE(list.FromStrip(nullptr, 2));
    HBITMAP narrow = MakeDib(1, 1, 24, { 0 });
    // A 1-pixel strip is narrower than one 2-pixel image and is refused, just as the null bitmap
    // above is.
    EXPECT_FALSE(list.FromStrip(narrow, 2));
    DeleteObject(narrow);
}

// A strip of square images, each one colour (0xAARRGGBB).
HBITMAP SolidStrip(int size, const std::vector<uint32_t>& colours)
{
    // x / size picks the colour of each column: with size 2, x = 3 falls in square 1.
    const int width = size * static_cast<int>(colours.size());
    std::vector<uint32_t> pixels(static_cast<size_t>(width * size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y * width + x)] = colours[static_cast<size_t>(x / size)];
    }
    return MakeDib(width, size, 32, pixels);
}

// DPIs below 120 give step 0, 120 gives step 1, 144 and 168 give step 2, and 192 and above give
// step 3; the small sizes are 16, 20, 24 and 32, and each large size is twice the small.
TEST(CommandImagesTest, DpiStepsPickTheImagesOfTheirSize)
{
    const struct {
        int dpi;
        int step;
        int small;
        int large;
    } rows[] = { { 72, 0, 16, 32 }, { 96, 0, 16, 32 }, { 110, 0, 16, 32 }, { 120, 1, 20, 40 }, { 144, 2, 24, 48 },
        { 168, 2, 24, 48 }, { 192, 3, 32, 64 }, { 288, 3, 32, 64 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dpi);
        EXPECT_EQ(row.step, CommandImages::StepForDpi(row.dpi));
        EXPECT_EQ(row.small, CommandImages::SmallSizeFor(row.dpi));
        EXPECT_EQ(row.large, CommandImages::LargeSizeFor(row.dpi));
    }
}

TEST(CommandImagesTest, EachCommandDrawsItsOwnImageSmallLargeAndGreyed)
{
    // Three squares per strip, one for each of commands 32779 to 32781; the third is fully
    // transparent.
    HBITMAP small = SolidStrip(2, { 0xFFFF0000, 0xFF00FF00, 0x00000000 });
    HBITMAP large = SolidStrip(4, { 0xFFFF0000, 0xFF00FF00, 0x00000000 });
    CommandImages images;
    ASSERT_TRUE(images.Set(small, large, { 32779, 32780, 32781 }));
    DeleteObject(small);
    DeleteObject(large);
    EXPECT_EQ(2, images.SmallSize());
    EXPECT_EQ(4, images.LargeSize());
    EXPECT_EQ(1, images.IndexOf(32780));
    EXPECT_EQ(-1, images.IndexOf(1));
    EXPECT_EQ(3, ImageList_GetImageCount(images.Large()));

    Target target(8, kBackground);
    // The flag after the command id picks the large image: the 2-pixel green square from (1,1)
    // reaches (2,2) and leaves (3,3), while the 4-pixel red one from (4,4) reaches (7,7).
    EXPECT_TRUE(images.Draw(target.dc, 32780, false, 1, 1, true));
    EXPECT_EQ(RGB(0, 255, 0), target.Pixel(2, 2));
    EXPECT_EQ(kBackground, target.Pixel(3, 3));
    EXPECT_TRUE(images.Draw(target.dc, 32779, true, 4, 4, true));
    EXPECT_EQ(RGB(255, 0, 0), target.Pixel(7, 7));
    // An unknown command id draws nothing and returns false.
    EXPECT_FALSE(images.Draw(target.dc, 1, false, 0, 0, true));

    // Disabled: a grey of the same image, half transparent over the background.
    Target grey(4, RGB(255, 255, 255));
    // The last argument false draws the greyed image; over white its pixel must have equal
    // channels strictly between 128 and 255.
    EXPECT_TRUE(images.Draw(grey.dc, 32780, false, 0, 0, false));
    const COLORREF pixel = grey.Pixel(0, 0);
    EXPECT_EQ(GetRValue(pixel), GetGValue(pixel));
    EXPECT_EQ(GetGValue(pixel), GetBValue(pixel));
    EXPECT_LT(GetRValue(pixel), 255);
    EXPECT_GT(GetRValue(pixel), 128);
}

TEST(CommandImagesTest, StripsWithoutAnImagePerCommandAreRefused)
{
    HBITMAP small = SolidStrip(2, { 0xFFFF0000, 0xFF00FF00 });
    HBITMAP large = SolidStrip(4, { 0xFFFF0000 });
    CommandImages images;
    // The large strip holds one image for two commands, so Set fails and leaves the object empty;
    // an empty command list is refused too.
    EXPECT_FALSE(images.Set(small, large, { 1, 2 }));
    EXPECT_TRUE(images.IsEmpty());
    EXPECT_EQ(-1, images.IndexOf(1));
    EXPECT_FALSE(images.Set(small, small, {}));
    DeleteObject(small);
    DeleteObject(large);
}

TEST(CommandImagesTest, GreyingKeepsBrightnessOrderAndHalvesTheAlpha)
{
    // BGRA: black, white, pure red, transparent magenta.
    std::vector<uint8_t> pixels { 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 200, 255, 0, 255, 0 };
    // 4 counts pixels, not bytes; the buffer holds 16 bytes.
    GreyPixels(pixels.data(), 4);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixels[i * 4], pixels[i * 4 + 1]);
        EXPECT_EQ(pixels[i * 4 + 1], pixels[i * 4 + 2]);
    }
    EXPECT_LT(pixels[0], pixels[8]);
    EXPECT_LT(pixels[8], pixels[4]);
    EXPECT_GE(pixels[0], 64); // black does not stay black
    // Alpha is halved with integer division: 255 becomes 127, 200 becomes 100, and 0 stays 0.
    EXPECT_EQ(127, pixels[3]);
    EXPECT_EQ(100, pixels[11]);
    EXPECT_EQ(0, pixels[15]);
}

} // namespace

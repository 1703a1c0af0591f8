/*
 * Replaces a picture static's bitmap with a smoothly scaled copy that fits an area without
 * distortion. Attach reads the static's bitmap as 32-bit pixels, lets FitKeepingProportions pick
 * the target size and ScalePixelsSmooth resample it. It then keeps the result in m_fitted,
 * subclasses the static and resizes it, after which WindowProc paints m_fitted itself. Resampling
 * averages areas: Spans gives each target column or row the source cells it covers with their
 * weights, and pixels are scaled across, then down.
 */
#include "kit/controls/FittedPicture.h"

#include <algorithm>
#include <cstring>

namespace kit {
namespace {

    // Weights of the source cells [0, from) under each target cell [0, to),
    // both spanning the same length.
    struct SSpan {
        int first = 0;
        std::vector<double> weights;
    };

    std::vector<SSpan> Spans(int from, int to)
    {
        std::vector<SSpan> spans(static_cast<size_t>(to));
        // Each target cell spans scale source cells. For 4 to 2, scale is 2 and target 0 covers
        // sources 0 and 1 at 0.5 each; for 2 to 4, scale is 0.5 and target 1 covers half of source
        // 0 with weight 1.
        const double scale = static_cast<double>(from) / to;
        for (int t = 0; t < to; ++t) {
            const double start = t * scale;
            const double end = (t + 1) * scale;
            SSpan& span = spans[static_cast<size_t>(t)];
            span.first = static_cast<int>(start);
            // The tiny offset keeps an end lying exactly on a cell boundary from pulling in the
            // next cell with no coverage.
            const int last = std::min(from - 1, static_cast<int>(end - 1e-9));
            for (int s = span.first; s <= last; ++s) {
                const double covered = std::min<double>(end, s + 1) - std::max<double>(start, s);
                // Dividing by scale makes each target's weights sum to 1, so brightness is kept
                // whether shrinking or growing.
                span.weights.push_back(std::max(0.0, covered / scale));
            }
        }
        return spans;
    }

} // namespace

SIZE FitKeepingProportions(SIZE image, SIZE area)
{
    if (image.cx <= 0 || image.cy <= 0 || area.cx <= 0 || area.cy <= 0)
        return SIZE { 0, 0 };
    // The side that limits the scale keeps the area's length; the other is rounded.
    if (static_cast<long long>(area.cx) * image.cy <= static_cast<long long>(area.cy) * image.cx) {
        // The 64-bit cross product compares aspect ratios without division or overflow, and the
        // added image.cx rounds half up: a 400 x 300 image in 200 x 200 gives (120000 + 400) / 800
        // = 150, so 200 x 150.
        const LONG height
            = static_cast<LONG>((static_cast<long long>(image.cy) * area.cx * 2 + image.cx) / (image.cx * 2));
        // The clamp keeps the rounded side between 1 and the area's length, so a very thin image
        // never gets an empty side.
        return SIZE { area.cx, std::max<LONG>(1, std::min(height, area.cy)) };
    }
    const LONG width = static_cast<LONG>((static_cast<long long>(image.cx) * area.cy * 2 + image.cy) / (image.cy * 2));
    return SIZE { std::max<LONG>(1, std::min(width, area.cx)), area.cy };
}

std::vector<uint32_t> ScalePixelsSmooth(const std::vector<uint32_t>& source, SIZE from, SIZE to)
{
    // Returns an empty result for non-positive sizes or a pixel vector whose length does not match
    // from.
    if (from.cx <= 0 || from.cy <= 0 || to.cx <= 0 || to.cy <= 0
        || source.size() != static_cast<size_t>(from.cx) * static_cast<size_t>(from.cy))
        return {};
    const std::vector<SSpan> columns = Spans(from.cx, to.cx);
    const std::vector<SSpan> rows = Spans(from.cy, to.cy);
    // Across first (to.cx x from.cy, four channels), then down.
    std::vector<double> across(static_cast<size_t>(to.cx) * static_cast<size_t>(from.cy) * 4, 0.0);
    // Intermediate sums stay in doubles, so rounding happens once, when the final pixels are
    // packed.
    for (int y = 0; y < from.cy; ++y) {
        const uint32_t* line = source.data() + static_cast<size_t>(y) * static_cast<size_t>(from.cx);
        for (int x = 0; x < to.cx; ++x) {
            const SSpan& span = columns[static_cast<size_t>(x)];
            double* out = &across[(static_cast<size_t>(y) * static_cast<size_t>(to.cx) + static_cast<size_t>(x)) * 4];
            for (size_t i = 0; i < span.weights.size(); ++i) {
                const uint32_t pixel = line[static_cast<size_t>(span.first) + i];
                // Each of a pixel's four bytes is resampled as its own channel, alpha included.
                for (int channel = 0; channel < 4; ++channel)
                    out[channel] += span.weights[i] * ((pixel >> (channel * 8)) & 0xFF);
            }
        }
    }
    std::vector<uint32_t> target(static_cast<size_t>(to.cx) * static_cast<size_t>(to.cy), 0);
    for (int y = 0; y < to.cy; ++y) {
        const SSpan& span = rows[static_cast<size_t>(y)];
        for (int x = 0; x < to.cx; ++x) {
            double sum[4] = {};
            for (size_t i = 0; i < span.weights.size(); ++i) {
                const double* in = &across[((static_cast<size_t>(span.first) + i) * static_cast<size_t>(to.cx)
                                               + static_cast<size_t>(x))
                    * 4];
                for (int channel = 0; channel < 4; ++channel)
                    sum[channel] += span.weights[i] * in[channel];
            }
            uint32_t pixel = 0;
            for (int channel = 0; channel < 4; ++channel) {
                // Rounds to nearest and clamps to a byte before the channel is packed back.
                const int value = std::min(255, std::max(0, static_cast<int>(sum[channel] + 0.5)));
                pixel |= static_cast<uint32_t>(value) << (channel * 8);
            }
            target[static_cast<size_t>(y) * static_cast<size_t>(to.cx) + static_cast<size_t>(x)] = pixel;
        }
    }
    return target;
}

bool FittedPicture::Attach(HWND pictureStatic, const RECT& area)
{
    const HBITMAP original = reinterpret_cast<HBITMAP>(SendMessageW(pictureStatic, STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP shape {};
    // Fails when IsWindow() already holds, when the static has no bitmap, or when its shape cannot
    // be read.
    if (IsWindow() || original == nullptr || GetObjectW(original, sizeof(shape), &shape) != sizeof(shape))
        return false;
    const SIZE from { shape.bmWidth, shape.bmHeight };
    const SIZE to = FitKeepingProportions(from, SIZE { area.right - area.left, area.bottom - area.top });
    if (to.cx <= 0 || to.cy <= 0)
        return false;

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = from.cx;
    // These rows come out in the same order that ScalePixelsSmooth indexes them.
    info.bmiHeader.biHeight = -from.cy; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(from.cx) * static_cast<size_t>(from.cy));
    HDC screen = GetDC(nullptr);
    // The screen DC only serves the conversion; every row must come back, or Attach fails.
    const int read = GetDIBits(screen, original, 0, static_cast<UINT>(from.cy), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (read != from.cy)
        return false;
    const std::vector<uint32_t> scaled = ScalePixelsSmooth(pixels, from, to);
    info.bmiHeader.biWidth = to.cx;
    info.bmiHeader.biHeight = -to.cy;
    void* bits = nullptr;
    ScopedBitmap fitted(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Subclass is the last check, so any earlier failure leaves the static untouched.
    if (!fitted || bits == nullptr || scaled.empty() || !Subclass(pictureStatic))
        return false;
    std::memcpy(bits, scaled.data(), scaled.size() * sizeof(uint32_t));
    m_fitted = std::move(fitted);
    m_size = to;
    // The static moves to the area's top-left and takes exactly the fitted size, which the paint
    // below covers.
    SetWindowPos(pictureStatic, nullptr, area.left, area.top, to.cx, to.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(pictureStatic, nullptr, TRUE);
    return true;
}

LRESULT FittedPicture::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE; // the picture covers the whole control
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, m_fitted.Get());
        // Copies the fitted bitmap at its own size; nothing is scaled at paint time.
        BitBlt(dc, 0, 0, m_size.cx, m_size.cy, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit

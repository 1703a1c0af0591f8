/*
 * Scales sizes designed for 96 DPI to the screen and builds fonts from the system's message font.
 * ScreenDpi caches the resolution on its first call, and RegularFont keeps one shared font for the
 * rest of the process.
 */
#include "kit/app/Dpi.h"

#include <cstddef>

namespace kit {

int Dpi::ScreenDpi()
{
    // The lambda runs once, under C++ thread-safe static initialisation, so a later change of the
    // screen DPI is never seen.
    static const int dpi = [] {
        const HDC screen = ::GetDC(nullptr);
        const int value = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen)
            ::ReleaseDC(nullptr, screen);
        return value > 0 ? value : kDesignDpi;
    }();
    return dpi;
}

int Dpi::Scale(int px) { return ScaleFor(px, ScreenDpi()); }

// MulDiv rounds rather than truncates. At 120 DPI, 10 px gives 12.5, which becomes 13. At 144 DPI
// it gives exactly 15.
int Dpi::ScaleFor(int px, int dpi) { return ::MulDiv(px, dpi, kDesignDpi); }

bool Dpi::MessageLogFont(LOGFONTW& font)
{
    NONCLIENTMETRICSW metrics = {};
    // The size without iPaddedBorderWidth (500 bytes), which every Windows
    // version accepts.
    metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        return false;
    font = metrics.lfMessageFont;
    return true;
}

ScopedFont Dpi::CreateMessageFont(LONG height, BYTE quality, bool underline)
{
    LOGFONTW font = {};
    if (!MessageLogFont(font)) {
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    }
    if (height != 0)
        font.lfHeight = height;
    font.lfQuality = quality;
    font.lfUnderline = underline ? TRUE : FALSE;
    return ScopedFont(::CreateFontIndirectW(&font));
}

ScopedFont Dpi::CreateBoldFont(HFONT font)
{
    LOGFONTW logFont {};
    ::GetObjectW(font, sizeof(logFont), &logFont);
    logFont.lfWeight = FW_BOLD;
    return ScopedFont(::CreateFontIndirectW(&logFont));
}

HFONT Dpi::RegularFont()
{
    static ScopedFont font = CreateMessageFont();
    return font ? font.Get() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

} // namespace kit

#pragma once
// Sizes are designed for 96 DPI and scaled to the screen's vertical
// resolution (LOGPIXELSY). The program is DPI-aware for the system DPI only,
// so the screen's value is read once.
#include "kit/window/Gdi.h"

#include <windows.h>

namespace kit {

class Dpi {
public:
    static constexpr int kDesignDpi = 96;

    // The screen's LOGPIXELSY (96 when it cannot be read).
    static int ScreenDpi();
    // px at 96 DPI on this screen: MulDiv(px, LOGPIXELSY, 96).
    static int Scale(int px);
    // px at 96 DPI at a given resolution.
    static int ScaleFor(int px, int dpi);

    // The system's message font from the non-client metrics; false when they
    // cannot be read (font unchanged).
    static bool MessageLogFont(LOGFONTW& font);
    // A new message font; height 0 keeps the system's, a negative height is
    // a character height in pixels as given (the caller scales).
    static ScopedFont CreateMessageFont(LONG height = 0, BYTE quality = DEFAULT_QUALITY, bool underline = false);
    // A bold font of the face and size of font.
    static ScopedFont CreateBoldFont(HFONT font);
    // The kit's regular font (the message font at the system's height),
    // shared and owned by the kit; never null.
    static HFONT RegularFont();
};

} // namespace kit

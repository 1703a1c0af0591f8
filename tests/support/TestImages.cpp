/*
 * Makes a solid-colour icon from a screen-compatible colour bitmap, filled with ExtTextOutW and
 * ETO_OPAQUE, and an all-zero monochrome AND mask.
 */
#include "TestImages.h"

#include <vector>

HICON SolidIcon(int size, COLORREF colour)
{
    HDC screen = GetDC(nullptr);
    HBITMAP colourBitmap = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, colourBitmap);
    RECT all { 0, 0, size, size };
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Mask rows are padded to 16 bits: size 20 gives 4 bytes a row, 80 bytes in all.
    std::vector<BYTE> maskBits(static_cast<size_t>((size + 15) / 16 * 2 * size), 0); // all opaque
    HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
    ICONINFO info { TRUE, 0, 0, mask, colourBitmap };
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colourBitmap);
    return icon;
}

/*
 * Owns one GDI bitmap with its width, height and bit depth, and draws it in one of two ways chosen
 * by HasAlpha: 32-bit images go through GdiAlphaBlend with premultiplied alpha, and all others are
 * painted over a filled background with magenta keyed out. Load and Attach both settle the depth
 * and premultiply the alpha in Attach, so Draw never touches the pixels.
 */
#include "kit/controls/BitmapImage.h"

#include <utility>

namespace kit {

BitmapImage::~BitmapImage() { Reset(); }

BitmapImage::BitmapImage(BitmapImage&& other) noexcept
    : m_bitmap(std::exchange(other.m_bitmap, nullptr))
    , m_width(other.m_width)
    , m_height(other.m_height)
    , m_bitsPerPixel(other.m_bitsPerPixel)
{
}

BitmapImage& BitmapImage::operator=(BitmapImage&& other) noexcept
{
    if (this != &other) {
        // Frees this object's own bitmap before taking the other's handle, so a move assignment
        // does not leak it.
        Reset();
        m_bitmap = std::exchange(other.m_bitmap, nullptr);
        m_width = other.m_width;
        m_height = other.m_height;
        m_bitsPerPixel = other.m_bitsPerPixel;
    }
    return *this;
}

void BitmapImage::Reset()
{
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_width = m_height = m_bitsPerPixel = 0;
}

bool BitmapImage::Load(HMODULE module, UINT id)
{
    // A DIB section keeps the file's bits, alpha included (a device-dependent
    // copy would drop it).
    HANDLE image = LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    return Attach(static_cast<HBITMAP>(image));
}

bool BitmapImage::Attach(HBITMAP bitmap)
{
    // The previous image goes first, even when the new handle turns out to be unusable.
    Reset();
    if (!bitmap)
        return false;
    DIBSECTION dib {};
    int size = GetObjectW(bitmap, sizeof(dib), &dib);
    // The handle passed in is deleted on failure: Attach owns it from the moment it is called.
    if (size == 0) {
        DeleteObject(bitmap);
        return false;
    }
    m_bitmap = bitmap;
    m_width = dib.dsBm.bmWidth;
    // Bottom-up DIBs have a positive height and top-down ones a negative height; only the
    // magnitude is kept.
    m_height = dib.dsBm.bmHeight < 0 ? -dib.dsBm.bmHeight : dib.dsBm.bmHeight;
    m_bitsPerPixel = dib.dsBm.bmBitsPixel;
    if (m_bitsPerPixel == 32) {
        // GetObjectW fills the whole DIBSECTION only for a DIB section; a device-dependent bitmap
        // returns the smaller BITMAP size and no pointer to its bits.
        if (size == sizeof(DIBSECTION) && dib.dsBm.bmBits) {
            PremultiplyAlpha(static_cast<unsigned char*>(dib.dsBm.bmBits), static_cast<size_t>(m_width) * m_height);
        } else {
            // A device-dependent 32-bit bitmap has no alpha we can trust:
            // draw it as a keyed bitmap.
            m_bitsPerPixel = 24;
        }
    }
    return true;
}

void BitmapImage::Draw(HDC dc, int x, int y, COLORREF background) const
{
    RECT all { 0, 0, m_width, m_height };
    Draw(dc, x, y, all, background);
}

void BitmapImage::Draw(HDC dc, int x, int y, const RECT& source, COLORREF background) const
{
    if (!m_bitmap)
        return;
    int cx = source.right - source.left;
    int cy = source.bottom - source.top;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    HGDIOBJ old = SelectObject(memory, m_bitmap);
    if (HasAlpha()) {
        BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
        GdiAlphaBlend(dc, x, y, cx, cy, memory, source.left, source.top, cx, cy, blend);
    } else {
        RECT target { x, y, x + cx, y + cy };
        COLORREF oldBk = SetBkColor(dc, background);
        // With ETO_OPAQUE and no text, this call only fills target with the background colour.
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &target, nullptr, 0, nullptr);
        SetBkColor(dc, oldBk);
        GdiTransparentBlt(dc, x, y, cx, cy, memory, source.left, source.top, cx, cy, kTransparent);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
}

void PremultiplyAlpha(unsigned char* bgra, size_t pixelCount)
{
    // Stops at the first non-zero alpha; when there is none, every pixel is made fully opaque
    // rather than invisible.
    bool anyAlpha = false;
    for (size_t i = 0; i < pixelCount && !anyAlpha; ++i)
        anyAlpha = bgra[i * 4 + 3] != 0;
    for (size_t i = 0; i < pixelCount; ++i) {
        unsigned char* p = bgra + i * 4;
        if (!anyAlpha) {
            p[3] = 255;
            continue;
        }
        unsigned alpha = p[3];
        // Rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<unsigned char>((p[c] * alpha + 127) / 255);
    }
}

} // namespace kit

#pragma once
// A bitmap drawn with transparency: a 32-bit bitmap is kept with its alpha
// premultiplied and drawn with AlphaBlend; a bitmap of fewer bits per pixel
// is drawn over a background colour with magenta (0xFF00FF) left out.
#include <windows.h>

namespace kit {

class BitmapImage {
public:
    static constexpr COLORREF kTransparent = RGB(255, 0, 255);

    BitmapImage() = default;
    ~BitmapImage();
    BitmapImage(const BitmapImage&) = delete;
    BitmapImage& operator=(const BitmapImage&) = delete;
    BitmapImage(BitmapImage&& other) noexcept;
    BitmapImage& operator=(BitmapImage&& other) noexcept;

    // A bitmap resource of the module; false (image empty) when it is missing.
    bool Load(HMODULE module, UINT id);
    // Takes ownership of a bitmap (a DIB section or a device-dependent bitmap);
    // 32-bit ones have their alpha premultiplied here. False for none.
    bool Attach(HBITMAP bitmap);
    void Reset();

    bool IsValid() const { return m_bitmap != nullptr; }
    HBITMAP Handle() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bitsPerPixel; }
    bool HasAlpha() const { return m_bitsPerPixel == 32; }

    // Draws the part `source` (in image pixels) at (x, y) at its own size. A
    // bitmap without alpha fills the part with `background` first, so the
    // magenta pixels show the background.
    void Draw(HDC dc, int x, int y, const RECT& source, COLORREF background) const;
    void Draw(HDC dc, int x, int y, COLORREF background) const;

private:
    HBITMAP m_bitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
};

// Multiplies each pixel's colour by its alpha, as AlphaBlend with
// AC_SRC_ALPHA needs. A 32-bit image whose alpha is 0 everywhere carries no
// alpha at all and becomes opaque instead.
void PremultiplyAlpha(unsigned char* bgra, size_t pixelCount);

} // namespace kit

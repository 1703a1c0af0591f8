/*
 * Copies parts of the screen through GDI. Screenshot blits the desktop, or its overlap with a
 * window, into a 24-bit top-down DIB section, reorders each row to packed RGB and hands it to
 * WritePngFile. ScreenPixels blits a rectangle into a 32-bit DIB and returns its values unchanged.
 * CScreenDc and CCaptureBitmap release their DCs and bitmap in reverse order of making them, so an
 * early return leaves none behind.
 */
#include "Screenshot.h"

#include "PngWriter.h"
#include "TestFixtures.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace e2e {

namespace {

    class CScreenDc {
    public:
        CScreenDc()
            : m_dc(GetDC(nullptr))
        {
        }
        ~CScreenDc()
        {
            if (m_dc != nullptr)
                ReleaseDC(nullptr, m_dc);
        }
        CScreenDc(const CScreenDc&) = delete;
        CScreenDc& operator=(const CScreenDc&) = delete;
        HDC Get() const { return m_dc; }

    private:
        HDC m_dc;
    };

    // A 24-bit top-down DIB selected into a memory DC.
    class CCaptureBitmap {
    public:
        CCaptureBitmap(HDC screen, int width, int height)
            : m_dc(CreateCompatibleDC(screen))
        {
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = width;
            // A negative height makes the DIB top-down, so row 0 of the bits is the top of the
            // area.
            info.bmiHeader.biHeight = -height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 24;
            info.bmiHeader.biCompression = BI_RGB;
            if (m_dc != nullptr)
                m_bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
            if (m_bitmap != nullptr)
                m_old = SelectObject(m_dc, m_bitmap);
        }
        ~CCaptureBitmap()
        {
            if (m_old != nullptr)
                SelectObject(m_dc, m_old);
            if (m_bitmap != nullptr)
                DeleteObject(m_bitmap);
            if (m_dc != nullptr)
                DeleteDC(m_dc);
        }
        CCaptureBitmap(const CCaptureBitmap&) = delete;
        CCaptureBitmap& operator=(const CCaptureBitmap&) = delete;

        bool IsReady() const { return m_bits != nullptr && m_old != nullptr; }
        HDC Dc() const { return m_dc; }
        const uint8_t* Bits() const { return static_cast<const uint8_t*>(m_bits); }

    private:
        HDC m_dc;
        HBITMAP m_bitmap = nullptr;
        HGDIOBJ m_old = nullptr;
        void* m_bits = nullptr;
    };

} // namespace

bool Screenshot(HWND window, const std::wstring& pngPath)
{
    RECT area = {};
    if (!GetWindowRect(GetDesktopWindow(), &area))
        return false;
    if (window != nullptr) {
        RECT windowRect = {};
        // A window partly off the desktop is clipped to it; one wholly outside gives an empty
        // intersection and no screenshot.
        if (!GetWindowRect(window, &windowRect) || !IntersectRect(&area, &area, &windowRect))
            return false;
    }
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    CScreenDc screen;
    if (screen.Get() == nullptr || width <= 0 || height <= 0)
        return false;
    CCaptureBitmap capture(screen.Get(), width, height);
    if (!capture.IsReady()
        || !BitBlt(capture.Dc(), 0, 0, width, height, screen.Get(), area.left, area.top, SRCCOPY | CAPTUREBLT))
        return false;
    // GDI must finish drawing before the bits are read directly.
    GdiFlush();

    // DIB rows are BGR, padded to four bytes.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    // Each DIB row is rounded up to a multiple of four bytes; width 5 needs 15 bytes and gets a
    // stride of 16, while the RGB rows stay packed at 15.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3 * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = capture.Bits() + stride * static_cast<size_t>(y);
        uint8_t* target = rgb.data() + static_cast<size_t>(width) * 3 * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            // Blue and red swap places, since the DIB holds B, G, R and the PNG wants R, G, B.
            target[x * 3] = source[x * 3 + 2];
            target[x * 3 + 1] = source[x * 3 + 1];
            target[x * 3 + 2] = source[x * 3];
        }
    }
    return WritePngFile(pngPath, width, height, rgb);
}

std::wstring ArtefactFolder()
{
    const std::wstring folder = TestProgramFolder() + L"\\e2e-artefacts";
    // When the folder already exists the call fails and its result is not checked, so the path is
    // returned either way.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::vector<DWORD> ScreenPixels(const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    BITMAPINFO info {};
    // At 32 bits per pixel every row is already a multiple of four bytes, so the bits copy
    // straight into the vector with no stride.
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // When the DIB cannot be made, the vector stays all zeros, still width times height long.
    if (copy != nullptr) {
        HGDIOBJ old = SelectObject(memory, copy);
        BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        GdiFlush();
        std::copy_n(static_cast<const DWORD*>(bits), pixels.size(), pixels.begin());
        SelectObject(memory, old);
        DeleteObject(copy);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

} // namespace e2e

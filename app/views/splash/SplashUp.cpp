/*
 * Drives a layered pop-up that shows a 32-bit picture with text drawn onto it, through an
 * UpdateLayeredWindow pointer looked up at construction or given by the caller. Each setter stores
 * its value and calls UpdateLayered. UpdateLayered copies the background into m_working, merges a
 * text layer over it when there is text, and pushes the result with the current m_alpha. SetAlpha
 * only pushes again. Show places and shows the window, fades it in, starts the close timer and
 * blocks in RunLoop until RequestClose posts WM_QUIT; m_closeLock guards m_bLoopRunning between
 * them.
 */
#include "views/splash/SplashUp.h"

#include "foundation/Log.h"
#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "views/splash/SplashRules.h"

#include <cstring>

const wchar_t CSplashUp::kClassName[] = L"SplashUpClass";

namespace {

// Null when USER32 is not loaded or lacks the export; Create then returns FALSE.
CSplashUp::UpdateLayeredWindowFunction LookUpUpdateLayeredWindow()
{
    HMODULE user32 = GetModuleHandleW(L"USER32.DLL");
    if (user32 == nullptr)
        return nullptr;
    return reinterpret_cast<CSplashUp::UpdateLayeredWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(user32, "UpdateLayeredWindow")));
}

// A 32-bit DIB section laid out as header says (same size and row order), so
// that its pixels match another made from the same header one to one.
HBITMAP CreateDibLike(const BITMAPINFOHEADER& header, BYTE** bits)
{
    BITMAPINFO info = {};
    info.bmiHeader = header;
    // Starting from the source header keeps its width and signed height, so the row order matches;
    // bit depth, compression and image size are then forced to 32-bit uncompressed with the size
    // left to GDI.
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = 0;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = static_cast<BYTE*>(pixels);
    return bitmap;
}

bool DibOf(HBITMAP bitmap, DIBSECTION& dib)
{
    // Rejects anything that is not a 32-bit DIB section with reachable bits, since UpdateLayered
    // copies width x height x 4 bytes straight from bmBits.
    return bitmap != nullptr && GetObjectW(bitmap, sizeof(dib), &dib) == sizeof(dib) && dib.dsBm.bmBits != nullptr
        && dib.dsBm.bmBitsPixel == 32;
}

} // namespace

CSplashUp::CSplashUp()
    : m_updateLayeredWindow(LookUpUpdateLayeredWindow())
{
}

CSplashUp::CSplashUp(UpdateLayeredWindowFunction updateLayeredWindow)
    : m_updateLayeredWindow(updateLayeredWindow)
{
}

CSplashUp::~CSplashUp() = default;

BOOL CSplashUp::Create(HWND parent, DWORD flags, BOOL topmost)
{
    // Without the function no picture could ever be pushed, so no window is made.
    if (m_updateLayeredWindow == nullptr)
        return FALSE;
    if (!RegisterWindowClass(kClassName, CS_BYTEALIGNWINDOW, GetSysColorBrush(COLOR_WINDOW), nullptr, nullptr,
            LoadCursorW(nullptr, IDC_ARROW)))
        return FALSE;
    m_parent = parent;
    m_flags = flags;
    DWORD exStyle = WS_EX_LAYERED;
    // Topmost also adds the tool-window style, which keeps the splash off the taskbar.
    if (topmost)
        exStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // Made with zero size at 0,0; SetBitmap gives the size and Show the position.
    return kit::Wnd::Create(kClassName, L"", WS_POPUP, exStyle, 0, 0, 0, 0, parent, 0) ? TRUE : FALSE;
}

void CSplashUp::SetBitmap(UINT id, BOOL redraw)
{
    // Both pictures are dropped first, so a failed load leaves no stale picture and a size of 0 x
    // 0.
    m_background.Reset();
    m_working.Reset();
    m_size = { 0, 0 };
    kit::ScopedBitmap loaded = kit::ResourceChain::Bitmap(id);
    // A bitmap without alpha is dropped like a missing one, since the window blends per pixel with
    // AC_SRC_ALPHA.
    if (loaded && m_background.Attach(loaded.Release()) && m_background.HasAlpha())
        m_size = { m_background.Width(), m_background.Height() };
    else
        m_background.Reset();
    // Before Create there is no window; Show applies m_size later through its own SetWindowPos.
    if (IsWindow())
        SetWindowPos(Hwnd(), nullptr, 0, 0, m_size.cx, m_size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // m_working was reset above, so when the window exists the picture is rebuilt whatever redraw
    // says.
    UpdateLayered(redraw);
}

void CSplashUp::CopyFont(HFONT font, kit::ScopedFont& own)
{
    LOGFONTW description = {};
    // A new font is made from the description, so the caller keeps ownership of its own font. A
    // null or unreadable font clears ours, and drawing then falls back to DEFAULT_GUI_FONT.
    if (font != nullptr && GetObjectW(font, sizeof(description), &description) == sizeof(description))
        own.Reset(CreateFontIndirectW(&description));
    else
        own.Reset();
}

void CSplashUp::SetTextFont(HFONT font, BOOL redraw)
{
    CopyFont(font, m_textFont);
    // With redraw FALSE the current picture is only pushed again; the new font appears at the next
    // rebuild.
    UpdateLayered(redraw);
}

void CSplashUp::SetLinkFont(HFONT font, BOOL redraw)
{
    CopyFont(font, m_linkFont);
    UpdateLayered(redraw);
}

void CSplashUp::SetMainText(const std::wstring& text)
{
    // Every text and link setter rebuilds at once. Before Create or without a picture,
    // UpdateLayered returns early, so the value only waits for a later call.
    m_text = text;
    UpdateLayered(TRUE);
}

void CSplashUp::SetTextRect(const RECT& rect)
{
    m_textRect = rect;
    UpdateLayered(TRUE);
}

void CSplashUp::SetTextColour(COLORREF colour)
{
    m_textColour = colour;
    UpdateLayered(TRUE);
}

void CSplashUp::SetTextFormat(UINT format)
{
    m_textFormat = format;
    UpdateLayered(TRUE);
}

void CSplashUp::SetLinkText(const std::wstring& text)
{
    m_linkText = text;
    UpdateLayered(TRUE);
}

void CSplashUp::SetLinkRect(const RECT& rect)
{
    m_linkRect = rect;
    UpdateLayered(TRUE);
}

void CSplashUp::SetLinkColour(COLORREF colour)
{
    m_linkColour = colour;
    UpdateLayered(TRUE);
}

void CSplashUp::SetLinkFormat(UINT format)
{
    m_linkFormat = format;
    UpdateLayered(TRUE);
}

void CSplashUp::UpdateLayered(BOOL rebuild)
{
    // Nothing can be shown without a picture or a window; the stored settings wait for the next
    // call.
    if (!m_background.IsValid() || !IsWindow())
        return;
    DIBSECTION background = {};
    if (!DibOf(m_background.Handle(), background))
        return;
    // Four bytes per pixel with no row padding at 32 bits: a 400 x 300 picture gives 120000
    // pixels, which is 480000 bytes copied and merged.
    const size_t pixelCount = static_cast<size_t>(m_size.cx) * static_cast<size_t>(m_size.cy);

    // With rebuild FALSE, as from SetAlpha during a fade, the composed picture is reused, so each
    // fade step only blends again.
    if (rebuild || !m_working) {
        BYTE* working = nullptr;
        // Same header as the background, so both buffers have the same layout and the copy and the
        // per-pixel merge line up.
        m_working.Reset(CreateDibLike(background.dsBmih, &working));
        if (!m_working)
            return;
        std::memcpy(working, background.dsBm.bmBits, pixelCount * 4);
        if (!m_text.empty()) {
            BYTE* layer = nullptr;
            kit::ScopedBitmap textLayer(CreateDibLike(background.dsBmih, &layer));
            HDC dc = CreateCompatibleDC(nullptr);
            if (textLayer && dc != nullptr) {
                // All white, because ComposeSplashText skips pure white pixels; only what
                // DrawTextW paints changes the picture, and text coloured pure white leaves no
                // mark.
                std::memset(layer, 0xFF, pixelCount * 4);
                HGDIOBJ oldBitmap = SelectObject(dc, textLayer.Get());
                // Remembered so the DC's own font is selected back before DeleteDC.
                HGDIOBJ oldFont = GetCurrentObject(dc, OBJ_FONT);
                // Transparent, so DrawTextW paints only the glyphs and leaves the white around
                // them.
                SetBkMode(dc, TRANSPARENT);
                auto draw = [&](const std::wstring& text, HFONT font, COLORREF colour, RECT rect, UINT format) {
                    SelectObject(dc, font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
                    SetTextColor(dc, colour);
                    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
                };
                // The main text is always drawn; the link text only after Show set m_bShowLink,
                // which is why Show rebuilds when that flag changes.
                draw(m_text, m_textFont.Get(), m_textColour, m_textRect, m_textFormat);
                if (m_bShowLink && !m_linkText.empty())
                    draw(m_linkText, m_linkFont.Get(), m_linkColour, m_linkRect, m_linkFormat);
                // GDI may batch drawing; the flush makes the layer's bits complete before
                // ComposeSplashText reads them directly.
                GdiFlush();
                SelectObject(dc, oldFont);
                SelectObject(dc, oldBitmap);
                ComposeSplashText(working, layer, pixelCount);
            }
            // Deleted even when the layer failed; the picture is then shown without text.
            if (dc != nullptr)
                DeleteDC(dc);
        }
    }

    RECT window = {};
    // The window's current screen position is passed back unchanged; only the picture and the
    // blend change.
    GetWindowRect(Hwnd(), &window);
    POINT position = { window.left, window.top };
    SIZE size = m_size;
    POINT source = { 0, 0 };
    // The constant alpha m_alpha scales the whole window on top of each pixel's alpha;
    // AC_SRC_ALPHA expects premultiplied pixels.
    BLENDFUNCTION blend = { AC_SRC_OVER, 0, m_alpha, AC_SRC_ALPHA };
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, m_working.Get());
    m_updateLayeredWindow(Hwnd(), screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

void CSplashUp::SetAlpha(BYTE alpha)
{
    m_alpha = alpha;
    UpdateLayered(FALSE);
}

void CSplashUp::Fade(bool in)
{
    if (!m_background.IsValid())
        return;
    // Fades only from the opposite end. A fade in needs alpha 0 and a fade out needs 255; from
    // anywhere else nothing changes.
    if (m_alpha != (in ? 0 : 255))
        return;
    // Eleven steps: about 440 ms at 40 ms each when fading in, and 220 ms at 20 ms when fading
    // out, all on the calling thread.
    for (BYTE alpha : SplashFadeSteps(in)) {
        SetAlpha(alpha);
        Sleep(in ? kSplashFadeInStepMs : kSplashFadeOutStepMs);
    }
    SetAlpha(in ? 255 : 0);
}

int CSplashUp::Show(int command, BOOL showLink)
{
    if (command != SW_SHOW && command != SW_HIDE)
        return 0;
    // Compared before storing, so Show can tell whether the composed picture has to change.
    const bool linkChanged = m_bShowLink != (showLink != FALSE);
    m_bShowLink = showLink != FALSE;
    // Created once, on the first show that has link text and a window; later shows reuse the
    // control.
    if (m_bShowLink && !m_linkText.empty() && IsWindow() && !m_link.IsWindow()) {
        // The picture already shows the link text; the control only takes the click.
        if (m_link.Create(Hwnd(), kLinkId, m_linkText, m_linkRect)) {
            const LONG_PTR style = GetWindowLongPtrW(m_link.Hwnd(), GWL_STYLE);
            // Only the static's type bits are replaced by SS_CENTER; the other style bits stay.
            SetWindowLongPtrW(m_link.Hwnd(), GWL_STYLE, (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_CENTER);
            // A click opens the link's url with the shell's open verb through
            // kit::Hooks::RunShellExecute.
            m_link.onClick = [](const std::wstring& url) {
                SHELLEXECUTEINFOW info = {};
                info.cbSize = sizeof(info);
                info.lpVerb = L"open";
                info.lpFile = url.c_str();
                info.nShow = SW_SHOWNORMAL;
                kit::Hooks::RunShellExecute(info);
            };
        }
    }

    if (command == SW_HIDE) {
        if (IsWindow()) {
            // Fade(false) runs only from alpha 255; SetAlpha(0) otherwise makes the window
            // invisible before it is hidden.
            if (m_flags & kFadeOut)
                Fade(false);
            else
                SetAlpha(0);
            ShowWindow(Hwnd(), SW_HIDE);
            // Destroyed after hiding, so showing it again needs Create first. SW_HIDE returns 1
            // whether or not there was a window.
            Destroy();
        }
        return 1;
    }

    // Returns without a loop when there is no window, when the window is already visible (so a
    // second Show starts no second loop), or when there is no picture.
    if (!IsWindow() || IsWindowVisible(Hwnd()) || m_size.cx <= 0 || m_size.cy <= 0)
        return 1;
    // The picture was built before the flag was known: draw the link text
    // onto it, or take it off. (Hiding keeps the picture as it is shown.)
    if (linkChanged)
        UpdateLayered(TRUE);
    int x = 0;
    int y = 0;
    if (m_flags & kCentre) {
        // Centred on the primary screen: a 400 x 300 picture on a 1920 x 1080 screen goes to 760,
        // 390. Without kCentre it goes to 0,0.
        x = GetSystemMetrics(SM_CXSCREEN) / 2 - m_size.cx / 2;
        y = GetSystemMetrics(SM_CYSCREEN) / 2 - m_size.cy / 2;
    }
    SetWindowPos(Hwnd(), nullptr, x, y, m_size.cx, m_size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_flags & kActivate) {
        ShowWindow(Hwnd(), SW_SHOW);
        SetForegroundWindow(Hwnd());
    } else {
        ShowWindow(Hwnd(), SW_SHOWNOACTIVATE);
    }
    // On a first show m_alpha is still 0, which is what lets Fade(true) start.
    if (m_flags & kFadeIn)
        Fade(true);
    else
        SetAlpha(255);
    if (m_closeTimeoutMs != 0)
        SetTimer(Hwnd(), kCloseTimer, m_closeTimeoutMs, nullptr);
    // Blocks until the window is closed; Show returns only then.
    RunLoop();
    return 1;
}

void CSplashUp::RunLoop()
{
    {
        std::lock_guard<std::mutex> lock(m_closeLock);
        // Set under the lock so that RequestClose, on this thread or through kCloseMessage, sees
        // the loop as running.
        m_bLoopRunning = true;
    }
    MSG msg;
    // GetMessageW returns 0 on WM_QUIT and -1 on error, and both end the loop. The loop reads
    // every message of the thread, not only this window's.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The rule is checked before translation, so a closing key or click reaches no window.
        if (ApplyClickRule(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    std::lock_guard<std::mutex> lock(m_closeLock);
    // Cleared under the lock, so a close requested after the loop posts no WM_QUIT onto the
    // thread.
    m_bLoopRunning = false;
}

bool CSplashUp::ApplyClickRule(const MSG& msg)
{
    if (!(m_flags & kCloseOnClick) || !IsWindow())
        return false;
    RECT window = {};
    GetWindowRect(Hwnd(), &window);
    RECT link = m_linkRect;
    // The pop-up has no border, so its client origin is the window's top-left; adding it turns
    // m_linkRect into screen coordinates.
    OffsetRect(&link, window.left, window.top);
    POINT cursor = {};
    // The current cursor position is used, not the one stored with the message; for key presses it
    // does not matter.
    GetCursorPos(&cursor);
    if (!SplashInputCloses(msg.message, cursor, link))
        return false;
    RequestClose();
    return true;
}

void CSplashUp::RequestClose()
{
    std::lock_guard<std::mutex> lock(m_closeLock);
    // WM_QUIT is posted only while RunLoop runs, so a request during a fade or after the loop
    // leaves nothing queued to end some other loop.
    if (IsWindow() && m_bLoopRunning)
        PostMessageW(Hwnd(), WM_QUIT, 0, 0);
}

LRESULT CSplashUp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kCloseTimer) {
        // Killed first so the timer closes only once.
        KillTimer(Hwnd(), kCloseTimer);
        RequestClose();
        return 0;
    }
    // Other threads post this message; handling it here runs RequestClose on the window's thread.
    if (message == kCloseMessage) {
        RequestClose();
        return 0;
    }
    return kit::Wnd::WindowProc(message, wParam, lParam);
}

#pragma once
// A borderless, per-pixel transparent window that shows a picture with a line
// of text and an optional link, fades in and out, and closes after a
// time-out, on its close message or on a click. Show runs its own message
// loop on the calling thread, so the window lives on a thread of its own and
// the user interface thread is never blocked.
//
// Closing: the close timer, the message kCloseMessage (which any thread may
// post) and the click rule each post WM_QUIT to the window's thread while its
// loop runs, under one lock, so that a check of the running loop and the post
// never interleave.
#include "kit/controls/BitmapImage.h"
#include "kit/controls/HyperlinkStatic.h"
#include "kit/window/Gdi.h"
#include "kit/window/Wnd.h"

#include <windows.h>

#include <mutex>
#include <string>

class CSplashUp : public kit::Wnd {
public:
    enum : DWORD {
        kFadeIn = 1,
        kFadeOut = 2,
        kCentre = 4,
        kCloseOnClick = 8,
        // Shown active, so that the keys reach it (the About window): the
        // start's splash leaves the activation where it is.
        kActivate = 16,
    };
    static const UINT kCloseMessage = WM_APP + 1;
    static const UINT_PTR kCloseTimer = 1;
    static const UINT kLinkId = 0xFFFF;
    static const wchar_t kClassName[]; // "SplashUpClass"

    using UpdateLayeredWindowFunction
        = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

    // Looks up UpdateLayeredWindow in USER32.DLL.
    CSplashUp();
    // Tests give the function, or null for a system without layered windows.
    explicit CSplashUp(UpdateLayeredWindowFunction updateLayeredWindow);
    ~CSplashUp() override;

    // A hidden layered pop-up (a topmost tool window when topmost). FALSE
    // without UpdateLayeredWindow or when the window cannot be made.
    BOOL Create(HWND parent, DWORD flags, BOOL topmost);

    // The picture: a 32-bit bitmap with alpha from the resource chain, whose
    // size becomes the window's; a missing one leaves no picture and a size
    // of 0 x 0.
    void SetBitmap(UINT id, BOOL redraw);
    // Copies of the fonts' descriptions.
    void SetTextFont(HFONT font, BOOL redraw);
    void SetLinkFont(HFONT font, BOOL redraw);
    void SetMainText(const std::wstring& text);
    void SetTextRect(const RECT& rect);
    void SetTextColour(COLORREF colour);
    void SetTextFormat(UINT format);
    void SetLinkText(const std::wstring& text);
    void SetLinkRect(const RECT& rect);
    void SetLinkColour(COLORREF colour);
    void SetLinkFormat(UINT format);
    // Milliseconds until the window closes by itself; 0: never.
    void SetCloseTimeout(UINT timeoutMs) { m_closeTimeoutMs = timeoutMs; }

    // SW_SHOW: shows the window and returns when it has been closed; SW_HIDE:
    // hides (fading out) and destroys it. Other commands do nothing (0).
    int Show(int command, BOOL showLink);
    // Ends the window's loop when it runs. On the window's thread only; other
    // threads post kCloseMessage.
    void RequestClose();

    // Rebuilds the shown picture (rebuild) and pushes it to the screen.
    void UpdateLayered(BOOL rebuild);

    BYTE Alpha() const { return m_alpha; }
    SIZE Size() const { return m_size; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Fade(bool in);
    void SetAlpha(BYTE alpha);
    void RunLoop();
    // True when the click rule closed the window for this message.
    bool ApplyClickRule(const MSG& msg);
    void CopyFont(HFONT font, kit::ScopedFont& own);

    UpdateLayeredWindowFunction m_updateLayeredWindow;
    HWND m_parent = nullptr;
    DWORD m_flags = 0;
    kit::BitmapImage m_background; // premultiplied
    kit::ScopedBitmap m_working; // what is shown
    SIZE m_size = { 0, 0 };
    std::wstring m_text;
    RECT m_textRect = {};
    kit::ScopedFont m_textFont;
    COLORREF m_textColour = 0;
    UINT m_textFormat = DT_CENTER | DT_WORDBREAK;
    std::wstring m_linkText;
    RECT m_linkRect = {};
    kit::ScopedFont m_linkFont;
    COLORREF m_linkColour = 0;
    UINT m_linkFormat = DT_CENTER | DT_WORDBREAK;
    bool m_bShowLink = false;
    kit::HyperlinkStatic m_link;
    BYTE m_alpha = 0;
    UINT m_closeTimeoutMs = 0;
    std::mutex m_closeLock;
    bool m_bLoopRunning = false;
};

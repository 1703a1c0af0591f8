#pragma once
// A notification that slides into view above the notification area: a
// layered, topmost tool window that never takes the focus.
//
// Items sit at rectangles given for 96 DPI and scaled to the screen; their
// images are drawn at their own size. The window fades in to its
// transparency, stays for the show time (0: until closed) and fades out.
// It tells its owner by posting kWmPopupNotify: wParam kPopupItemClicked
// with lParam the item's id, or kPopupClosed once the window is gone (the
// owner may then delete the object). A click does not close the pop-up:
// the owner decides and calls Close().
#include "kit/controls/ThemePaint.h"
#include "kit/window/Gdi.h"
#include "kit/window/Wnd.h"

#include <windows.h>

#include <string>
#include <vector>

namespace kit {

const UINT kWmPopupNotify = WM_APP + 0x3A0;
const WPARAM kPopupItemClicked = 1;
const WPARAM kPopupClosed = 2;

struct PopupItem {
    enum class Kind { Caption, Text, Hyperlink, Icon, CloseButton };

    Kind kind = Kind::Text;
    RECT rect {}; // at 96 DPI
    std::wstring text;
    int id = 0; // reported when clicked (hyperlinks and buttons)
    PopupItemImages images; // icons: normal only; close button: all three (the caller keeps them)
};

class PopupWindow : public Wnd {
public:
    enum class State { None, FadingIn, Shown, FadingOut, Closed };

    PopupWindow() = default;
    ~PopupWindow() override;

    // Size at 96 DPI. Nothing is shown yet.
    bool Create(HWND owner, SIZE size, std::vector<PopupItem> items);
    void SetFadeTime(UINT ms) { m_fadeTime = ms; }
    void SetShowTime(UINT ms) { m_showTime = ms; }
    void SetTransparency(BYTE alpha) { m_alpha = alpha; }
    // Raises the window by this many pixels at 96 DPI above its usual place.
    void SetOffset(int pixels) { m_offset = pixels; }

    // Places it at the bottom right of the work area and fades it in.
    bool Show();
    // Fades it out; the owner hears kPopupClosed when it is gone.
    void Close();
    State GetState() const { return m_state; }
    BYTE CurrentAlpha() const { return m_current; }
    // An item's rectangle in client pixels (scaled).
    RECT ItemRect(size_t index) const;
    const std::vector<PopupItem>& Items() const { return m_items; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage() override;

private:
    void Paint(HDC dc);
    void OnTimer(UINT_PTR timer);
    void SetAlpha(BYTE alpha);
    int ItemAt(POINT point) const;
    void SetHot(int item);

    HWND m_owner = nullptr;
    SIZE m_size {};
    std::vector<PopupItem> m_items;
    UINT m_fadeTime = 500;
    UINT m_showTime = 5000;
    BYTE m_alpha = 200;
    int m_offset = 0;
    State m_state = State::None;
    BYTE m_current = 0;
    DWORD m_fadeStart = 0;
    int m_hot = -1;
    int m_pressed = -1;
    bool m_tracking = false;
    ScopedFont m_boldFont;
    ScopedFont m_linkFont;
};

} // namespace kit

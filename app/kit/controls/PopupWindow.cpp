/*
 * Runs the notification pop-up as a state machine driven by two timers. Show moves it from None to
 * FadingIn, and the fade timer steps the alpha until Shown. The show timer then calls Close, which
 * starts FadingOut, and the last fade step destroys the window; its final message sets Closed and
 * posts kPopupClosed. Painting walks the items over their scaled 96-DPI rectangles, while mouse
 * messages track a hot and a pressed clickable item and post kPopupItemClicked. Show works only
 * from None, and Close only from FadingIn or Shown.
 */
#include "kit/controls/PopupWindow.h"

#include "kit/app/Dpi.h"

#include <windowsx.h>

namespace kit {
namespace {

    const wchar_t kClassName[] = L"QbPopupWindow";
    const UINT_PTR kFadeTimer = 1;
    const UINT_PTR kShowTimer = 2;
    // The fade timer's interval: the alpha is recomputed about fifty times a second.
    const UINT kFadeStep = 20; // milliseconds

    const COLORREF kBackground = RGB(255, 255, 255);
    const COLORREF kBorder = RGB(171, 171, 171);
    const COLORREF kCaption = RGB(38, 38, 38);
    const COLORREF kText = RGB(68, 68, 68);
    const COLORREF kLink = RGB(0, 102, 204);
    const COLORREF kLinkHot = RGB(25, 71, 138);

    RECT Scaled(const RECT& rect)
    {
        return RECT { Dpi::Scale(rect.left), Dpi::Scale(rect.top), Dpi::Scale(rect.right), Dpi::Scale(rect.bottom) };
    }

    bool Clickable(const PopupItem& item)
    {
        return item.kind == PopupItem::Kind::Hyperlink || item.kind == PopupItem::Kind::CloseButton;
    }

} // namespace

PopupWindow::~PopupWindow() = default;

bool PopupWindow::Create(HWND owner, SIZE size, std::vector<PopupItem> items)
{
    m_owner = owner;
    m_size = size;
    m_items = std::move(items);
    LOGFONTW font {};
    Dpi::MessageLogFont(font);
    font.lfWeight = FW_BOLD;
    // Both fonts derive from the message font: bold for captions, underlined for links. If either
    // cannot be made, Paint falls back to the regular font.
    m_boldFont.Reset(CreateFontIndirectW(&font));
    font.lfWeight = FW_NORMAL;
    font.lfUnderline = TRUE;
    m_linkFont.Reset(CreateFontIndirectW(&font));
    if (!RegisterWindowClass(kClassName, 0, nullptr, nullptr, nullptr, LoadCursorW(nullptr, IDC_ARROW)))
        return false;
    // Layered so that the alpha can be faded; tool window, topmost and no-activate so it stays in
    // front without taking the focus. Show replaces this placement.
    return Wnd::Create(kClassName, L"", WS_POPUP, WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
        RECT { 0, 0, Dpi::Scale(size.cx), Dpi::Scale(size.cy) }, owner, 0);
}

RECT PopupWindow::ItemRect(size_t index) const
{
    // An index past the items gives an empty rectangle, which no point lies in.
    return index < m_items.size() ? Scaled(m_items[index].rect) : RECT {};
}

void PopupWindow::SetAlpha(BYTE alpha)
{
    m_current = alpha;
    SetLayeredWindowAttributes(Hwnd(), 0, alpha, LWA_ALPHA);
}

bool PopupWindow::Show()
{
    if (!IsWindow() || m_state != State::None)
        return false;
    RECT work {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int width = Dpi::Scale(m_size.cx);
    int height = Dpi::Scale(m_size.cy);
    // Flush with the work area's right and bottom edges. At 96 DPI, a 1920x1040 work area, a
    // 300x100 pop-up and offset 10 give x 1620 and y 930.
    int x = work.right - width;
    int y = work.bottom - height - Dpi::Scale(m_offset);
    // The alpha is set to 0 before SWP_SHOWWINDOW, so the window never appears at full opacity.
    SetAlpha(0);
    SetWindowPos(Hwnd(), HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_state = State::FadingIn;
    m_fadeStart = GetTickCount();
    // With no fade time the step runs at once: elapsed >= 0 holds, so it reaches the end without
    // dividing by zero.
    if (m_fadeTime == 0)
        OnTimer(kFadeTimer);
    else
        SetTimer(Hwnd(), kFadeTimer, kFadeStep, nullptr);
    return true;
}

void PopupWindow::Close()
{
    // There is nothing to close before Show, and a second call while fading out, or after, changes
    // nothing.
    if (m_state == State::None || m_state == State::FadingOut || m_state == State::Closed)
        return;
    // The show timer may still be pending when the pop-up is closed early.
    KillTimer(Hwnd(), kShowTimer);
    m_state = State::FadingOut;
    m_fadeStart = GetTickCount();
    if (m_fadeTime == 0)
        OnTimer(kFadeTimer);
    else
        SetTimer(Hwnd(), kFadeTimer, kFadeStep, nullptr);
}

void PopupWindow::OnTimer(UINT_PTR timer)
{
    if (timer == kShowTimer) {
        Close();
        return;
    }
    // The unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
    DWORD elapsed = GetTickCount() - m_fadeStart;
    bool done = elapsed >= m_fadeTime;
    // The fade is linear in time. With alpha 200, a 500 ms fade and 250 ms elapsed, the step is
    // 100: fading in sets 100, and fading out sets 200 − 100 = 100.
    BYTE step = done ? m_alpha : static_cast<BYTE>(m_alpha * elapsed / m_fadeTime);
    if (m_state == State::FadingIn) {
        SetAlpha(step);
        if (done) {
            KillTimer(Hwnd(), kFadeTimer);
            m_state = State::Shown;
            // A show time of 0 sets no timer, so the pop-up stays until Close is called.
            if (m_showTime != 0)
                SetTimer(Hwnd(), kShowTimer, m_showTime, nullptr);
        }
    } else if (m_state == State::FadingOut) {
        SetAlpha(static_cast<BYTE>(m_alpha - step));
        if (done) {
            KillTimer(Hwnd(), kFadeTimer);
            m_state = State::Closed;
            // Destroy leads to OnFinalMessage and kPopupClosed, after which the owner may delete
            // this object, so nothing follows here.
            Destroy();
        }
    }
}

void PopupWindow::OnFinalMessage()
{
    m_state = State::Closed;
    if (m_owner)
        PostMessageW(m_owner, kWmPopupNotify, kPopupClosed, 0);
}

int PopupWindow::ItemAt(POINT point) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        RECT rect = ItemRect(i);
        // Only hyperlinks and the close button are hit-tested; captions, text and icons never
        // become hot or pressed.
        if (Clickable(m_items[i]) && PtInRect(&rect, point))
            return static_cast<int>(i);
    }
    return -1;
}

void PopupWindow::SetHot(int item)
{
    // Repaints only when the hot item changes, not on every mouse move.
    if (item == m_hot)
        return;
    m_hot = item;
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

void PopupWindow::Paint(HDC dc)
{
    RECT client = ClientRect();
    SetBkColor(dc, kBackground);
    // ExtTextOutW with ETO_OPAQUE and no text fills the rectangle with the background colour.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    SetDCBrushColor(dc, kBorder);
    // DC_BRUSH paints with the colour set by SetDCBrushColor, so no brush has to be created.
    FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const PopupItem& item = m_items[i];
        RECT rect = ItemRect(i);
        bool hot = static_cast<int>(i) == m_hot;
        bool pressed = static_cast<int>(i) == m_pressed;
        HFONT font = Dpi::RegularFont();
        COLORREF colour = kText;
        // Texts from outside (program names) are shown as they are: no prefix.
        UINT format = DT_NOPREFIX | DT_WORDBREAK | DT_END_ELLIPSIS;
        switch (item.kind) {
        case PopupItem::Kind::Caption:
            font = m_boldFont ? m_boldFont.Get() : font;
            colour = kCaption;
            format = DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS;
            break;
        case PopupItem::Kind::Hyperlink:
            font = m_linkFont ? m_linkFont.Get() : font;
            colour = hot ? kLinkHot : kLink;
            format = DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS;
            break;
        // Icons and the close button draw only their images and skip the text drawing below.
        case PopupItem::Kind::Icon:
            PaintPopupItemImage(dc, rect, POINT { 0, 0 }, item.images, false, false);
            continue;
        case PopupItem::Kind::CloseButton:
            PaintPopupItemImage(dc, rect, POINT { 0, 0 }, item.images, pressed, hot);
            continue;
        case PopupItem::Kind::Text:
            break;
        }
        HGDIOBJ old = SelectObject(dc, font);
        SetTextColor(dc, colour);
        DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &rect, format);
        SelectObject(dc, old);
    }
}

LRESULT PopupWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so skipping the erase avoids flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        Paint(dc);
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        // Clicks reach the window without activating it, so the focus stays where it was.
        return MA_NOACTIVATE;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_SETCURSOR:
        // m_hot is only ever -1 or an index that ItemAt returned, so this lookup stays in range.
        if (m_hot >= 0 && m_items[static_cast<size_t>(m_hot)].kind == PopupItem::Kind::Hyperlink) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE:
        if (!m_tracking) {
            TRACKMOUSEEVENT track { sizeof(track), TME_LEAVE, Hwnd(), 0 };
            // TME_LEAVE is requested once per stay; WM_MOUSELEAVE clears the flag so that the next
            // move requests it again.
            m_tracking = TrackMouseEvent(&track) != FALSE;
        }
        SetHot(ItemAt(POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }));
        return 0;
    case WM_MOUSELEAVE:
        m_tracking = false;
        SetHot(-1);
        return 0;
    case WM_LBUTTONDOWN:
        m_pressed = ItemAt(POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        SetHot(m_pressed);
        // Capture makes the button-up arrive even when the button is released outside the window.
        if (m_pressed >= 0)
            SetCapture(Hwnd());
        return 0;
    case WM_LBUTTONUP: {
        int pressed = m_pressed;
        m_pressed = -1;
        if (GetCapture() == Hwnd())
            ReleaseCapture();
        InvalidateRect(Hwnd(), nullptr, FALSE);
        // A click counts only when the button is released over the item it was pressed on;
        // dragging off the item cancels it.
        if (pressed >= 0 && pressed == ItemAt(POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }) && m_owner) {
            PostMessageW(m_owner, kWmPopupNotify, kPopupItemClicked,
                static_cast<LPARAM>(m_items[static_cast<size_t>(pressed)].id));
        }
        return 0;
    }
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit

/*
 * Implements a child panel that covers the frame's whole client area. It holds a back button and
 * owner-drawn command buttons, some stacked from the top and some from the bottom. Create builds
 * the buttons from the ribbon definition. Show sizes the panel to the frame, refreshes enabled
 * states through the query, remembers where focus was and focuses the first enabled command; Hide
 * gives focus back there, or else to the frame. Keys arrive through PreTranslateMessage from the
 * message loop. A chosen command hides the panel, then goes to the frame as WM_COMMAND.
 */
#include "kit/controls/Backstage.h"

#include "kit/app/Dpi.h"
#include "kit/controls/ThemePaint.h"

#include <algorithm>

namespace kit {
namespace {

    const wchar_t kClassName[] = L"QbBackstage";
    const COLORREF kBackHot = RGB(25, 71, 138);

    // Sizes at 96 DPI.
    const int kPaneWidth = 180;
    const int kBackSize = 40;
    const int kMargin = 8;
    const int kCommandHeight = 40;
    const int kCommandIndent = 24;

} // namespace

Backstage::Backstage() = default;
Backstage::~Backstage() = default;

bool Backstage::Create(HWND frame, const RibbonSystemButton& definition, const RibbonTextSource& texts)
{
    m_frame = frame;
    if (!RegisterWindowClass(kClassName, 0, nullptr, nullptr, nullptr, LoadCursorW(nullptr, IDC_ARROW)))
        return false;
    if (!Wnd::Create(kClassName, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, RECT { 0, 0, 0, 0 }, frame, 0))
        return false;
    if (!m_back.Create(Hwnd(), kBackButtonId, L"", RECT { 0, 0, 0, 0 }))
        return false;
    m_back.onDraw = [this](const DRAWITEMSTRUCT& item, bool hot) { DrawBack(item, hot); };
    m_back.onClick = [this] { Hide(); };
    // A command's caption is the caption part of its text, and empty when no text source is given.
    // A failed button makes Create fail and keeps the commands already added.
    auto add = [&](UINT id, bool bottom) {
        auto command = std::make_unique<Command>();
        command->id = id;
        command->bottom = bottom;
        std::wstring caption = SplitCommandText(texts ? texts(id) : std::wstring()).caption;
        if (!command->button.Create(Hwnd(), id, caption, RECT { 0, 0, 0, 0 }))
            return false;
        command->button.onDraw = [this](const DRAWITEMSTRUCT& item, bool hot) { DrawCommand(item, hot); };
        command->button.onClick = [this, id] { Choose(id); };
        m_commands.push_back(std::move(command));
        return true;
    };
    // The bottom command is one of the listed ones (or stands alone): each command gets one button.
    bool bottomListed = false;
    for (UINT id : definition.commands) {
        // For commands {10, 11, 12}: bottomCommand 12 marks its listed button; 13 adds one extra
        // bottom button after the list; 0 adds none.
        const bool bottom = id == definition.bottomCommand;
        bottomListed = bottomListed || bottom;
        if (!add(id, bottom))
            return false;
    }
    if (definition.bottomCommand != 0 && !bottomListed && !add(definition.bottomCommand, true))
        return false;
    // Runs after every button exists, so all of them get the default font.
    SetFont(nullptr);
    return true;
}

void Backstage::SetScheme(const RibbonScheme& scheme)
{
    m_scheme = scheme;
    // RDW_ALLCHILDREN repaints the buttons too, since they draw with m_scheme.
    if (IsWindow())
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Backstage::SetFont(HFONT font)
{
    m_font = font ? font : Dpi::RegularFont();
    for (auto& command : m_commands)
        command->button.Send(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
}

void Backstage::UpdateCommandStates(const CommandQuery& query)
{
    if (!query)
        return;
    for (auto& command : m_commands) {
        // Each command is asked separately; its CmdState starts from the command's id.
        CmdState state(command->id);
        query(state);
        EnableWindow(command->button.Hwnd(), state.enabled);
    }
}

bool Backstage::IsShown() const { return IsWindow() && IsWindowVisible(Hwnd()); }

void Backstage::Show(const CommandQuery& query, HWND returnFocus)
{
    if (!IsWindow())
        return;
    if (!IsShown()) {
        // Recorded only when the panel becomes shown, so showing it again keeps the first target.
        // A window inside the panel or outside the frame is dropped.
        m_returnFocus = returnFocus != nullptr ? returnFocus : GetFocus();
        if (m_returnFocus == Hwnd() || IsChild(Hwnd(), m_returnFocus) || !IsChild(m_frame, m_returnFocus))
            m_returnFocus = nullptr;
    }
    UpdateCommandStates(query);
    FitToFrame();
    SetWindowPos(Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    const std::vector<HWND> order = FocusOrder();
    // With no enabled command, focus goes to the panel itself.
    SetFocus(order.empty() ? Hwnd() : order.front());
}

void Backstage::Hide()
{
    if (!IsShown())
        return;
    const HWND back = m_returnFocus;
    m_returnFocus = nullptr;
    ShowWindow(Hwnd(), SW_HIDE);
    // The remembered window must still be a visible, enabled child of the frame; otherwise the
    // frame takes focus.
    const bool canTake = back != nullptr && IsChild(m_frame, back) && IsWindowVisible(back) && IsWindowEnabled(back);
    SetFocus(canTake ? back : m_frame);
}

std::vector<HWND> Backstage::FocusOrder() const
{
    // The bottom bar fills upwards from the bottom: its first command stands lowest.
    std::vector<HWND> top;
    std::vector<HWND> bottom;
    for (const auto& command : m_commands) {
        const HWND button = command->button.Hwnd();
        if (IsWindowEnabled(button))
            (command->bottom ? bottom : top).push_back(button);
    }
    // The bottom list is reversed so the order runs top to bottom on screen. For top A, B and
    // bottom X, Y (X lowest), the order is A, B, Y, X.
    top.insert(top.end(), bottom.rbegin(), bottom.rend());
    return top;
}

void Backstage::MoveFocus(int step)
{
    const std::vector<HWND> order = FocusOrder();
    if (order.empty())
        return;
    const int count = static_cast<int>(order.size());
    const auto at = std::find(order.begin(), order.end(), GetFocus());
    // From a place outside the order (the back button, the panel) Down and Tab start at the top.
    int index = at != order.end() ? static_cast<int>(at - order.begin()) : (step > 0 ? -1 : count);
    // This wraps both ways. With 3 buttons, Up from index 0 gives ((0 − 1) % 3 + 3) % 3 = 2, the
    // last one. From outside the order, Down starts at −1 + 1 = 0.
    index = ((index + step) % count + count) % count;
    SetFocus(order[static_cast<size_t>(index)]);
}

bool Backstage::OnKeyDown(WPARAM key)
{
    switch (key) {
    case VK_ESCAPE:
        Hide();
        return true;
    case VK_UP:
    case VK_DOWN:
        MoveFocus(key == VK_UP ? -1 : 1);
        return true;
    case VK_TAB:
        // A negative GetKeyState means the high bit is set, so Shift is down.
        MoveFocus(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        return true;
    case VK_F6:
        // The panes it covers are out of reach while it shows.
        return true;
    case VK_RETURN: {
        const HWND focus = GetFocus();
        if (focus == m_back.Hwnd()) {
            Hide();
            return true;
        }
        for (const auto& command : m_commands) {
            if (command->button.Hwnd() == focus && IsWindowEnabled(focus)) {
                Choose(command->id);
                return true;
            }
        }
        // Return is used up even when focus is on no enabled command.
        return true;
    }
    default:
        return false;
    }
}

void Backstage::FitToFrame()
{
    if (!IsWindow())
        return;
    RECT client {};
    GetClientRect(m_frame, &client);
    // Placed at 0, 0 with the frame's client size, so the panel covers all of it.
    SetWindowPos(Hwnd(), nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
}

void Backstage::Layout()
{
    RECT client = ClientRect();
    int pane = Dpi::Scale(kPaneWidth);
    int margin = Dpi::Scale(kMargin);
    int back = Dpi::Scale(kBackSize);
    int height = Dpi::Scale(kCommandHeight);
    m_back.Move(RECT { margin, margin, margin + back, margin + back });
    // Top commands start one margin below the back button; bottom ones start one margin above the
    // client's bottom.
    int top = margin * 2 + back;
    int bottom = client.bottom - margin;
    for (auto& command : m_commands) {
        if (command->bottom) {
            command->button.Move(RECT { 0, bottom - height, pane, bottom });
            // Each bottom command goes above the one before it, so the first bottom command is
            // lowest, as FocusOrder assumes.
            bottom -= height;
        } else {
            command->button.Move(RECT { 0, top, pane, top + height });
            top += height;
        }
    }
}

void Backstage::Choose(UINT id)
{
    // The panel hides and restores focus before the frame handles the command.
    Hide();
    SendMessageW(m_frame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void Backstage::DrawCommand(const DRAWITEMSTRUCT& item, bool hot)
{
    bool enabled = !(item.itemState & ODS_DISABLED);
    // Focus shows as selected only on an enabled button.
    bool selected = enabled && (item.itemState & ODS_FOCUS);
    wchar_t caption[256] = L"";
    // The caption is the button's own text, cut to 255 characters.
    GetWindowTextW(item.hwndItem, caption, 256);
    PaintBackstageButton(item.hDC, item.rcItem, caption, m_font, hot && enabled, selected, Dpi::Scale(kCommandIndent),
        m_scheme, Dpi::ScreenDpi());
}

void Backstage::DrawBack(const DRAWITEMSTRUCT& item, bool hot)
{
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    PaintBackstageBackground(dc, r, m_scheme);
    int inset = Dpi::Scale(4);
    // The pen and brush are made for each paint and are deselected before they are deleted.
    HPEN pen = CreatePen(PS_SOLID, Dpi::Scale(2), RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HBRUSH fill = hot ? CreateSolidBrush(kBackHot) : nullptr;
    HGDIOBJ oldBrush = SelectObject(dc, fill ? static_cast<HGDIOBJ>(fill) : GetStockObject(NULL_BRUSH));
    Ellipse(dc, r.left + inset, r.top + inset, r.right - inset, r.bottom - inset);
    // An arrow pointing left.
    int cx = (r.left + r.right) / 2;
    int cy = (r.top + r.bottom) / 2;
    // For a 40-pixel button, arm is 8: the shaft runs from cx − 8 to cx + 8, and the head lines
    // reach cx − 2, cy ∓ 5.
    int arm = (r.right - r.left) / 5;
    MoveToEx(dc, cx - arm, cy, nullptr);
    LineTo(dc, cx + arm, cy);
    MoveToEx(dc, cx - arm, cy, nullptr);
    LineTo(dc, cx - arm / 3, cy - arm * 2 / 3);
    MoveToEx(dc, cx - arm, cy, nullptr);
    LineTo(dc, cx - arm / 3, cy + arm * 2 / 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (fill)
        DeleteObject(fill);
}

bool Backstage::PreTranslateMessage(MSG& msg)
{
    // Keys are taken only while the panel shows; otherwise they pass on to the base class.
    if (msg.message == WM_KEYDOWN && IsShown() && OnKeyDown(msg.wParam))
        return true;
    return Wnd::PreTranslateMessage(msg);
}

LRESULT Backstage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Returning 1 skips erasing; WM_PAINT fills the whole background itself.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        PaintBackstageBackground(dc, ClientRect(), m_scheme);
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    case WM_SIZE:
        Layout();
        // break, not return, so Default still sees WM_SIZE.
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit

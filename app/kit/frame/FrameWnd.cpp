#include "kit/frame/FrameWnd.h"

#include "kit/app/App.h"
#include "kit/app/Hooks.h"
#include "kit/app/MessageLoop.h"
#include "kit/app/ResourceChain.h"
#include "kit/controls/Menu.h"
#include "kit/window/InputWindow.h"

#include <algorithm>

namespace kit {

namespace {

    BOOL CALLBACK CollectView(HWND child, LPARAM list)
    {
        if (dynamic_cast<View*>(Wnd::FromHandle(child)) != nullptr)
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
    }

} // namespace

FrameWnd::~FrameWnd()
{
    if (IsWindow())
        MessageLoop::SetAccelerators(Hwnd(), nullptr);
}

bool FrameWnd::LoadFrame(UINT resourceId, const CreateContext& context)
{
    if (IsWindow())
        return false;
    m_context = context;
    CreateParams params;
    params.title = ResourceChain::Prompt(resourceId).description;
    if (params.title.empty())
        params.title = Hooks::AppTitle();
    if (!PreCreateWindow(params))
        return false;
    if (!RegisterWindowClass(params.className.c_str(), CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        return false;
    ScopedMenu menu = ResourceChain::Menu(resourceId);
    // Before creation, so that OnCreate can build on the table.
    m_accelerators = ResourceChain::Accelerators(resourceId);
    if (!Create(params.className.c_str(), params.title.c_str(), params.style, params.exStyle, params.x, params.y,
            params.cx, params.cy, nullptr, reinterpret_cast<UINT_PTR>(menu.Get())))
        return false;
    menu.Release(); // the window owns its menu now
    m_icon = ResourceChain::Icon(resourceId, ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON));
    m_smallIcon = ResourceChain::Icon(resourceId, ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON));
    if (m_icon)
        Send(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon.Get()));
    if (m_smallIcon)
        Send(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon.Get()));
    MessageLoop::SetAccelerators(Hwnd(), Accelerators());
    return true;
}

std::vector<ACCEL> FrameWnd::BuiltInAccelerators() const
{
    std::vector<ACCEL> entries;
    const int count = m_accelerators != nullptr ? ::CopyAcceleratorTableW(m_accelerators, nullptr, 0) : 0;
    if (count > 0) {
        entries.resize(static_cast<size_t>(count));
        entries.resize(static_cast<size_t>(::CopyAcceleratorTableW(m_accelerators, entries.data(), count)));
    }
    return entries;
}

bool FrameWnd::SetAcceleratorTable(const std::vector<ACCEL>& entries)
{
    ScopedAccelerators table;
    if (!entries.empty()) {
        std::vector<ACCEL> copy = entries; // the call takes a non-const table
        table.Reset(::CreateAcceleratorTableW(copy.data(), static_cast<int>(copy.size())));
        if (!table)
            return false;
    }
    m_userAccelerators = std::move(table);
    if (IsWindow())
        MessageLoop::SetAccelerators(Hwnd(), Accelerators());
    return true;
}

void FrameWnd::InitialUpdateFrame(int showCommand)
{
    if (!IsWindow())
        return;
    // Every view below the frame, in creation order.
    std::vector<HWND> views;
    ::EnumChildWindows(Hwnd(), CollectView, reinterpret_cast<LPARAM>(&views));
    for (HWND view : views)
        ::SendMessageW(view, kWmInitialUpdate, 0, 0);
    if (m_activeView == nullptr)
        SetActiveView(FindFirstPane());
    RecalcLayout();
    // The system shows a window first and activates it after: a key pressed
    // in between goes to the window that had the keyboard, or nowhere. A
    // frame shown active takes the activation and the focus while still
    // hidden, so that every key from the moment it shows reaches it.
    if (ShowsActive(showCommand))
        ::SetForegroundWindow(Hwnd());
    ::ShowWindow(Hwnd(), showCommand);
    ::UpdateWindow(Hwnd());
    Post(kWmSetMessageString, kIdStrIdleMessage);
    UpdateCommandUI();
}

bool FrameWnd::ShowsActive(int showCommand)
{
    switch (showCommand) {
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
    case SW_SHOW:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        return true;
    default:
        // Hidden, minimised, or shown without the activation.
        return false;
    }
}

void FrameWnd::SetActiveView(View* view) { m_activeView = view; }

void FrameWnd::AddTopBar(HWND bar)
{
    if (bar != nullptr && std::find(m_topBars.begin(), m_topBars.end(), bar) == m_topBars.end())
        m_topBars.push_back(bar);
    RecalcLayout();
}

void FrameWnd::RecalcLayout()
{
    if (!IsWindow())
        return;
    const RECT client = ClientRect();
    int top = 0;
    for (HWND bar : m_topBars) {
        if (!::IsWindow(bar) || !(::GetWindowLongPtrW(bar, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT rect = {};
        ::GetWindowRect(bar, &rect);
        const int height = rect.bottom - rect.top;
        ::MoveWindow(bar, 0, top, client.right, height, TRUE);
        top += height;
    }
    int bottom = client.bottom;
    if (m_statusBar.IsWindow()) {
        // The status bar places itself at the bottom when sized.
        m_statusBar.Send(WM_SIZE);
        bottom -= m_statusBar.Height();
    }
    if (m_client != nullptr && ::IsWindow(m_client))
        ::MoveWindow(m_client, 0, top, client.right, std::max(0, bottom - top), TRUE);
}

bool FrameWnd::RouteCommand(UINT id)
{
    if (m_activeView != nullptr && m_activeView->OnCommand(id))
        return true;
    if (OnCommand(id))
        return true;
    App* app = App::Instance();
    return app != nullptr && app->OnCommand(id);
}

bool FrameWnd::RouteUpdate(CmdState& state)
{
    App* app = App::Instance();
    state.answered = (m_activeView != nullptr && m_activeView->OnUpdateCommand(state)) || OnUpdateCommand(state)
        || (app != nullptr && app->OnUpdateCommand(state));
    return state.answered;
}

void FrameWnd::QueryCommandState(CmdState& state)
{
    if (!RouteUpdate(state))
        state.enabled = false;
}

void FrameWnd::AddCommandSurface(CommandSurface* surface)
{
    if (surface != nullptr && std::find(m_surfaces.begin(), m_surfaces.end(), surface) == m_surfaces.end())
        m_surfaces.push_back(surface);
}

void FrameWnd::RemoveCommandSurface(CommandSurface* surface)
{
    m_surfaces.erase(std::remove(m_surfaces.begin(), m_surfaces.end(), surface), m_surfaces.end());
}

void FrameWnd::UpdateCommandUI()
{
    const CommandQuery query = [this](CmdState& state) { QueryCommandState(state); };
    // A copy: a surface may unregister while it updates.
    const std::vector<CommandSurface*> surfaces = m_surfaces;
    for (CommandSurface* surface : surfaces)
        surface->UpdateCommandStates(query);
}

void FrameWnd::SetMessageText(const std::wstring& text)
{
    Send(kWmSetMessageString, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void FrameWnd::SetMessageText(UINT stringId) { Send(kWmSetMessageString, stringId); }

bool FrameWnd::PreCreateWindow(CreateParams&) { return true; }

int FrameWnd::OnCreate(const CREATESTRUCTW& create) { return OnCreateClient(create, m_context) ? 0 : -1; }

bool FrameWnd::OnCreateClient(const CREATESTRUCTW&, const CreateContext& context)
{
    if (!context.viewFactory)
        return true;
    std::unique_ptr<View> view = context.viewFactory();
    if (!view || !view->CreateView(Hwnd(), ClientRect(), kIdFirstPane, context.document))
        return false;
    m_client = view->Hwnd();
    m_ownView = std::move(view);
    return true;
}

std::wstring FrameWnd::GetIdleMessage() const { return ResourceChain::String(kIdStrIdleMessage); }

bool FrameWnd::OnCommand(UINT id)
{
    switch (id) {
    case kIdCmdAppExit:
        Send(WM_CLOSE);
        return true;
    case kIdCmdViewStatusBar:
        if (m_statusBar.IsWindow()) {
            m_statusBar.Show(m_statusBar.Height() > 0 ? SW_HIDE : SW_SHOWNA);
            RecalcLayout();
        }
        return true;
    default:
        return false;
    }
}

bool FrameWnd::OnUpdateCommand(CmdState& state)
{
    switch (state.id) {
    case kIdCmdAppExit:
        return true;
    case kIdCmdViewStatusBar:
        state.Enable(m_statusBar.IsWindow());
        state.SetCheck(m_statusBar.Height() > 0);
        return true;
    default:
        return false;
    }
}

void FrameWnd::KeepFocusOnDeactivate(HWND activated)
{
    // A drop-down of the frame's own (a tool window) works as a menu does:
    // what it runs decides where the keyboard goes next.
    const bool dropDown = activated != nullptr
        && ::GetWindowThreadProcessId(activated, nullptr) == ::GetCurrentThreadId()
        && (::GetWindowLongPtrW(activated, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    const HWND focus = ::GetFocus();
    m_focusOnDeactivate = !dropDown && focus != nullptr && ::IsChild(Hwnd(), focus) ? focus : nullptr;
}

View* FrameWnd::FindFirstPane() const
{
    const HWND first = ::GetDlgItem(Hwnd(), kIdFirstPane);
    if (View* view = dynamic_cast<View*>(Wnd::FromHandle(first)))
        return view;
    // The first pane of a splitter that is itself the first pane.
    return first ? dynamic_cast<View*>(Wnd::FromHandle(::GetDlgItem(first, kIdFirstPane))) : nullptr;
}

LRESULT FrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(*reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            RecalcLayout();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            KeepFocusOnDeactivate(reinterpret_cast<HWND>(lParam));
        // Activated while a modal dialog disables it (by another thread, a
        // click on its caption or its taskbar button): the dialog takes the
        // activation back, so the frame never stays above it. Posted, as the
        // activation is still being changed.
        if (LOWORD(wParam) != WA_INACTIVE && !::IsWindowEnabled(Hwnd()))
            Post(kWmActivateInputWindow);
        break;
    case kWmActivateInputWindow: {
        const HWND input = InputWindowOf(Hwnd());
        if (input != Hwnd() && ::GetActiveWindow() == Hwnd())
            ::SetForegroundWindow(input);
        return 0;
    }
    case WM_SETFOCUS: {
        // Activated again: the control that had the keyboard when the frame
        // lost it; else the active view.
        const HWND kept = m_focusOnDeactivate;
        m_focusOnDeactivate = nullptr;
        if (kept != nullptr && ::IsChild(Hwnd(), kept) && ::IsWindowVisible(kept) && ::IsWindowEnabled(kept)) {
            ::SetFocus(kept);
            return 0;
        }
        if (m_activeView != nullptr && m_activeView->IsWindow()) {
            ::SetFocus(m_activeView->Hwnd());
            return 0;
        }
        break;
    }
    case WM_COMMAND:
        // Menus (code 0) and accelerators (1) without a control; from a control only a click.
        if (lParam == 0 ? HIWORD(wParam) <= 1 : HIWORD(wParam) == BN_CLICKED) {
            const UINT id = LOWORD(wParam);
            CmdState state(id);
            // A command that became disabled after its surface showed it does nothing.
            if (RouteUpdate(state) && !state.enabled)
                return 0;
            if (RouteCommand(id))
                return 0;
        }
        break;
    case WM_INITMENUPOPUP:
        if (!HIWORD(lParam)) {
            Menu::ApplyCommandStates(
                reinterpret_cast<HMENU>(wParam), [this](CmdState& state) { QueryCommandState(state); });
            return 0;
        }
        break;
    case WM_MENUSELECT: {
        const UINT flags = HIWORD(wParam);
        if (flags == 0xFFFF && lParam == 0)
            SetMessageText(kIdStrIdleMessage);
        else if (flags & (MF_POPUP | MF_SEPARATOR))
            SetMessageText(std::wstring());
        else
            SetMessageText(LOWORD(wParam));
        return 0;
    }
    case kWmSetMessageString: {
        std::wstring text;
        if (lParam != 0)
            text = reinterpret_cast<const wchar_t*>(lParam);
        else if (wParam == kIdStrIdleMessage)
            text = GetIdleMessage();
        else if (wParam != 0)
            text = ResourceChain::Prompt(static_cast<UINT>(wParam)).description;
        if (m_statusBar.IsWindow())
            m_statusBar.SetText(text);
        return 0;
    }
    case WM_CLOSE:
        Destroy();
        return 0;
    case WM_DESTROY:
        MessageLoop::SetAccelerators(Hwnd(), nullptr);
        if (App* app = App::Instance()) {
            if (app->MainFrame() == this)
                ::PostQuitMessage(0);
        }
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

void FrameWnd::OnAfterMessage(UINT message)
{
    if (message == WM_COMMAND || message >= WM_USER)
        UpdateCommandUI();
}

} // namespace kit

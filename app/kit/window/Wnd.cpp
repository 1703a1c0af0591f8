/*
 * Binds kit::Wnd objects to windows in one of three ways and routes every message of a bound
 * window through one dispatch. Windows of a class registered here reach WindowThunk, which binds
 * the object passed as lpCreateParams at WM_NCCREATE and keeps it in GWLP_USERDATA; controls are
 * bound through SetWindowSubclass with the object as reference data; dialogs are bound through
 * BindDialog. Each binding also sets a window property, so FromHandle finds the object from a bare
 * handle and Subclass can refuse a window that is already bound. Dispatch first offers a message
 * to the sending child's object, then calls the virtual WindowProc under catch(...); after
 * WM_NCDESTROY the thunks unbind and call OnFinalMessage.
 */
#include "kit/window/Wnd.h"

#include "foundation/Log.h"

#include <commctrl.h>

#include <vector>

namespace kit {

namespace {

    // Set by every binding and removed by Unbind; its presence is what marks a window as bound.
    const wchar_t kObjectProperty[] = L"QbKitWnd";
    // Passed to both SetWindowSubclass and RemoveWindowSubclass: the pair of SubclassThunk and
    // this id names the kit's subclass, so removing it leaves any other subclass in place.
    const UINT_PTR kSubclassId = 0x51424B54;

} // namespace

Wnd::~Wnd()
{
    if (m_hwnd == nullptr)
        return;
    // Copied first because Unbind clears both m_hwnd and m_ownsWindow.
    const HWND window = m_hwnd;
    const bool owns = m_ownsWindow;
    // Unbound first: the messages of the destruction must not reach an
    // object that is half gone.
    Unbind();
    if (owns)
        ::DestroyWindow(window);
}

// Every class gets WindowThunk as its procedure; a null cursor becomes the standard arrow.
bool Wnd::RegisterWindowClass(
    const wchar_t* className, UINT style, HBRUSH background, HICON icon, HICON smallIcon, HCURSOR cursor)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = WindowThunk;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hIcon = icon;
    wc.hIconSm = smallIcon;
    wc.hCursor = cursor ? cursor : ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    // A name that is already registered counts as success, so calling this twice for the same
    // class returns true both times.
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool Wnd::Create(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle, const RECT& rect,
    HWND parent, UINT_PTR idOrMenu)
{
    return Create(className, title, style, exStyle, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        parent, idOrMenu);
}

bool Wnd::Create(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y, int cx,
    int cy, HWND parent, UINT_PTR idOrMenu)
{
    if (m_hwnd != nullptr)
        return false;
    // this travels as lpCreateParams; WindowThunk sets m_hwnd during WM_NCCREATE, before
    // CreateWindowExW returns.
    const HWND window = ::CreateWindowExW(exStyle, className, title, style, x, y, cx, cy, parent,
        reinterpret_cast<HMENU>(idOrMenu), ::GetModuleHandleW(nullptr), this);
    if (window == nullptr)
        return false;
    // A class whose procedure is not WindowThunk never sets m_hwnd, so it stays null and differs
    // from window.
    if (m_hwnd != window) {
        // Not a kit class: nothing was bound.
        ::DestroyWindow(window);
        return false;
    }
    // Set only after a successful bind, so the destructor destroys only windows this object
    // created.
    m_ownsWindow = true;
    return true;
}

bool Wnd::CreateControl(
    const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, const RECT& rect, HWND parent, UINT id)
{
    if (m_hwnd != nullptr)
        return false;
    // No lpParam: the control's own procedure does not bind; Subclass does that afterwards.
    const HWND window = ::CreateWindowExW(exStyle, className, text, style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ::GetModuleHandleW(nullptr),
        nullptr);
    if (window == nullptr)
        return false;
    if (!Subclass(window)) {
        ::DestroyWindow(window);
        return false;
    }
    m_ownsWindow = true;
    return true;
}

bool Wnd::Subclass(HWND window)
{
    // The property check finds a window bound to any kit object, not only to this one.
    if (m_hwnd != nullptr || window == nullptr || FromHandle(window) != nullptr)
        return false;
    if (!::SetWindowSubclass(window, SubclassThunk, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        return false;
    m_hwnd = window;
    m_binding = Binding::Subclass;
    // A window that is only subclassed is not owned; CreateControl sets ownership after this
    // returns.
    m_ownsWindow = false;
    ::SetPropW(window, kObjectProperty, this);
    return true;
}

void Wnd::Unsubclass()
{
    // Window and dialog bindings are left as they are.
    if (m_binding == Binding::Subclass)
        Unbind();
}

void Wnd::Destroy()
{
    // Unbinding is not done here: it happens in the thunk at WM_NCDESTROY, during DestroyWindow.
    if (m_hwnd != nullptr)
        ::DestroyWindow(m_hwnd);
}

Wnd* Wnd::FromHandle(HWND window) { return window ? static_cast<Wnd*>(::GetPropW(window, kObjectProperty)) : nullptr; }

bool Wnd::PreTranslateMessage(MSG&) { return false; }

std::wstring Wnd::GetText() const
{
    if (m_hwnd == nullptr)
        return std::wstring();
    // Room for the text, its terminator and one spare character; GetWindowTextW returns the count
    // without the terminator, and zero or a failure gives an empty string.
    std::vector<wchar_t> buffer(static_cast<size_t>(::GetWindowTextLengthW(m_hwnd)) + 2);
    const int length = ::GetWindowTextW(m_hwnd, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data(), length > 0 ? static_cast<size_t>(length) : 0);
}

void Wnd::SetText(const std::wstring& text) const { ::SetWindowTextW(m_hwnd, text.c_str()); }

LRESULT Wnd::Send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageW(m_hwnd, message, wParam, lParam);
}

bool Wnd::Post(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageW(m_hwnd, message, wParam, lParam) != FALSE;
}

RECT Wnd::ClientRect() const
{
    RECT rect = {};
    ::GetClientRect(m_hwnd, &rect);
    return rect;
}

void Wnd::Move(const RECT& rect, bool repaint) const
{
    ::MoveWindow(m_hwnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

void Wnd::Show(int command) const { ::ShowWindow(m_hwnd, command); }

LRESULT Wnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return Default(message, wParam, lParam); }

LRESULT Wnd::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Dispatch reads this flag to tell whether WindowProc passed the message on.
    m_defaultCalled = true;
    switch (m_binding) {
    case Binding::Window:
        return ::DefWindowProcW(m_hwnd, message, wParam, lParam);
    case Binding::Subclass:
        return ::DefSubclassProc(m_hwnd, message, wParam, lParam);
    case Binding::Dialog:
    case Binding::None:
        break;
    }
    // A dialog answers 0 here; its dispatch reports the message as not handled.
    return 0;
}

bool Wnd::OnReflect(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void Wnd::BindDialog(HWND dialog)
{
    m_hwnd = dialog;
    m_binding = Binding::Dialog;
    m_ownsWindow = false;
    ::SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    ::SetPropW(dialog, kObjectProperty, this);
}

// Removes the property, clears whichever slot the binding used and resets all three fields, so the
// object can bind again.
void Wnd::Unbind()
{
    const HWND window = m_hwnd;
    if (window == nullptr)
        return;
    ::RemovePropW(window, kObjectProperty);
    switch (m_binding) {
    case Binding::Window:
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    case Binding::Subclass:
        ::RemoveWindowSubclass(window, SubclassThunk, kSubclassId);
        break;
    case Binding::Dialog:
        ::SetWindowLongPtrW(window, DWLP_USER, 0);
        break;
    case Binding::None:
        break;
    }
    m_hwnd = nullptr;
    m_binding = Binding::None;
    m_ownsWindow = false;
}

// Finds the control a message comes from: the NMHDR sender, the lParam handle, or the
// DRAWITEMSTRUCT item unless it is a menu item. A WM_COMMAND from a menu or an accelerator carries
// lParam 0, so it is never reflected.
bool Wnd::Reflect(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HWND child = nullptr;
    switch (message) {
    case WM_NOTIFY:
        child = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        break;
    case WM_COMMAND:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL:
        child = reinterpret_cast<HWND>(lParam);
        break;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType != ODT_MENU)
            child = item->hwndItem;
        break;
    }
    default:
        return false;
    }
    // Only a direct child's own message: one forwarded from further down is
    // the receiver's to handle (and reflecting it could send it back).
    if (child == nullptr || child == window || ::GetParent(child) != window)
        return false;
    // If OnReflect answers false, the parent goes on to handle the message itself.
    Wnd* target = FromHandle(child);
    return target != nullptr && target->OnReflect(message, wParam, lParam, result);
}

LRESULT Wnd::Dispatch(Wnd* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = true;
    // A handler may send messages to its own window; the nested Dispatch resets the flag, and
    // restoring it afterwards keeps the outer message's value.
    const bool saved = self->m_defaultCalled;
    try {
        LRESULT result = 0;
        // A reflected message skips WindowProc and OnAfterMessage, and handled stays true.
        if (Reflect(window, message, wParam, lParam, result))
            return result;
        self->m_defaultCalled = false;
        result = self->WindowProc(message, wParam, lParam);
        // True only when WindowProc returned without calling Default.
        handled = !self->m_defaultCalled;
        self->m_defaultCalled = saved;
        // Skipped when the handler unbound or destroyed the window, for example by calling
        // Destroy, which leaves m_hwnd null.
        if (message != WM_NCDESTROY && self->m_hwnd == window)
            self->OnAfterMessage(message);
        return result;
    } catch (...) {
        GetAppLog().Write(LOG_ERR, L"Kit", L"exception in the handler of message 0x%04X", message);
        self->m_defaultCalled = saved;
        handled = false;
    }
    // Answer as if nobody had handled the message.
    switch (self->m_binding) {
    case Binding::Window:
        return ::DefWindowProcW(window, message, wParam, lParam);
    case Binding::Subclass:
        return ::DefSubclassProc(window, message, wParam, lParam);
    default:
        return 0;
    }
}

LRESULT CALLBACK Wnd::WindowThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // GWLP_USERDATA is 0 until WM_NCCREATE binds, so messages before it go to DefWindowProcW.
    Wnd* self = reinterpret_cast<Wnd*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // With a null lpCreateParams the window never binds and runs on DefWindowProcW for its whole
    // life.
    if (self == nullptr && message == WM_NCCREATE) {
        self = static_cast<Wnd*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (self != nullptr) {
            self->m_hwnd = window;
            self->m_binding = Binding::Window;
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            ::SetPropW(window, kObjectProperty, self);
        }
    }
    if (self == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    bool handled = true;
    const LRESULT result = Dispatch(self, window, message, wParam, lParam, handled);
    // Unbinds only if the object is still bound to this window.
    if (message == WM_NCDESTROY && self->m_hwnd == window) {
        self->Unbind();
        self->OnFinalMessage();
    }
    return result;
}

LRESULT CALLBACK Wnd::SubclassThunk(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR refData)
{
    // After Unbind removes the subclass, this thunk is no longer called for the window.
    Wnd* self = reinterpret_cast<Wnd*>(refData);
    bool handled = true;
    const LRESULT result = Dispatch(self, window, message, wParam, lParam, handled);
    if (message == WM_NCDESTROY && self->m_hwnd == window) {
        self->Unbind();
        self->OnFinalMessage();
    }
    return result;
}

} // namespace kit

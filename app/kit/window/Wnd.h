#pragma once
// The one window base of the kit.
//
// Binding: a window of a class registered with RegisterWindowClass gets its
// object through CreateWindowExW's lpParam; the object is bound at
// WM_NCCREATE (messages before it go to DefWindowProcW) and unbound after
// WM_NCDESTROY. A common control is bound by subclassing it with
// SetWindowSubclass (its reference data is the object; GWLP_USERDATA stays
// the control's). Dialogs bind at WM_INITDIALOG (kit/dialog/Dialog.h). In
// every case all messages go to the one virtual WindowProc; what it does not
// handle it passes to Default. No exception leaves a window procedure: the
// thunk catches everything, logs it and answers as if the message was not
// handled.
//
// Reflection: before a window sees WM_NOTIFY, WM_COMMAND from a control,
// WM_DRAWITEM of a control, WM_CTLCOLOR* or a scroll message from a control
// that is its direct child, the kit object of that control (if it has one)
// gets it through OnReflect.
// A control answers true to take it (the parent then never sees it) and
// raises its own typed events from there.
#include <windows.h>

#include <string>

namespace kit {

class Wnd {
public:
    Wnd() = default;
    // A window this object created is destroyed with it; a subclassed window
    // that it did not create is only released.
    virtual ~Wnd();
    Wnd(const Wnd&) = delete;
    Wnd& operator=(const Wnd&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    bool IsWindow() const { return m_hwnd != nullptr; }

    // Registers a window class whose windows bind their kit object (idempotent
    // for the same name). background may be null (the window paints itself).
    static bool RegisterWindowClass(const wchar_t* className, UINT style = CS_DBLCLKS, HBRUSH background = nullptr,
        HICON icon = nullptr, HICON smallIcon = nullptr, HCURSOR cursor = nullptr);

    // Creates a window of a class registered with RegisterWindowClass and
    // binds this object to it. False when it already has a window or creation
    // failed (WM_CREATE answering -1 included).
    bool Create(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle, const RECT& rect,
        HWND parent, UINT_PTR idOrMenu);
    // The same with position and size (CW_USEDEFAULT allowed).
    bool Create(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y, int cx,
        int cy, HWND parent, UINT_PTR idOrMenu);
    // Creates a window of any other class (a common control) and subclasses it.
    bool CreateControl(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, const RECT& rect,
        HWND parent, UINT id);
    // Subclasses an existing window (a dialog's control); false when this
    // object or that window is already bound.
    bool Subclass(HWND window);
    // Gives up a subclassed window without destroying it.
    void Unsubclass();
    // Destroys the window; the object stays usable for a new one.
    void Destroy();

    // The kit object bound to a window, or null.
    static Wnd* FromHandle(HWND window);

    // Runs before the message loop translates a keyboard or mouse message that
    // is aimed at this window or one of its descendants, innermost first;
    // true when it was used up.
    virtual bool PreTranslateMessage(MSG& msg);

    // Small helpers.
    std::wstring GetText() const;
    void SetText(const std::wstring& text) const;
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    RECT ClientRect() const;
    void Move(const RECT& rect, bool repaint = true) const;
    void Show(int command) const;

protected:
    // The one message handler. Unhandled messages go to Default.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What the window would do without this object: DefWindowProcW, the
    // control's own procedure, or "not handled" for a dialog.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    // A message reflected from the parent (see above); true takes it and
    // result is the parent's answer.
    virtual bool OnReflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Called after the window's last message, when the object is unbound.
    virtual void OnFinalMessage() { }
    // Called after WindowProc handled a message (not for WM_NCDESTROY).
    virtual void OnAfterMessage(UINT message) { (void)message; }

private:
    // The dialog base binds at WM_INITDIALOG and shares the dispatch.
    friend class Dialog;
    enum class Binding { None, Window, Subclass, Dialog };

    void BindDialog(HWND dialog);
    void Unbind();
    // Reflection, then WindowProc, under catch(...); handled is false when
    // the message went to Default (dialogs answer FALSE then).
    static LRESULT Dispatch(Wnd* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    static LRESULT CALLBACK WindowThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SubclassThunk(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR refData);
    static bool Reflect(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HWND m_hwnd = nullptr;
    Binding m_binding = Binding::None;
    bool m_ownsWindow = false;
    bool m_defaultCalled = false; // Default ran for the message being dispatched
};

} // namespace kit

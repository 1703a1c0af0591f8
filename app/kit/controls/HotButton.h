#pragma once
// An owner-drawn push button that knows when the mouse is over it. Its
// window id and text stay those of a plain button, so other programs can
// find, read and click it (BM_CLICK); its click reaches the parent as the
// usual WM_COMMAND unless onClick takes it. Every click is one, also the
// second of a quick pair.
#include "kit/window/Wnd.h"

#include <windows.h>

#include <functional>
#include <string>

namespace kit {

class HotButton : public Wnd {
public:
    bool Create(HWND parent, UINT id, const std::wstring& text, const RECT& rect, DWORD extraStyle = 0);

    bool IsHot() const { return m_hot; }
    // The window that had the keyboard focus before the button last took it
    // (a click gives a button the focus); null when none did.
    HWND FocusBefore() const { return m_focusBefore; }
    // Checked look (owner-drawn buttons have no check state of their own).
    void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }

    // Paints the button; `hot` while the mouse is over it.
    std::function<void(const DRAWITEMSTRUCT& item, bool hot)> onDraw;
    // When set, takes the click instead of the parent.
    std::function<void()> onClick;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool m_hot = false;
    bool m_checked = false;
    HWND m_focusBefore = nullptr;
};

} // namespace kit

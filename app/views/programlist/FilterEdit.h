#pragma once
// The search box above the installed-programs list, bound to the list: the
// box is a control of the main frame's search bar (a kit dialog), whose
// EN_CHANGE reaches this object by reflection; every change of its text is
// raised as an event.
#include "kit/window/Wnd.h"

#include <functional>
#include <string>

class CFilterEdit : public kit::Wnd {
public:
    // Binds the box and shows the hint text while it is empty; false when it
    // is bound already or is no window.
    bool Attach(HWND edit, const std::wstring& hint);

    std::function<void(const std::wstring& text)> onTextChanged;

protected:
    bool OnReflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

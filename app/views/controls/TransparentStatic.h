#pragma once
// A static text that looks transparent on a dialog with a picture behind it:
// the text is drawn without a background, over a copy of what the parent
// showed under the control when it was first erased.
#include "kit/window/Gdi.h"
#include "kit/window/Wnd.h"

class CTransparentStatic : public kit::Wnd {
public:
    // Binds a static control of a kit dialog.
    bool Attach(HWND control) { return Subclass(control); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void EraseBackground(HDC dc);

    kit::ScopedBitmap m_background; // the parent's picture under the control
};

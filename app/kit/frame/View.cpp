#include "kit/frame/View.h"

#include "kit/frame/FrameWnd.h"
#include "kit/frame/KitIds.h"

namespace kit {

const wchar_t View::kClassName[] = L"QbKitView";

bool View::CreateView(HWND parent, const RECT& rect, UINT id, Document* document, DWORD style, DWORD exStyle)
{
    static const bool registered
        = RegisterWindowClass(kClassName, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    if (!registered)
        return false;
    m_document = document;
    return Create(kClassName, L"", style, exStyle, rect, parent, id);
}

FrameWnd* View::GetParentFrame() const
{
    for (HWND window = ::GetParent(Hwnd()); window != nullptr; window = ::GetParent(window)) {
        if (FrameWnd* frame = dynamic_cast<FrameWnd*>(Wnd::FromHandle(window)))
            return frame;
    }
    return nullptr;
}

LRESULT View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kWmInitialUpdate:
        OnInitialUpdate();
        return 0;
    case WM_MOUSEACTIVATE: {
        // The default procedure asks the parent first, so a view inside
        // another view is made active after its container: the view that
        // was clicked is the one that stays active.
        const LRESULT result = Default(message, wParam, lParam);
        if (FrameWnd* frame = GetParentFrame())
            frame->SetActiveView(this);
        return result;
    }
    case WM_DESTROY:
        if (FrameWnd* frame = GetParentFrame()) {
            if (frame->GetActiveView() == this)
                frame->SetActiveView(nullptr);
        }
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit

#pragma once
// A view: a child window that shows (part of) the document, inside a frame,
// a splitter pane or a container view. It is a command target: while it is
// the frame's active view, commands reach it first.
#include "kit/frame/CommandTarget.h"
#include "kit/window/Wnd.h"

#include <functional>
#include <memory>

namespace kit {

class Document;
class FrameWnd;

class View : public Wnd, public CommandTarget {
public:
    static const wchar_t kClassName[];

    // Creates the view's window as a child (id = its pane or child number).
    bool CreateView(HWND parent, const RECT& rect, UINT id, Document* document,
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, DWORD exStyle = 0);

    Document* GetDocument() const { return m_document; }
    // The frame that holds the view, or null.
    FrameWnd* GetParentFrame() const;
    // Called once after the frame, its views and the document exist
    // (kWmInitialUpdate); the owner of a view created later sends it itself.
    virtual void OnInitialUpdate() { }

protected:
    // Handles kWmInitialUpdate; a click makes the view the frame's active view.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Document* m_document = nullptr;
};

using ViewFactory = std::function<std::unique_ptr<View>()>;

} // namespace kit

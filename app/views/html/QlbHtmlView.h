#pragma once
// A view that hosts the WebBrowser control over its whole client area and
// answers the browser's questions through the overridable operations of
// kit::BrowserClient. Copy, cut, paste and print go to the browser's
// document; without a document they do nothing and are disabled.
#include "kit/frame/View.h"
#include "kit/ole/BrowserClient.h"
#include "kit/ole/BrowserHost.h"
#include "views/ViewContext.h"

#include <string>

class CQlbHtmlView : public kit::View, public kit::BrowserClient {
public:
    explicit CQlbHtmlView(const SViewContext& context)
        : m_context(context)
    {
    }
    ~CQlbHtmlView() override;

    // Creates the view window and the browser (child id 0xE900) over its
    // client area. False, with no window left, when the view's window cannot
    // be made; a browser that cannot be made leaves the page blank.
    bool Create(HWND parent, const RECT& rect, UINT id, kit::Document* document, DWORD style = WS_CHILD | WS_VISIBLE,
        DWORD exStyle = 0);

    // The pages here only navigate to "about:blank" with nothing else.
    HRESULT Navigate(const std::wstring& url, DWORD flags = 0, const std::wstring& targetFrame = std::wstring(),
        const std::wstring& headers = std::wstring());
    // The document's IDispatch, AddRef'd; null when the browser has none.
    // Virtual for tests that stand in a document.
    virtual IDispatch* GetHtmlDocument() const { return m_host.Document(); }
    kit::BrowserHost& Host() { return m_host; }
    const SViewContext& Context() const { return m_context; }

    // The view, the frames around it, then the browser's own accelerators;
    // Tab and Shift+Tab go to the browser before the frames (the page's links).
    bool PreTranslateMessage(MSG& msg) override;
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(kit::CmdState& state) override;

    // The status text becomes the frame's message text.
    void OnStatusTextChange(const std::wstring& text) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Moves the browser over the client area, its border outside.
    void ResizeBrowser();

    SViewContext m_context;

private:
    kit::BrowserHost m_host;
};

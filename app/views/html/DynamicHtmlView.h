#pragma once
// A page view whose content is HTML text the program makes itself: a
// refresh builds the page's XML document, transforms it with the page's
// style sheet, and, when the HTML changed, navigates to "about:blank"; when
// that blank document has loaded, the content is written into it.
//
// Only that written content is the program's own: window.external is handed
// to a document only while its address is "about:blank", and the security
// answers of the host trust nothing else. The browser may never yield a
// document (no HTML engine installed): then the page stays blank and every
// call that needs the document answers FALSE.
#include "views/html/QlbHtmlView.h"

#include "foundation/QlbResult.h"

#include <string>
#include <vector>

class CXMLMan;

// Keys the pages must not act on: Ctrl+F (find), Ctrl+N (new window) and
// Ctrl+P (print). The state is whether Ctrl went down last.
class CPageKeyFilter {
public:
    // S_OK takes the message from the browser, S_FALSE lets it through.
    HRESULT Filter(const MSG& message);

private:
    bool m_bControlDown = false;
};

class CDynamicHtmlView : public CQlbHtmlView {
public:
    explicit CDynamicHtmlView(const SViewContext& context)
        : CQlbHtmlView(context)
    {
    }

    // Creates the page's window (clipping its children) and its browser.
    bool CreatePage(HWND parent, const RECT& rect, UINT id, kit::Document* document);

    // Rebuilds the page (see above). Nothing happens while refresh is disabled.
    virtual void Refresh();
    void EnableRefresh(bool enable) { m_bRefreshEnabled = enable; }
    bool IsRefreshEnabled() const { return m_bRefreshEnabled; }
    // The pane was shown to the user (the details and news tabs).
    virtual void OnActivateView() { m_bActivated = true; }

    void SetContent(const std::wstring& content) { m_sContent = content; }
    const std::wstring& GetContent() const { return m_sContent; }
    // Writes the content into the browser's blank document.
    BOOL WriteContent();
    // Calls a function of the page's script with text arguments (virtual
    // for tests that record the calls).
    virtual BOOL CallScript(const std::wstring& name, const std::vector<std::wstring>& args);
    // Sets the rating into the loaded page; FALSE for a rating below 1.
    BOOL ChangeRating(int rating);

    // Decodes %-escaped UTF-8 of two or three bytes that the HTML output of
    // the transformation leaves in addresses; only well-formed sequences are
    // decoded, anything else stays as it is.
    static std::wstring DecodeUtf8Escapes(const std::wstring& text);
    // Whether a completed document gets the content: not a page of the
    // product's web site, and not the content "ignore".
    static bool ShouldWriteContent(const std::wstring& url, const std::wstring& content);
    // Loads the content (after a byte-order mark) into the document when it
    // is blank: its saved HTML is empty or "<HTML></HTML>". FALSE for a null
    // document or a failing call.
    static BOOL WriteContentTo(IUnknown* document, const std::wstring& content);
    // The page function call on a document (IHTMLDocument2 and its script
    // object); the document is closed again whenever it answered.
    static BOOL CallScriptOnDocument(
        IDispatch* document, const std::wstring& name, const std::vector<std::wstring>& args);

    // The address prefix of the product's web site.
    static const wchar_t kProductSitePrefix[];

    // Browser questions and events.
    HRESULT OnShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object) override;
    HRESULT OnTranslateAccelerator(LPMSG message, const GUID* group, DWORD command) override;
    HRESULT OnGetExternal(IDispatch** external) override;
    void OnStatusTextChange(const std::wstring& text) override;
    void OnDocumentComplete(const std::wstring& url) override;

protected:
    // The page's document and style sheet.
    virtual CQlbResult BuildDocument(CXMLMan& xml) = 0;
    virtual const wchar_t* StyleSheet() const = 0;
    virtual DWORD PageExStyle() const { return 0; }
    // A new content was stored (before the navigation).
    virtual void OnContentChanged() { }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool m_bActivated = false;

private:
    std::wstring m_sContent;
    bool m_bRefreshEnabled = false;
    CPageKeyFilter m_keyFilter;
};

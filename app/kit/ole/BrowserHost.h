#pragma once
// The WebBrowser ActiveX control hosted in a window of our own: a small OLE
// container (client site, in-place site and frame, document host UI handler,
// security manager, service provider, DWebBrowserEvents2 sink) that forwards
// every question and event to a kit::BrowserClient.
//
// The site is a COM object of its own with a reference count: the browser
// may hold it beyond Destroy, so Destroy detaches the client first and every
// late call then gets the answer of a host without owner (E_FAIL for the UI
// handler, the default action for security, nothing for events).
// The interfaces are separate nested objects because IOleInPlaceFrame and
// IDocHostUIHandler both have an EnableModeless with the same signature.
//
// Main thread only. The browser may never yield a document (an installation
// without an HTML engine): Document() is then null and callers must cope.
#include "kit/ole/BrowserClient.h"

#include <windows.h>
#include <exdisp.h>

#include <string>

namespace kit {

class BrowserSite;

class BrowserHost {
public:
    BrowserHost() = default;
    ~BrowserHost();
    BrowserHost(const BrowserHost&) = delete;
    BrowserHost& operator=(const BrowserHost&) = delete;

    // Creates the control as a visible child of parent over rect, in-place
    // activated, with its events going to client. False (nothing left
    // behind) when the control cannot be created or does not answer
    // IWebBrowser2.
    bool Create(HWND parent, const RECT& rect, BrowserClient* client);
    // Closes the control and detaches the client; safe to call twice.
    void Destroy();

    bool IsCreated() const { return m_pBrowser != nullptr; }
    IWebBrowser2* Browser() const { return m_pBrowser; }
    // The control's own window; null before Create.
    HWND Window() const;
    // The document's IDispatch, AddRef'd; null when the browser has none.
    IDispatch* Document() const;
    // The address of the shown document; empty when there is none.
    std::wstring LocationUrl() const;

    // Navigates to url; flags, target frame and headers as IWebBrowser2::Navigate takes them.
    HRESULT Navigate(const std::wstring& url, DWORD flags = 0, const std::wstring& targetFrame = std::wstring(),
        const std::wstring& headers = std::wstring());
    // Places the control over rect of the parent's client area.
    void SetRect(const RECT& rect);
    // The browser's own accelerator handling (S_OK when it took the message).
    HRESULT TranslateAccelerator(MSG* message);

    // The site's interfaces and the event sink, for direct questions and
    // events (tests); AddRef'd, null before Create.
    IUnknown* Site() const;
    IDispatch* EventSink() const;

    // Tests make the control's creation fail, as on a system that cannot
    // make it: the factory stands in for creating the control's object; null
    // goes back to the system's.
    using ControlFactory = HRESULT (*)(IOleObject** object);
    static void SetControlFactoryForTests(ControlFactory factory);

private:
    BrowserSite* m_pSite = nullptr;
    IWebBrowser2* m_pBrowser = nullptr;
    IOleObject* m_pObject = nullptr;
    DWORD m_cookie = 0;
};

} // namespace kit

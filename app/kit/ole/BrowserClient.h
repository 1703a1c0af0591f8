#pragma once
// What a hosted WebBrowser control asks its owner, and the events it
// reports. kit::BrowserHost forwards the browser's host questions
// (IDocHostUIHandler, IInternetSecurityManager) and its DWebBrowserEvents2
// events to one BrowserClient; every operation has the default answer a
// plain host gives, and an owner overrides what it needs.
//
// Security: only the content the owner writes itself, into "about:blank", is
// trusted. Any other address gets the browser's default answer, so a page
// reached by navigation runs in its own zone with the default permissions.
#include <windows.h>
#include <mshtmhst.h>
#include <urlmon.h>

#include <string>

namespace kit {

// The address of the owner's own written content.
extern const wchar_t kBlankPage[];

class BrowserClient {
public:
    virtual ~BrowserClient() = default;

    // IDocHostUIHandler.
    virtual HRESULT OnShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object);
    // S_FALSE and no object: the page has no window.external.
    virtual HRESULT OnGetExternal(IDispatch** external);
    // Adds 0x40000000 (the system's DOCHOSTUIFLAG_DPI_AWARE).
    virtual HRESULT OnGetHostInfo(DOCHOSTUIINFO* info);
    virtual HRESULT OnShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget,
        IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document);
    virtual HRESULT OnHideUI() { return S_OK; }
    virtual HRESULT OnUpdateUI() { return S_OK; }
    virtual HRESULT OnEnableModeless(BOOL) { return S_OK; }
    virtual HRESULT OnDocWindowActivate(BOOL) { return S_OK; }
    virtual HRESULT OnFrameWindowActivate(BOOL) { return S_OK; }
    virtual HRESULT OnResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
    virtual HRESULT OnTranslateAccelerator(LPMSG message, const GUID* group, DWORD command);
    virtual HRESULT OnGetOptionKeyPath(LPOLESTR* key, DWORD reserved);
    virtual HRESULT OnFilterDataObject(IDataObject* object, IDataObject** result);
    virtual HRESULT OnTranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated);
    virtual HRESULT OnGetDropTarget(IDropTarget* dropTarget, IDropTarget** result);

    // DWebBrowserEvents2; cancel flags start FALSE.
    virtual void OnNavigateComplete2(const std::wstring& url) { (void)url; }
    virtual void OnBeforeNavigate2(const std::wstring& url, DWORD flags, const std::wstring& targetFrame,
        const SAFEARRAY* postData, const std::wstring& headers, BOOL* cancel);
    virtual void OnStatusTextChange(const std::wstring& text) { (void)text; }
    virtual void OnProgressChange(long progress, long progressMax) { (void)progress, (void)progressMax; }
    virtual void OnCommandStateChange(long command, BOOL enable) { (void)command, (void)enable; }
    virtual void OnDownloadBegin() { }
    virtual void OnDownloadComplete() { }
    virtual void OnTitleChange(const std::wstring& title) { (void)title; }
    virtual void OnPropertyChange(const std::wstring& property) { (void)property; }
    virtual void OnNewWindow2(IDispatch** dispatch, BOOL* cancel);
    virtual void OnDocumentComplete(const std::wstring& url) { (void)url; }
    virtual void OnQuit() { }
    virtual void OnVisible(BOOL visible) { (void)visible; }
    virtual void OnToolBar(BOOL toolBar) { (void)toolBar; }
    virtual void OnMenuBar(BOOL menuBar) { (void)menuBar; }
    virtual void OnStatusBar(BOOL statusBar) { (void)statusBar; }
    virtual void OnFullScreen(BOOL fullScreen) { (void)fullScreen; }
    virtual void OnTheaterMode(BOOL theaterMode) { (void)theaterMode; }
    virtual void OnNavigateError(const std::wstring& url, const std::wstring& frame, long statusCode, BOOL* cancel);

    // IInternetSecurityManager: the zone and the URL actions. The defaults
    // trust "about:blank" only and give every other address the default.
    virtual HRESULT OnMapUrlToZone(LPCWSTR url, DWORD* zone);
    virtual HRESULT OnProcessUrlAction(LPCWSTR url, DWORD action, BYTE* policy, DWORD policySize);
};

// True for "about:blank" exactly (case-insensitive, as the browser compares schemes).
bool IsBlankPage(LPCWSTR url);

} // namespace kit

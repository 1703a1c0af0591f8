#pragma once
// Fixed answers for a browser control that the program hosts outside its
// page views: no context menu, a themed view without 3-D border or scroll
// bars (host flags 0x4000000C), the bridge as window.external while the program's own content
// ("about:blank") is shown, and the browser's default for every security
// question.
#include "kit/ole/BrowserClient.h"

class CImpIDispatch;
namespace kit {
class BrowserHost;
}

class CCustomControlSite : public kit::BrowserClient {
public:
    // host: the browser these answers are for; bridge may be null.
    CCustomControlSite(const kit::BrowserHost* host, CImpIDispatch* bridge)
        : m_pHost(host)
        , m_pBridge(bridge)
    {
    }

    HRESULT OnShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object) override;
    HRESULT OnGetHostInfo(DOCHOSTUIINFO* info) override;
    HRESULT OnShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget,
        IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document) override;
    HRESULT OnHideUI() override { return S_OK; }
    HRESULT OnUpdateUI() override { return S_OK; }
    HRESULT OnEnableModeless(BOOL) override { return E_NOTIMPL; }
    HRESULT OnDocWindowActivate(BOOL) override { return E_NOTIMPL; }
    HRESULT OnFrameWindowActivate(BOOL) override { return E_NOTIMPL; }
    HRESULT OnResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return E_NOTIMPL; }
    HRESULT OnTranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
    HRESULT OnGetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
    HRESULT OnFilterDataObject(IDataObject* object, IDataObject** result) override;
    HRESULT OnTranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) override;
    HRESULT OnGetDropTarget(IDropTarget* dropTarget, IDropTarget** result) override;
    HRESULT OnGetExternal(IDispatch** external) override;
    HRESULT OnMapUrlToZone(LPCWSTR url, DWORD* zone) override;
    HRESULT OnProcessUrlAction(LPCWSTR url, DWORD action, BYTE* policy, DWORD policySize) override;

private:
    const kit::BrowserHost* m_pHost;
    CImpIDispatch* m_pBridge;
};

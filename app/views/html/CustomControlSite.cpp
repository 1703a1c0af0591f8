/*
 * Answers a hosted browser's UI and security questions with fixed values. The only state it
 * consults is for window.external, which needs both the bridge and the host's current address.
 * Optional hooks return E_NOTIMPL with their output nulled, and the security hooks defer to the
 * browser's defaults.
 */
#include "views/html/CustomControlSite.h"

#include "kit/ole/BrowserHost.h"
#include "views/html/ImpIDispatch.h"

namespace {

template <typename T> HRESULT NotImplemented(T** out)
{
    // The out-parameter is nulled so the caller sees no stale pointer alongside E_NOTIMPL.
    if (out != nullptr)
        *out = nullptr;
    return E_NOTIMPL;
}

} // namespace

// S_OK tells the browser the menu was handled, so none is shown.
HRESULT CCustomControlSite::OnShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_OK; }

HRESULT CCustomControlSite::OnGetHostInfo(DOCHOSTUIINFO* info)
{
    if (info == nullptr)
        return E_POINTER;
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_DPI_AWARE;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT CCustomControlSite::OnShowUI(
    DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*, IOleInPlaceUIWindow*)
{
    return S_OK;
}

HRESULT CCustomControlSite::OnGetOptionKeyPath(LPOLESTR* key, DWORD) { return NotImplemented(key); }

HRESULT CCustomControlSite::OnFilterDataObject(IDataObject*, IDataObject** result) { return NotImplemented(result); }

HRESULT CCustomControlSite::OnTranslateUrl(DWORD, LPWSTR, LPWSTR* translated) { return NotImplemented(translated); }

HRESULT CCustomControlSite::OnGetDropTarget(IDropTarget*, IDropTarget** result) { return NotImplemented(result); }

HRESULT CCustomControlSite::OnGetExternal(IDispatch** external)
{
    if (external == nullptr)
        return E_POINTER;
    *external = nullptr;
    // S_FALSE with a null result refuses window.external when there is no bridge, no host, or the
    // address is not the blank page.
    if (m_pBridge == nullptr || m_pHost == nullptr || !kit::IsBlankPage(m_pHost->LocationUrl().c_str()))
        return S_FALSE;
    *external = m_pBridge;
    // The caller owns the returned reference under COM rules, so it gets its own AddRef.
    m_pBridge->AddRef();
    return S_OK;
}

// INET_E_DEFAULT_ACTION hands the choice back to the browser's own default.
HRESULT CCustomControlSite::OnMapUrlToZone(LPCWSTR, DWORD*) { return INET_E_DEFAULT_ACTION; }

HRESULT CCustomControlSite::OnProcessUrlAction(LPCWSTR, DWORD, BYTE*, DWORD) { return INET_E_DEFAULT_ACTION; }

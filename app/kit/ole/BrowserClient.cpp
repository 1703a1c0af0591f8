// Default answers of a browser host: see BrowserClient.h.
#include "kit/ole/BrowserClient.h"

#include <cstring>

namespace kit {

const wchar_t kBlankPage[] = L"about:blank";

// Null gives false. "ABOUT:BLANK" gives true; "about:blank#top" gives false.
bool IsBlankPage(LPCWSTR url) { return url != nullptr && _wcsicmp(url, kBlankPage) == 0; }

// S_FALSE lets the browser show its own context menu.
HRESULT BrowserClient::OnShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_FALSE; }

HRESULT BrowserClient::OnGetExternal(IDispatch** external)
{
    // Each out pointer is cleared before S_FALSE, so the caller finds no object.
    if (external != nullptr)
        *external = nullptr;
    return S_FALSE;
}

HRESULT BrowserClient::OnGetHostInfo(DOCHOSTUIINFO* info)
{
    if (info == nullptr)
        return E_POINTER;
    // The flag is ORed in, so the flags the browser already set are kept.
    info->dwFlags |= DOCHOSTUIFLAG_DPI_AWARE;
    return S_OK;
}

HRESULT BrowserClient::OnShowUI(
    DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*, IOleInPlaceUIWindow*)
{
    // S_FALSE leaves the browser's own menus and toolbars in place.
    return S_FALSE;
}

// S_FALSE means the key was not handled here, so the browser processes it.
HRESULT BrowserClient::OnTranslateAccelerator(LPMSG, const GUID*, DWORD) { return S_FALSE; }

HRESULT BrowserClient::OnGetOptionKeyPath(LPOLESTR* key, DWORD)
{
    if (key != nullptr)
        *key = nullptr;
    return S_FALSE;
}

HRESULT BrowserClient::OnFilterDataObject(IDataObject*, IDataObject** result)
{
    if (result != nullptr)
        *result = nullptr;
    return S_FALSE;
}

HRESULT BrowserClient::OnTranslateUrl(DWORD, LPWSTR, LPWSTR* translated)
{
    if (translated != nullptr)
        *translated = nullptr;
    return S_FALSE;
}

HRESULT BrowserClient::OnGetDropTarget(IDropTarget*, IDropTarget** result)
{
    if (result != nullptr)
        *result = nullptr;
    return S_FALSE;
}

void BrowserClient::OnBeforeNavigate2(
    const std::wstring&, DWORD, const std::wstring&, const SAFEARRAY*, const std::wstring&, BOOL* cancel)
{
    *cancel = FALSE;
}

void BrowserClient::OnNewWindow2(IDispatch**, BOOL* cancel) { *cancel = FALSE; }

void BrowserClient::OnNavigateError(const std::wstring&, const std::wstring&, long, BOOL* cancel) { *cancel = FALSE; }

HRESULT BrowserClient::OnMapUrlToZone(LPCWSTR url, DWORD* zone)
{
    // INET_E_DEFAULT_ACTION sends every other address to the default security manager.
    if (!IsBlankPage(url))
        return INET_E_DEFAULT_ACTION;
    if (zone == nullptr)
        return E_POINTER;
    *zone = URLZONE_TRUSTED;
    return S_OK;
}

HRESULT BrowserClient::OnProcessUrlAction(LPCWSTR url, DWORD, BYTE* policy, DWORD policySize)
{
    if (!IsBlankPage(url))
        return INET_E_DEFAULT_ACTION;
    // The policy is written only when the buffer can hold a DWORD.
    if (policy != nullptr && policySize >= sizeof(DWORD)) {
        const DWORD allow = URLPOLICY_ALLOW;
        memcpy(policy, &allow, sizeof(allow));
    }
    return S_OK;
}

} // namespace kit

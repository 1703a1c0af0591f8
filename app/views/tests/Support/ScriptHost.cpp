/*
 * Hosts the system's JScript engine in-process, with this object as its script site. The
 * constructor creates the engine, gets its parse interface, registers the site and calls InitNew.
 * m_pParse is set only when every step succeeds, so IsReady and Run both depend on it. AddItem
 * registers names that the engine later resolves through GetItemInfo. Run executes text, and the
 * engine reports failures through OnScriptError into m_lastError.
 */
#include "ScriptHost.h"

namespace {

// {F414C260-6AC0-11CF-B6D1-00AA00BBBB58}
const CLSID kClsidJScript = { 0xF414C260, 0x6AC0, 0x11CF, { 0xB6, 0xD1, 0x00, 0xAA, 0x00, 0xBB, 0xBB, 0x58 } };

} // namespace

CScriptHost::CScriptHost()
{
    if (FAILED(CoCreateInstance(
            kClsidJScript, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, reinterpret_cast<void**>(&m_pScript))))
        return;
    IActiveScriptParse* parse = nullptr;
    // From here on, an early return keeps m_pScript, and the destructor releases it.
    if (FAILED(m_pScript->QueryInterface(__uuidof(IActiveScriptParse), reinterpret_cast<void**>(&parse))))
        return;
    if (FAILED(m_pScript->SetScriptSite(this)) || FAILED(parse->InitNew())) {
        parse->Release();
        return;
    }
    m_pParse = parse;
}

// The engine is closed while both of its interfaces are still held, and released only after that.
CScriptHost::~CScriptHost()
{
    if (m_pGlobal != nullptr)
        m_pGlobal->Release();
    if (m_pScript != nullptr)
        m_pScript->Close();
    if (m_pParse != nullptr)
        m_pParse->Release();
    if (m_pScript != nullptr)
        m_pScript->Release();
}

void CScriptHost::AddItem(const std::wstring& name, IDispatch* object)
{
    // The map stores the pointer without AddRef, so the object must outlive the host; adding a
    // name again replaces the entry.
    m_items[name] = object;
    if (m_pScript != nullptr)
        m_pScript->AddNamedItem(name.c_str(), SCRIPTITEM_ISVISIBLE);
}

HRESULT CScriptHost::Run(const std::wstring& code)
{
    if (m_pParse == nullptr)
        return E_FAIL;
    m_lastError.clear();
    // In the connected state, ParseScriptText runs the text at once instead of only queueing it.
    m_pScript->SetScriptState(SCRIPTSTATE_CONNECTED);
    EXCEPINFO exception {};
    const HRESULT hr = m_pParse->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, 0, 0, 0, nullptr, &exception);
    // The message itself arrives through OnScriptError; these strings are freed only so that
    // nothing leaks.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

IDispatch* CScriptHost::Global()
{
    // The dispatch is fetched once, cached and released in the destructor; a null item name asks
    // for the global one.
    if (m_pGlobal == nullptr && m_pScript != nullptr)
        m_pScript->GetScriptDispatch(nullptr, &m_pGlobal);
    return m_pGlobal;
}

HRESULT STDMETHODCALLTYPE CScriptHost::QueryInterface(REFIID riid, void** object)
{
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IActiveScriptSite)) {
        *object = static_cast<IActiveScriptSite*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE CScriptHost::GetLCID(LCID* lcid)
{
    *lcid = LOCALE_USER_DEFAULT;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CScriptHost::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo)
{
    // This host never supplies type information, so the out value is cleared before any lookup.
    if ((mask & SCRIPTINFO_ITYPEINFO) != 0 && typeInfo != nullptr)
        *typeInfo = nullptr;
    auto found = m_items.find(name);
    if (found == m_items.end())
        return TYPE_E_ELEMENTNOTFOUND;
    if ((mask & SCRIPTINFO_IUNKNOWN) != 0 && item != nullptr) {
        *item = found->second;
        found->second->AddRef();
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CScriptHost::GetDocVersionString(BSTR* version)
{
    *version = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CScriptHost::OnScriptError(IActiveScriptError* error)
{
    EXCEPINFO exception {};
    // When no description is available, a fixed text still makes LastError non-empty, which marks
    // the run as failed.
    if (SUCCEEDED(error->GetExceptionInfo(&exception)) && exception.bstrDescription != nullptr)
        m_lastError = exception.bstrDescription;
    else
        m_lastError = L"script error";
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return S_OK;
}

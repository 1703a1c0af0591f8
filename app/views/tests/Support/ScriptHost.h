#pragma once
// The real JScript engine of the system, hosting named items (window,
// document, external) the way a page's script sees them. Reference counting
// of the site is bookkeeping only: the host lives on the test's stack.
#include <windows.h>
#include <activscp.h>

#include <map>
#include <string>

class CScriptHost : public IActiveScriptSite {
public:
    CScriptHost();
    virtual ~CScriptHost();
    CScriptHost(const CScriptHost&) = delete;
    CScriptHost& operator=(const CScriptHost&) = delete;

    // False when JScript cannot be created.
    bool IsReady() const { return m_pParse != nullptr; }
    // A global name for the object; call before Run.
    void AddItem(const std::wstring& name, IDispatch* object);
    // Runs script text; the HRESULT of the parse and run. A script error's
    // message is kept in LastError.
    HRESULT Run(const std::wstring& code);
    // The engine's global object (its functions are members); not AddRef'd.
    IDispatch* Global();
    const std::wstring& LastError() const { return m_lastError; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetLCID(LCID* lcid) override;
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override;
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* version) override;
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override;
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

private:
    IActiveScript* m_pScript = nullptr;
    IActiveScriptParse* m_pParse = nullptr;
    IDispatch* m_pGlobal = nullptr;
    std::map<std::wstring, IDispatch*> m_items;
    std::wstring m_lastError;
};

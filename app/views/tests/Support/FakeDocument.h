#pragma once
// A stand-in for the browser's document in contract tests (no HTML engine
// under Wine): it saves a given HTML text (UTF-16 with a byte-order mark, as
// the browser does) and records what is loaded into it.
#include <windows.h>
#include <ocidl.h>

#include <string>

class CFakeDocument : public IDispatch, public IPersistStreamInit {
public:
    explicit CFakeDocument(const std::wstring& saved, bool hasPersist = true)
        : m_saved(saved)
        , m_bHasPersist(hasPersist)
    {
    }
    virtual ~CFakeDocument() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override;
    HRESULT STDMETHODCALLTYPE Save(LPSTREAM stream, BOOL clearDirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitNew() override { return S_OK; }

    std::wstring m_saved;
    std::wstring m_loaded;
    int m_loads = 0;

private:
    bool m_bHasPersist;
};

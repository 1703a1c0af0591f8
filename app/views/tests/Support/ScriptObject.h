#pragma once
// A small script object for the JScript tests: named properties any script
// can read and write, and methods the test provides. It stands in for the
// page's window, document and elements. Reference counting is bookkeeping
// only: the test owns the object and keeps it beyond the engine's life.
#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CScriptObject : public IDispatch {
public:
    // Arguments in script order, each converted to text.
    using Method = std::function<void(const std::vector<std::wstring>& args, VARIANT* result)>;

    CScriptObject() = default;
    virtual ~CScriptObject();
    CScriptObject(const CScriptObject&) = delete;
    CScriptObject& operator=(const CScriptObject&) = delete;

    void SetMethod(const std::wstring& name, Method method) { m_methods[name] = std::move(method); }
    void SetText(const std::wstring& name, const std::wstring& value);
    void SetObject(const std::wstring& name, IDispatch* object);
    // The property as text; empty when unset.
    std::wstring GetText(const std::wstring& name) const;
    bool Has(const std::wstring& name) const { return m_values.count(name) != 0; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(
        DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override;

private:
    const std::wstring& NameOf(DISPID id) const { return m_names[static_cast<size_t>(id - 1)]; }

    std::vector<std::wstring> m_names; // DISPID i + 1
    std::map<std::wstring, VARIANT> m_values;
    std::map<std::wstring, Method> m_methods;
};

// A page's document for scripts: write() collects text, getElementById
// hands out one element object per id (made on first use).
class CScriptDocument {
public:
    CScriptDocument();
    IDispatch* Dispatch() { return &m_document; }
    CScriptObject& Element(const std::wstring& id);
    std::wstring m_written;

private:
    CScriptObject m_document;
    std::map<std::wstring, std::unique_ptr<CScriptObject>> m_elements;
};

// A variant's text (VariantChangeType to BSTR); empty when it does not convert.
std::wstring VariantText(const VARIANT& value);

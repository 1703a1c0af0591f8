/*
 * Provides a late-bound IDispatch whose members come into being by name. GetIDsOfNames gives each
 * new name the next DISPID, starting at 1. Invoke maps the DISPID back to that name, then either
 * calls a method the test supplied or reads or writes a stored VARIANT. CScriptDocument builds a
 * document on this object: write() appends to m_written, and getElementById() hands out child
 * objects that the document owns. VariantText turns arguments and stored values into text.
 */
#include "ScriptObject.h"

CScriptObject::~CScriptObject()
{
    for (auto& entry : m_values)
        VariantClear(&entry.second);
}

void CScriptObject::SetText(const std::wstring& name, const std::wstring& value)
{
    // A new map slot is zero-initialised, which is VT_EMPTY, so clearing it is harmless.
    VARIANT& slot = m_values[name];
    VariantClear(&slot);
    slot.vt = VT_BSTR;
    slot.bstrVal = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
}

void CScriptObject::SetObject(const std::wstring& name, IDispatch* object)
{
    VARIANT& slot = m_values[name];
    VariantClear(&slot);
    slot.vt = VT_DISPATCH;
    slot.pdispVal = object;
    // The added reference is dropped when the slot is cleared, either on overwrite or in the
    // destructor.
    object->AddRef();
}

std::wstring CScriptObject::GetText(const std::wstring& name) const
{
    auto found = m_values.find(name);
    return found == m_values.end() ? std::wstring() : VariantText(found->second);
}

HRESULT STDMETHODCALLTYPE CScriptObject::QueryInterface(REFIID riid, void** object)
{
    if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IUnknown)) {
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE CScriptObject::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CScriptObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    // No name is ever refused, so a script can assign new properties. On an empty object, "title"
    // gets 1, then "value" gets 2, and "title" again gets 1. An id of 0 means not found yet.
    for (UINT i = 0; i < count; ++i) {
        const std::wstring name = names[i];
        DISPID id = 0;
        for (size_t n = 0; n < m_names.size() && id == 0; ++n)
            if (m_names[n] == name)
                id = static_cast<DISPID>(n + 1);
        if (id == 0) {
            m_names.push_back(name);
            id = static_cast<DISPID>(m_names.size());
        }
        ids[i] = id;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CScriptObject::Invoke(
    DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*)
{
    if (id < 1 || static_cast<size_t>(id) > m_names.size())
        return DISP_E_MEMBERNOTFOUND;
    const std::wstring name = NameOf(id);
    auto method = m_methods.find(name);
    if (method != m_methods.end() && (flags & DISPATCH_METHOD) != 0) {
        std::vector<std::wstring> args;
        // Arguments arrive last-first. For f("a","b"), rgvarg[0] is "b", and reading from the end
        // gives {"a","b"}.
        for (UINT i = params->cArgs; i > 0; --i)
            args.push_back(VariantText(params->rgvarg[i - 1]));
        if (result != nullptr)
            VariantInit(result);
        method->second(args, result);
        return S_OK;
    }
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0 && params->cArgs >= 1) {
        VARIANT& slot = m_values[name];
        VariantClear(&slot);
        // VariantCopyInd stores the value rather than a by-reference pointer into the caller's
        // variant.
        return VariantCopyInd(&slot, &params->rgvarg[0]);
    }
    if ((flags & DISPATCH_PROPERTYGET) != 0 && result != nullptr) {
        VariantInit(result);
        auto found = m_values.find(name);
        // Reading a property that was never set succeeds with an empty variant.
        return found == m_values.end() ? S_OK : VariantCopy(result, &found->second);
    }
    return DISP_E_MEMBERNOTFOUND;
}

CScriptDocument::CScriptDocument()
{
    m_document.SetMethod(L"write", [this](const std::vector<std::wstring>& args, VARIANT*) {
        for (const std::wstring& text : args)
            m_written += text;
    });
    m_document.SetMethod(L"getElementById", [this](const std::vector<std::wstring>& args, VARIANT* result) {
        if (args.empty() || result == nullptr)
            return;
        result->vt = VT_DISPATCH;
        // No AddRef is needed. The element stays alive because m_elements owns it and never
        // removes it.
        result->pdispVal = &Element(args[0]);
    });
}

CScriptObject& CScriptDocument::Element(const std::wstring& id)
{
    // The same id always returns the same object, so values a script sets remain visible to the
    // test through Element.
    std::unique_ptr<CScriptObject>& element = m_elements[id];
    if (!element)
        element = std::make_unique<CScriptObject>();
    return *element;
}

std::wstring VariantText(const VARIANT& value)
{
    VARIANT text;
    VariantInit(&text);
    std::wstring out;
    // If the conversion fails, for example on a type with no text form, the result is an empty
    // string.
    if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR)) && text.vt == VT_BSTR
        && text.bstrVal != nullptr)
        out.assign(text.bstrVal, SysStringLen(text.bstrVal));
    VariantClear(&text);
    return out;
}

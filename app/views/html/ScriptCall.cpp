/*
 * Looks up a script function by name and invokes it as a method with text arguments, discarding
 * its return value.
 */
#include "views/html/ScriptCall.h"

BOOL CallScriptFunction(IDispatch* script, const std::wstring& name, const std::vector<std::wstring>& args)
{
    if (script == nullptr)
        return FALSE;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = { const_cast<LPOLESTR>(name.c_str()) };
    if (FAILED(script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id)))
        return FALSE;

    // Automation takes the arguments last first.
    std::vector<VARIANT> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // Automation's rgvarg is reversed: for args {"a", "b"} the array holds "b" at index 0 and
        // "a" at index 1.
        VARIANT& value = values[args.size() - 1 - i];
        VariantInit(&value);
        value.vt = VT_BSTR;
        // SysAllocStringLen copies by length, so an argument's embedded null characters are kept.
        value.bstrVal = SysAllocStringLen(args[i].data(), static_cast<UINT>(args[i].size()));
    }
    DISPPARAMS params {};
    params.rgvarg = values.empty() ? nullptr : values.data();
    params.cArgs = static_cast<UINT>(values.size());
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr
        = script->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    // Every argument BSTR is freed whether or not the call succeeded.
    VariantClear(&result);
    for (VARIANT& value : values)
        VariantClear(&value);
    return SUCCEEDED(hr) ? TRUE : FALSE;
}

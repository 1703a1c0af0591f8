// Writing the content into the browser's document and calling its script.
#include "views/html/DynamicHtmlView.h"

#include "views/html/ScriptCall.h"
#include "views/html/StreamOnString.h"

#include <mshtml.h>
#include <ocidl.h>

// Gives FALSE for a null document or one without IPersistStreamInit. Otherwise the HRESULT of Save
// decides, or that of Load when the document was blank. A document with other content gives TRUE
// and is left unchanged.
BOOL CDynamicHtmlView::WriteContentTo(IUnknown* document, const std::wstring& content)
{
    if (document == nullptr)
        return FALSE;
    IPersistStreamInit* persist = nullptr;
    if (FAILED(document->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))))
        return FALSE;
    MyCStreamOnCString source(std::wstring(1, wchar_t(0xFEFF)) + content);
    MyCStreamOnCString saved;
    // Save with FALSE leaves the dirty flag as it is. The saved text only tells whether the
    // document is blank, and the comparison ignores case.
    HRESULT hr = persist->Save(&saved, FALSE);
    // Only a blank document is replaced: a page the user navigated to stays.
    if (SUCCEEDED(hr) && (saved.GetText().empty() || _wcsicmp(saved.GetText().c_str(), L"<HTML></HTML>") == 0))
        hr = persist->Load(&source);
    persist->Release();
    return SUCCEEDED(hr) ? TRUE : FALSE;
}

BOOL CDynamicHtmlView::CallScriptOnDocument(
    IDispatch* document, const std::wstring& name, const std::vector<std::wstring>& args)
{
    if (document == nullptr)
        return FALSE;
    IHTMLDocument2* html = nullptr;
    if (FAILED(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html))) || html == nullptr)
        return FALSE;
    BOOL called = FALSE;
    IDispatch* script = nullptr;
    if (SUCCEEDED(html->get_Script(&script)) && script != nullptr) {
        called = CallScriptFunction(script, name, args);
        script->Release();
    }
    // close runs whenever IHTMLDocument2 was obtained, whether or not the script object was found
    // or the call succeeded.
    html->close();
    html->Release();
    return called;
}

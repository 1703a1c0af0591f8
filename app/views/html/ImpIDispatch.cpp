// window.external of the pages: see ImpIDispatch.h.
#include "views/html/ImpIDispatch.h"

#include "foundation/ResourceModule.h"
#include "res/resource.h"
#include "views/FrameOperations.h"

#include <cwchar>
#include <cstdlib>
#include <string>

namespace {

// One argument converted on a copy; ok is false when it does not convert.
class CArgument {
public:
    // The source is copied with VariantCopyInd, which follows a by-reference argument to its
    // value, and is then converted into m_value. Ok requires both steps to succeed and the result
    // to have exactly the requested type. m_value is initialised first so the destructor can clear
    // it in every case.
    CArgument(const VARIANT& source, VARTYPE type)
    {
        VariantInit(&m_value);
        VARIANT plain;
        VariantInit(&plain);
        m_bOk = SUCCEEDED(VariantCopyInd(&plain, const_cast<VARIANT*>(&source)))
            && SUCCEEDED(VariantChangeType(&m_value, &plain, 0, type)) && m_value.vt == type;
        VariantClear(&plain);
    }
    ~CArgument() { VariantClear(&m_value); }
    CArgument(const CArgument&) = delete;
    CArgument& operator=(const CArgument&) = delete;

    bool Ok() const { return m_bOk; }
    std::wstring Text() const
    {
        // The length comes from the BSTR, so embedded null characters are kept; a null BSTR reads
        // as empty text.
        return m_value.bstrVal != nullptr ? std::wstring(m_value.bstrVal, SysStringLen(m_value.bstrVal))
                                          : std::wstring();
    }
    int Number() const { return static_cast<int>(m_value.lVal); }

private:
    VARIANT m_value;
    bool m_bOk = false;
};

// How many arguments each method takes; -1 for any count.
int ExpectedArgumentCount(DISPID dispId)
{
    // Every method not listed, GetString and the one-text and one-number methods among them, takes
    // exactly one argument.
    switch (dispId) {
    case CImpIDispatch::kStartClose:
    case CImpIDispatch::kStartScan:
        return -1;
    case CImpIDispatch::kRatingChange:
        return 3;
    case CImpIDispatch::kGetPrice:
    case CImpIDispatch::kSaveNotes:
        return 2;
    default:
        return 1;
    }
}

} // namespace

// GetIDsOfNames gives each name its index in this table plus one as its DISPID.
const wchar_t* const CImpIDispatch::kMethodNames[15] = {
    L"StartClose",
    L"StartScan",
    L"OpenURL",
    L"OpenReadme",
    L"GotoUpdate",
    L"Uninstall",
    L"Repair",
    L"Modify",
    L"OpenNews",
    L"OpenUpdateSend",
    L"CloseUpdateSend",
    L"RatingChange",
    L"GetPrice",
    L"GetString",
    L"SaveNotes",
};

HRESULT STDMETHODCALLTYPE CImpIDispatch::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IUnknown)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CImpIDispatch::AddRef() { return static_cast<ULONG>(++m_nRefCount); }

ULONG STDMETHODCALLTYPE CImpIDispatch::Release() { return static_cast<ULONG>(--m_nRefCount); }

HRESULT STDMETHODCALLTYPE CImpIDispatch::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CImpIDispatch::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CImpIDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* dispIds)
{
    // A request for no names succeeds without touching the pointers.
    if (count == 0)
        return S_OK;
    if (names == nullptr || dispIds == nullptr)
        return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        dispIds[i] = DISPID_UNKNOWN;
        // Matching is exact and case-sensitive, and a null name stays unknown.
        for (int m = 0; names[i] != nullptr && m < 15; ++m) {
            if (std::wcscmp(names[i], kMethodNames[m]) == 0) {
                dispIds[i] = m + 1;
                break;
            }
        }
        // Unknown names get DISPID_UNKNOWN while the other names in the same request are still
        // resolved; the whole call then reports DISP_E_UNKNOWNNAME.
        if (dispIds[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT STDMETHODCALLTYPE CImpIDispatch::Invoke(
    DISPID dispId, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*)
{
    // A page's call must never bring an exception into the browser.
    try {
        Call(dispId, flags, params, result);
    } catch (...) {
    }
    // The answer is S_OK in every case, also for unknown ids, wrong argument counts or failed
    // conversions, so a page gets no error back.
    return S_OK;
}

void CImpIDispatch::Call(DISPID dispId, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // Ids outside the method range are ignored.
    if (dispId < kStartClose || dispId > kSaveNotes)
        return;
    if (dispId == kGetString) {
        // GetString is served only when both the method flag and the property-get flag are set.
        if ((flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != (DISPATCH_METHOD | DISPATCH_PROPERTYGET))
            return;
    } else {
        // A property read of a method answers true and calls nothing.
        if ((flags & DISPATCH_PROPERTYGET) != 0 && result != nullptr) {
            VariantInit(result);
            result->vt = VT_BOOL;
            result->boolVal = 1;
        }
        // When both flags are set, the result above is filled and the method still runs below.
        if ((flags & DISPATCH_METHOD) == 0)
            return;
    }

    // rgvarg holds the arguments last first: with three arguments, the script's first is rgvarg[2]
    // and its third is rgvarg[0].
    const UINT count = params != nullptr ? params->cArgs : 0;
    const int expected = ExpectedArgumentCount(dispId);
    // A wrong argument count ends the call silently; StartClose and StartScan accept any count and
    // read none.
    if (expected >= 0 && count != static_cast<UINT>(expected))
        return;
    // The arguments arrive last first: the script's first one is the highest.
    auto arg = [&](UINT scriptIndex) -> const VARIANT& { return params->rgvarg[count - 1 - scriptIndex]; };

    if (dispId == kGetString) {
        CArgument id(arg(0), VT_I4);
        if (!id.Ok())
            return;
        std::wstring text;
        // Only ids in the page string range are loaded; any other number gives an empty string.
        if (id.Number() >= IDS_PAGE_FIRST && id.Number() <= IDS_PAGE_LAST)
            text = LoadResString(static_cast<UINT>(id.Number()));
        if (result != nullptr) {
            VariantInit(result);
            result->vt = VT_BSTR;
            // The BSTR goes to the caller through the result VARIANT.
            result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        }
        return;
    }

    // With a null frame, each method below does nothing.
    IFrameOperations* frame = m_pFrame;
    switch (dispId) {
    case kStartClose:
        if (frame != nullptr)
            frame->OnPrograms();
        return;
    case kStartScan:
        if (frame != nullptr)
            frame->OnSearchForUpdates();
        return;
    case kGotoUpdate:
    case kOpenNews: {
        CArgument id(arg(0), VT_I4);
        if (!id.Ok() || frame == nullptr)
            return;
        if (dispId == kGotoUpdate)
            frame->GotoUpdate(id.Number());
        else
            frame->OpenNews(id.Number());
        return;
    }
    case kRatingChange: {
        CArgument key(arg(0), VT_BSTR);
        CArgument previous(arg(1), VT_BSTR);
        CArgument current(arg(2), VT_BSTR);
        if (key.Ok() && previous.Ok() && current.Ok() && frame != nullptr)
            frame->RatingChange(key.Text(), _wtoi(previous.Text().c_str()), _wtoi(current.Text().c_str()));
        return;
    }
    case kGetPrice: {
        CArgument linkId(arg(0), VT_BSTR);
        CArgument name(arg(1), VT_BSTR);
        if (linkId.Ok() && name.Ok() && frame != nullptr)
            frame->GetPrice(name.Text(), _wtoi(linkId.Text().c_str()));
        return;
    }
    case kSaveNotes: {
        CArgument notes(arg(0), VT_BSTR);
        CArgument key(arg(1), VT_BSTR);
        // Notes come first from the script and the key second, but the frame gets the key and then
        // the notes.
        if (notes.Ok() && key.Ok() && frame != nullptr)
            frame->SaveNotes(key.Text(), notes.Text());
        return;
    }
    default:
        break;
    }

    // The methods that take one text.
    CArgument text(arg(0), VT_BSTR);
    // Only the one-text methods reach this point; a failed conversion or a null frame skips all of
    // them.
    if (!text.Ok() || frame == nullptr)
        return;
    switch (dispId) {
    case kOpenURL:
        frame->OpenURL(text.Text());
        break;
    case kOpenReadme:
        frame->OpenReadme(text.Text());
        break;
    case kUninstall:
        frame->Uninstall(text.Text());
        break;
    case kRepair:
        frame->Repair(text.Text());
        break;
    case kModify:
        frame->Modify(text.Text());
        break;
    case kOpenUpdateSend:
        frame->OpenUpdateSend(text.Text());
        break;
    case kCloseUpdateSend:
        frame->CloseUpdateSend(text.Text());
        break;
    default:
        break;
    }
}

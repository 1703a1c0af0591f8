#pragma once
// window.external of the program's pages: an IDispatch with fifteen methods
// that hand their arguments to the main frame (GetString reads the string
// table instead).
//
// One object lives as long as the application; its reference count is
// bookkeeping only, Release never deletes it. The pages are the callers, so
// nothing they pass is trusted: every argument is converted on a copy
// (VariantChangeType, by-reference values included), and a call whose
// arguments do not convert, whose count is wrong or that finds no frame does
// nothing and still answers S_OK. Only the main thread calls it.
#include <windows.h>
#include <oaidl.h>

class IFrameOperations;

class CImpIDispatch : public IDispatch {
public:
    enum : DISPID {
        kStartClose = 1,
        kStartScan,
        kOpenURL,
        kOpenReadme,
        kGotoUpdate,
        kUninstall,
        kRepair,
        kModify,
        kOpenNews,
        kOpenUpdateSend,
        kCloseUpdateSend,
        kRatingChange,
        kGetPrice,
        kGetString,
        kSaveNotes,
    };

    CImpIDispatch() = default;
    virtual ~CImpIDispatch() = default;
    CImpIDispatch(const CImpIDispatch&) = delete;
    CImpIDispatch& operator=(const CImpIDispatch&) = delete;

    // The frame the methods call; null while there is none (calls then do nothing).
    void SetFrame(IFrameOperations* frame) { m_pFrame = frame; }
    IFrameOperations* GetFrame() const { return m_pFrame; }

    // The method names in DISPID order (index 0 is DISPID 1).
    static const wchar_t* const kMethodNames[15];

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(
        REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* dispIds) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispId, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
        VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

private:
    void Call(DISPID dispId, WORD flags, DISPPARAMS* params, VARIANT* result);

    LONG m_nRefCount = 0;
    IFrameOperations* m_pFrame = nullptr;
};

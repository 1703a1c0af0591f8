#pragma once
// A minimal IStream over a text, made on the caller's stack while a page is
// written into a document or a document saves its HTML. Reference counting
// is bookkeeping only: the stream lives as long as the caller's scope.
//
// Read serves the text as UTF-16 bytes from a byte position; Write appends
// UTF-16 (without its byte-order mark) or, when the bytes are not UTF-16,
// text of the ANSI code page.
#include <windows.h>
#include <objidl.h>

#include <string>

class MyCStreamOnCString : public IStream {
public:
    MyCStreamOnCString() = default;
    explicit MyCStreamOnCString(const std::wstring& text)
        : m_sText(text)
    {
    }
    virtual ~MyCStreamOnCString() = default;
    MyCStreamOnCString(const MyCStreamOnCString&) = delete;
    MyCStreamOnCString& operator=(const MyCStreamOnCString&) = delete;

    const std::wstring& GetText() const { return m_sText; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG size, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    std::wstring m_sText;
    ULONG m_nPosition = 0; // in bytes
};

/*
 * Fakes a browser document for COM callers. It answers IUnknown and IDispatch, and answers the
 * stream persistence interfaces only when built with persistence. Load records a stream's text,
 * and Save writes the given text behind a byte-order mark.
 */
#include "FakeDocument.h"

HRESULT STDMETHODCALLTYPE CFakeDocument::QueryInterface(REFIID riid, void** object)
{
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    if (m_bHasPersist && (IsEqualIID(riid, IID_IPersistStreamInit) || IsEqualIID(riid, IID_IPersistStream))) {
        *object = static_cast<IPersistStreamInit*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE CFakeDocument::Load(LPSTREAM stream)
{
    ++m_loads;
    m_loaded.clear();
    wchar_t buffer[64];
    ULONG read = 0;
    // Appends whole characters from each read, for as long as reads return S_OK with data.
    while (stream->Read(buffer, sizeof(buffer), &read) == S_OK && read > 0)
        m_loaded.append(buffer, read / sizeof(wchar_t));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CFakeDocument::Save(LPSTREAM stream, BOOL)
{
    // With no text to save, nothing is written, not even the mark.
    if (m_saved.empty())
        return S_OK;
    const std::wstring text = std::wstring(1, wchar_t(0xFEFF)) + m_saved;
    ULONG written = 0;
    return stream->Write(text.data(), static_cast<ULONG>(text.size() * sizeof(wchar_t)), &written);
}

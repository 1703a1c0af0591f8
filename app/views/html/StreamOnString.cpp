/*
 * Implements both sides of the text stream. Read copies the text's UTF-16 bytes forward from a
 * byte position. Write appends to the same text, so bytes written show up in later reads and in
 * GetText.
 */
#include "views/html/StreamOnString.h"

#include <algorithm>
#include <cstring>
#include <new>

HRESULT STDMETHODCALLTYPE MyCStreamOnCString::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISequentialStream) || IsEqualIID(riid, IID_IStream)) {
        *object = static_cast<IStream*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE MyCStreamOnCString::Read(void* buffer, ULONG size, ULONG* read)
{
    if (read != nullptr)
        *read = 0;
    if (buffer == nullptr)
        return E_POINTER;
    const size_t total = m_sText.size() * sizeof(wchar_t);
    // Once the position reaches the end, every read returns S_FALSE with zero bytes. For example,
    // a 3-character text is 6 bytes, so reads of 4 give 4, then 2, then S_FALSE.
    if (m_nPosition >= total)
        return S_FALSE;
    const ULONG count = static_cast<ULONG>(std::min<size_t>(size, total - m_nPosition));
    std::memcpy(buffer, reinterpret_cast<const BYTE*>(m_sText.data()) + m_nPosition, count);
    m_nPosition += count;
    if (read != nullptr)
        *read = count;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MyCStreamOnCString::Write(const void* bytes, ULONG size, ULONG* written)
{
    if (written != nullptr)
        *written = 0;
    if (bytes == nullptr)
        return E_POINTER;
    try {
        int tests = IS_TEXT_UNICODE_UNICODE_MASK;
        if (size >= sizeof(wchar_t) && IsTextUnicode(bytes, static_cast<int>(size), &tests)) {
            const wchar_t* text = static_cast<const wchar_t*>(bytes);
            ULONG count = size / sizeof(wchar_t);
            ULONG used = size;
            // The mark is dropped only when IsTextUnicode reports a signature and the first
            // character is 0xFEFF; written then counts the bytes without it.
            if ((tests & IS_TEXT_UNICODE_SIGNATURE) != 0 && count > 0 && text[0] == 0xFEFF) {
                ++text;
                --count;
                used -= sizeof(wchar_t);
            }
            m_sText.append(text, count);
            if (written != nullptr)
                *written = used;
            return S_OK;
        }
        const int length
            = MultiByteToWideChar(CP_ACP, 0, static_cast<const char*>(bytes), static_cast<int>(size), nullptr, 0);
        // A failed or empty conversion appends nothing but still reports every byte as written,
        // with S_OK.
        if (length > 0) {
            std::wstring text(static_cast<size_t>(length), L'\0');
            MultiByteToWideChar(CP_ACP, 0, static_cast<const char*>(bytes), static_cast<int>(size), &text[0], length);
            m_sText += text;
        }
        if (written != nullptr)
            *written = size;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

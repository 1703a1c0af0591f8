/*
 * Turns a Windows error code into the system's message text, with its trailing line end and spaces
 * removed.
 */
#include "foundation/SystemErrorText.h"

#include "foundation/StrFormat.h"

std::wstring SystemErrorText(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    // If the system has no text for code N, the result is "Error N".
    return text.empty() ? FormatW(L"Error %lu", static_cast<unsigned long>(code)) : text;
}

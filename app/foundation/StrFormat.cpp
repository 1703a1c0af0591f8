/*
 * Formats printf-style text into std::wstring through a buffer that grows until the result fits.
 * Converts between UTF-16 and UTF-8, sizing each result with a first measuring call to the Windows
 * converter.
 */
#include "foundation/StrFormat.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

std::wstring FormatWV(const wchar_t* format, va_list args)
{
    if (format == nullptr)
        return std::wstring();
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        // Each attempt needs its own copy of args, because a formatting pass consumes the list and
        // the loop may retry.
        va_copy(copy, args);
        int written = _vsnwprintf(buffer.data(), buffer.size() - 1, format, copy);
        va_end(copy);
        // One slot is held back from the count, so a result that fills every offered slot is
        // treated as possibly cut and retried with a larger buffer.
        if (written >= 0 && static_cast<size_t>(written) < buffer.size() - 1)
            return std::wstring(buffer.data(), static_cast<size_t>(written));
        if (buffer.size() >= (64u << 20)) // a runaway format: cut, never loop forever
            return std::wstring(buffer.data(), buffer.size() - 1);
        // The buffer grows 256, 512, 1024 and so on, up to 64Mi characters.
        buffer.assign(buffer.size() * 2, L'\0');
    }
}

std::wstring FormatW(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring text = FormatWV(format, args);
    va_end(args);
    return text;
}

std::string ToUtf8(const wchar_t* text, size_t length)
{
    if (text == nullptr || length == 0)
        return std::string();
    // The first call, with no output buffer, returns the byte count needed; zero or less gives an
    // empty string.
    int needed = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return std::string();
    std::string out(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &out[0], needed, nullptr, nullptr);
    return out;
}

std::string ToUtf8(const std::wstring& text) { return ToUtf8(text.data(), text.size()); }

std::wstring FromUtf8(const char* text, size_t length)
{
    if (text == nullptr || length == 0)
        return std::wstring();
    int needed = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0);
    if (needed <= 0)
        return std::wstring();
    std::wstring out(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), &out[0], needed);
    return out;
}

std::wstring FromUtf8(const std::string& text) { return FromUtf8(text.data(), text.size()); }

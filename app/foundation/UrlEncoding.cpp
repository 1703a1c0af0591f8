/*
 * Builds one query-string parameter: each value character is copied, turned into "+", or
 * percent-encoded byte by byte from its UTF-8 form, with a surrogate pair encoded as one
 * character.
 */
#include "foundation/UrlEncoding.h"

#include "foundation/StrFormat.h"

#include <windows.h>

namespace {

std::wstring PercentEncodeUnits(const wchar_t* units, int count)
{
    // One or two UTF-16 units give at most 4 UTF-8 bytes, so 8 is enough; a failed conversion
    // returns 0 and adds nothing.
    char bytes[8] = {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, units, count, bytes, sizeof(bytes), nullptr, nullptr);
    std::wstring encoded;
    for (int i = 0; i < length; ++i)
        encoded += FormatW(L"%%%02X", static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
    return encoded;
}

bool IsHighSurrogate(wchar_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLowSurrogate(wchar_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

// For example '/' (0x2F) and '?' (0x3F) are encoded, while letters, digits and 0x7F-0xA0 are
// copied as they are.
bool NeedsPercentEncoding(wchar_t ch) { return (ch >= 0x21 && ch <= 0x2F) || (ch >= 0x3A && ch <= 0x3F) || ch > 0xA0; }

} // namespace

std::wstring PercentEncodeChar(wchar_t ch) { return PercentEncodeUnits(&ch, 1); }

std::wstring UrlEncodeParam(const std::wstring& name, const std::wstring& value)
{
    if (name.empty() || value.empty())
        return std::wstring();
    std::wstring out = name + L"=";
    for (size_t i = 0; i < value.size(); ++i) {
        const wchar_t ch = value[i];
        if (ch == L' ') {
            out += L'+';
        } else if (IsHighSurrogate(ch) && i + 1 < value.size() && IsLowSurrogate(value[i + 1])) {
            // Encoding each half alone would give two U+FFFD: the character would be lost.
            out += PercentEncodeUnits(&value[i], 2);
            // Skips the low half already encoded with its high half; U+1F600 gives "%F0%9F%98%80".
            ++i;
        } else if (NeedsPercentEncoding(ch)) {
            out += PercentEncodeChar(ch);
        } else {
            out += ch;
        }
    }
    return out;
}

/*
 * Filters text down to the characters that XML 1.0 allows, and can give the result as UTF-8.
 */
#include "foundation/XmlText.h"

#include "foundation/StrFormat.h"

namespace {

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One UTF-16 unit that is no surrogate half.
bool IsXmlChar(wchar_t c)
{
    if (c < 0x20)
        return c == L'\t' || c == L'\n' || c == L'\r';
    // Also drops 0xFFFE and 0xFFFF.
    return c < 0xD800 || (c >= 0xE000 && c <= 0xFFFD);
}

} // namespace

std::wstring XmlAllowedText(const std::wstring& text)
{
    std::wstring kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // A high half is kept only together with the low half that follows it; a lone half of
        // either kind is dropped, so L"a\xD800b" gives L"ab".
        if (IsHighSurrogate(c)) {
            if (i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                kept.push_back(c);
                kept.push_back(text[++i]);
            }
            continue;
        }
        if (IsXmlChar(c))
            kept.push_back(c);
    }
    return kept;
}

std::string XmlAllowedUtf8(const std::wstring& text) { return ToUtf8(XmlAllowedText(text)); }

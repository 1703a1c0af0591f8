// Text conversions between the program's UTF-16 texts and the UTF-8 texts of
// the service records and program-list files.
#include "inventory/connection/SoapCon.h"

#include <cstring>

#include "inventory/connection/SoapConCall.h"
#include "foundation/StrFormat.h"

namespace {

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A character XML 1.0 allows, for one UTF-16 unit that is no surrogate half.
// One character outside them makes the service refuse the whole request.
bool IsXmlChar(wchar_t c)
{
    if (c < 0x20)
        return c == L'\t' || c == L'\n' || c == L'\r';
    return c < 0xD800 || (c >= 0xE000 && c <= 0xFFFD);
}

} // namespace

std::string CSoapCon::WideToUtf8(const std::wstring& text)
{
    std::wstring kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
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
    return ToUtf8(kept);
}

std::string* NewUtf8(struct soap* context, const std::wstring& text)
{
    std::string* value = soap_new_std__string(context);
    if (value != nullptr)
        *value = CSoapCon::WideToUtf8(text);
    return value;
}

BOOL CSoapCon::Utf8ToWide(const char* text, std::wstring& out)
{
    if (text == nullptr || *text == '\0')
        return FALSE;
    out = FromUtf8(text, std::strlen(text));
    return out.empty() ? FALSE : TRUE;
}

BOOL CSoapCon::Utf8ToWide(const std::string* text, std::wstring& out)
{
    return text == nullptr ? FALSE : Utf8ToWide(text->c_str(), out);
}

// Text conversions between the program's UTF-16 texts and the UTF-8 texts of
// the service records and program-list files.
#include "inventory/connection/SoapCon.h"

#include <cstring>

#include "foundation/StrFormat.h"

namespace {

// Control characters other than tab, line feed and carriage return are not
// allowed in XML 1.0 text; they are dropped before a text goes out.
bool IsDroppedControl(wchar_t c) { return c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r'; }

} // namespace

std::string CSoapCon::WideToUtf8(const std::wstring& text)
{
    std::wstring kept;
    kept.reserve(text.size());
    for (wchar_t c : text) {
        if (!IsDroppedControl(c))
            kept.push_back(c);
    }
    return ToUtf8(kept);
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

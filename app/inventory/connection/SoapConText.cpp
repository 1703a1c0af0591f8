// Text conversions between the program's UTF-16 texts and the UTF-8 texts of
// the service records and program-list files.
#include "inventory/connection/SoapCon.h"

#include <cstring>

#include "inventory/connection/SoapConCall.h"
#include "foundation/StrFormat.h"
#include "foundation/XmlText.h"

// One character that XML does not allow makes the service refuse the whole
// request.
std::string CSoapCon::WideToUtf8(const std::wstring& text) { return XmlAllowedUtf8(text); }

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

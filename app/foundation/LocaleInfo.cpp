/*
 * Reads the native language and country names and the ISO 639 and ISO 3166 codes of one locale
 * through GetLocaleInfoW, all or none, and builds from them a code such as "de-AT" and the names
 * shown to the user.
 */
#include "foundation/LocaleInfo.h"

#include "foundation/StrFormat.h"

namespace {

// At most 254 characters, as the names were always held.
bool ReadLocaleText(LCID lcid, LCTYPE type, std::wstring& value)
{
    // The buffer holds 254 characters plus the terminator; GetLocaleInfoW returns 0 when the text
    // does not fit or the type cannot be read.
    wchar_t buffer[255] = {};
    if (::GetLocaleInfoW(lcid, type, buffer, 255) <= 0)
        return false;
    value = buffer;
    return true;
}

} // namespace

CLocaleInfo::CLocaleInfo(LCID lcid)
{
    if (lcid == 0)
        return;
    std::wstring language, country, iso639, iso3166;
    // The members are set only after all four reads succeed, so one failed read leaves every name
    // empty and the LCID 0.
    if (!ReadLocaleText(lcid, LOCALE_SNATIVELANGNAME, language)
        || !ReadLocaleText(lcid, LOCALE_SNATIVECTRYNAME, country)
        || !ReadLocaleText(lcid, LOCALE_SISO639LANGNAME, iso639)
        || !ReadLocaleText(lcid, LOCALE_SISO3166CTRYNAME, iso3166))
        return;
    m_lcid = lcid;
    m_sNativeLanguage = language;
    m_sNativeCountry = country;
    m_sIso639 = iso639;
    m_sIso3166 = iso3166;
}

std::wstring CLocaleInfo::GetCode() const
{
    if (m_lcid == 0)
        return std::wstring();
    return FormatW(L"%s-%s", m_sIso639.c_str(), m_sIso3166.c_str());
}

std::wstring CLocaleInfo::GetDisplayName() const
{
    if (m_lcid == 0)
        return std::wstring();
    if (m_sNativeLanguage.find(L'(') != std::wstring::npos)
        return m_sNativeLanguage;
    return FormatW(L"%s (%s)", m_sNativeLanguage.c_str(), m_sNativeCountry.c_str());
}

std::wstring CLocaleInfo::GetLanguageName() const
{
    if (m_lcid == 0)
        return std::wstring();
    // With no "(" in the name, find gives npos and substr keeps the whole name.
    return m_sNativeLanguage.substr(0, m_sNativeLanguage.find(L'('));
}

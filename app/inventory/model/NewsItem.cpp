/*
 * Gives a news message its behaviour: a deep field-by-field copy, a language match that compares
 * culture names by ordinal code points without regard to case and falls back to the part before
 * the first dash, and formatting of the stored date in local time.
 */
#include "inventory/model/NewsItem.h"

#include <windows.h>

#include <cwchar>

void CNewsItem::CopyFrom(const CNewsItem& other)
{
    if (this == &other)
        return;
    m_nNewsId = other.m_nNewsId;
    m_nProductId = other.m_nProductId;
    m_sTitle.assign(other.m_sTitle.c_str(), other.m_sTitle.size());
    m_sUrl.assign(other.m_sUrl.c_str(), other.m_sUrl.size());
    m_sExternUrl.assign(other.m_sExternUrl.c_str(), other.m_sExternUrl.size());
    m_sType.assign(other.m_sType.c_str(), other.m_sType.size());
    m_sCulture.assign(other.m_sCulture.c_str(), other.m_sCulture.size());
    m_tDate = other.m_tDate;
    m_bRead = other.m_bRead;
    m_bNew = other.m_bNew;
}

namespace {

bool SameName(const std::wstring& a, const std::wstring& b)
{
    // Lengths are compared first, so the call runs only on equal sizes; two empty names are equal
    // without the call.
    return a.size() == b.size()
        && (a.empty()
            || CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE)
                == CSTR_EQUAL);
}

} // namespace

bool CNewsItem::IsInLanguage(const std::wstring& languageCode) const
{
    if (SameName(m_sCulture, languageCode))
        return true;
    const size_t cultureDash = m_sCulture.find(L'-');
    const size_t codeDash = languageCode.find(L'-');
    // Both name a region: different locales.
    if (m_sCulture.empty() || (cultureDash != std::wstring::npos && codeDash != std::wstring::npos))
        return false;
    // With at most one dash, the parts before it are compared ("en-us" against "en" compares "en"
    // with "en"); substr with npos keeps the whole text.
    return SameName(m_sCulture.substr(0, cultureDash), languageCode.substr(0, codeDash));
}

std::wstring CNewsItem::FormatDate(const wchar_t* format) const
{
    if (format == nullptr || *format == L'\0')
        return std::wstring();
    struct tm local = {};
    if (_localtime64_s(&local, &m_tDate) != 0)
        return std::wstring();
    wchar_t buffer[256];
    // wcsftime returns 0 when the result and its NUL do not fit in 256 characters, which gives an
    // empty text.
    size_t length = wcsftime(buffer, sizeof(buffer) / sizeof(buffer[0]), format, &local);
    return std::wstring(buffer, length);
}

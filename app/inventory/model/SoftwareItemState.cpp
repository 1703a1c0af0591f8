// Derived values of a program item: list status, locale, install date,
// Windows Installer commands and the submit address.
#include "inventory/model/SoftwareItem.h"

#include "inventory/model/SoftwareItemEnvironment.h"
#include "foundation/StrFormat.h"
#include "foundation/UrlEncoding.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <ctime>

namespace {

const wchar_t kFallbackInstallDate[] = L"20070101";

int ReadDecimal(const std::wstring& text, size_t pos, size_t count)
{
    return static_cast<int>(std::wcstol(text.substr(pos, count).c_str(), nullptr, 10));
}

} // namespace

// The checks run in this order and the first one that matches decides: an excluded item is
// STATE_EXCLUDED even when an update is flagged, and a product id of 0 wins over an unknown
// version.
int CSoftwareItem::GetState() const
{
    if (m_nIncluded == 0)
        return STATE_EXCLUDED;
    if (m_nInstalledHere == 0)
        return STATE_NOT_INSTALLED;
    if (m_nProductId == 0)
        return STATE_UNKNOWN_TO_SERVICE;
    if (m_InstalledVersion.GetText().empty())
        return STATE_VERSION_UNKNOWN;
    return m_nUpdateAvail != 0 ? STATE_UPDATE_AVAILABLE : STATE_CURRENT;
}

// Caches the environment's locale in m_nLanguage the first time it is needed; a nonzero language,
// from the entry or from an earlier call, is never replaced. Without an environment, or when it
// gives 0, the item stays at 0 and the next call asks again.
DWORD CSoftwareItem::GetLocaleId()
{
    if (m_nLanguage == 0) {
        if (ISoftwareItemEnvironment* environment = GetAppSoftwareItemEnvironment())
            m_nLanguage = environment->GetLocaleId();
    }
    return m_nLanguage;
}

void CSoftwareItem::SetFoundOnTimeNow() { m_tFoundOn = _time64(nullptr); }

// Normalises to yyyymmdd. Text with '-' falls back at once, and eight characters without '.' or
// '/' are kept unchecked. Example: "12.05.2008" reads day 12, month 5, year 2008 and becomes
// "20080512"; "05/12/2008" reads the month first and gives the same.
void CSoftwareItem::SetInstallDate(const std::wstring& text)
{
    m_sInstallDate = text;
    int day = 0;
    int month = 0;
    int year = 0;
    if (text.find(L'-') != std::wstring::npos) {
        m_sInstallDate = kFallbackInstallDate;
        return;
    }
    if (text.find(L'.') != std::wstring::npos) {
        // The fixed offsets below need exactly two, two and four digits with separators between
        // them; any other length would read the wrong parts.
        if (text.size() != 10) {
            m_sInstallDate = kFallbackInstallDate;
            return;
        }
        day = ReadDecimal(text, 0, 2);
        month = ReadDecimal(text, 3, 2);
        year = ReadDecimal(text, 6, 4);
    } else if (text.find(L'/') != std::wstring::npos) {
        if (text.size() != 10) {
            m_sInstallDate = kFallbackInstallDate;
            return;
        }
        month = ReadDecimal(text, 0, 2);
        day = ReadDecimal(text, 3, 2);
        year = ReadDecimal(text, 6, 4);
    } else {
        if (text.size() != 8)
            m_sInstallDate = kFallbackInstallDate;
        return;
    }
    // A part that is not a number reads as 0 through wcstol, so it lands in the fallback.
    if (day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 1981 && year <= 2099)
        m_sInstallDate = FormatW(L"%i%02i%02i", year, month, day);
    else
        m_sInstallDate = kFallbackInstallDate;
}

// A date shorter than eight characters (only a cached value can be) counts as
// no date, so no part is read past its end.
int CSoftwareItem::GetInstallYear() const
{
    return m_sInstallDate.size() < 8 ? 1990 : ReadDecimal(m_sInstallDate, 0, 4);
}

int CSoftwareItem::GetInstallMonth() const { return m_sInstallDate.size() < 8 ? 1 : ReadDecimal(m_sInstallDate, 4, 2); }

int CSoftwareItem::GetInstallDay() const { return m_sInstallDate.size() < 8 ? 1 : ReadDecimal(m_sInstallDate, 6, 2); }

std::wstring CSoftwareItem::FormatInstallDate(const std::wstring& format) const
{
    if (m_sInstallDate.empty())
        return std::wstring();
    const int year = GetInstallYear();
    const int month = GetInstallMonth();
    const int day = GetInstallDay();
    if (year < 1970 || year > 3000 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::wstring();
    std::tm date = {};
    // tm_year counts from 1900 and tm_mon from 0: 2008-05-12 goes in as 108, 4, 12.
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // Weekday and day of the year for formats that show them; the date itself stays as given.
    std::tm normalised = date;
    // If this fails, the weekday and day of the year stay 0 from the zeroed struct.
    if (_mkgmtime64(&normalised) != -1) {
        date.tm_wday = normalised.tm_wday;
        date.tm_yday = normalised.tm_yday;
    }
    wchar_t buffer[256] = {};
    // wcsftime returns 0 when the result does not fit in 256 characters or is empty; both cases
    // give an empty string.
    if (std::wcsftime(buffer, sizeof(buffer) / sizeof(buffer[0]), format.c_str(), &date) == 0)
        return std::wstring();
    return buffer;
}

void CSoftwareItem::BuildUninstallCommand()
{
    // Only entries that may be removed and whose command is at least as long as "msiexec.exe" (11
    // characters) are touched. The comparison ignores case, so "MsiExec.exe /I..." matches too.
    if (m_nNoRemove != 0 || m_sUninstallString.size() < 11)
        return;
    std::wstring head = m_sUninstallString.substr(0, 11);
    std::transform(head.begin(), head.end(), head.begin(), [](wchar_t ch) { return std::towlower(ch); });
    // The installer's own command would open its maintenance dialog; /x removes the product.
    if (head == L"msiexec.exe")
        m_sUninstallString = FormatW(L"MsiExec.exe /x%s", m_sRegKey.c_str());
}

void CSoftwareItem::BuildModifyCommand()
{
    // An existing modify path is kept; only a modifiable entry without one gets an installer
    // command built from its key.
    if (m_nNoModify == 0 && m_sModifyPath.empty())
        m_sModifyPath = FormatW(L"MsiExec.exe /I%s", m_sRegKey.c_str());
}

std::wstring CSoftwareItem::GetSubmitUrl() const
{
    // An item with an info link submits to that page's edit form. Otherwise the form address
    // carries the branding key and the item's fields as encoded parameters, and the help link
    // takes precedence over the contact.
    if (!m_InfoLinks.empty())
        return m_InfoLinks.front().m_sUrl + L"/edit";
    const ISoftwareItemEnvironment* environment = GetAppSoftwareItemEnvironment();
    const std::wstring branding
        = environment != nullptr ? environment->GetBrandingKey() : std::wstring(kDefaultBrandingKey);
    std::wstring url = std::wstring(kSubmitFormUrl) + L"\\" + branding + L"?" + UrlEncodeParam(L"name", m_sDisplayName);
    if (!m_InstalledVersion.GetText().empty())
        url += L"&" + UrlEncodeParam(L"version", m_InstalledVersion.GetText());
    if (!m_sPublisher.empty())
        url += L"&" + UrlEncodeParam(L"publisher", m_sPublisher);
    if (!m_sHelpLink.empty())
        url += L"&" + UrlEncodeParam(L"link", m_sHelpLink);
    else if (!m_sContact.empty())
        url += L"&" + UrlEncodeParam(L"link", m_sContact);
    return url;
}

BOOL IsMsiProductCode(const CSoftwareItem* item)
{
    if (item == nullptr)
        return FALSE;
    // The key goes into msiexec command lines: only a real product code may.
    const std::wstring key = item->GetRegKey();
    // A product code is 38 characters: braces around 8-4-4-4-12 hex digits, which puts the dashes
    // at indexes 9, 14, 19 and 24.
    if (key.size() != 38 || key[0] != L'{' || key[37] != L'}')
        return FALSE;
    for (size_t i = 1; i < 37; ++i) {
        const wchar_t c = key[i];
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        const bool hex = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
        if (dash ? c != L'-' : !hex)
            return FALSE;
    }
    return TRUE;
}

/*
 * Turns a software item into the registry values of its product cache key and of its link keys,
 * and decides which of them need writing. ValuesOf fills a fixed table of kValueCount values in
 * the order of kValueNames. LinkValuesOf builds the values of every info, download or buy link in
 * the order of its kind's names. Each SCacheValue holds its own text or bytes, so its Fingerprint
 * can be compared with the print FingerprintsOf takes from a CRegValueSet in the same order.
 * WritesOver uses that comparison to skip unchanged values before WriteTo. CountWrite and
 * GetWriteCount share one process-wide atomic counter.
 */
#include "inventory/store/ProductCacheLayout.h"

#include <atomic>
#include <cstring>
#include <cwchar>
#include <utility>

#include "foundation/QlbDefs.h"
#include "inventory/model/SoftwareItem.h"

namespace {

const wchar_t* const kInfoValueNames[] = { L"Url", L"Type", L"DisplayUrl", L"DisplayName", L"Culture" };
const wchar_t* const kDownloadValueNames[] = { L"Url", L"Type", L"DisplayUrl", L"DisplayName", L"Culture", L"Size" };
// Each kind's names are in the order its LinkValuesOf pushes the values; kLinks pairs these arrays
// with their counts.
const wchar_t* const kBuyValueNames[]
    = { L"Url", L"Picture", L"DisplayUrl", L"DisplayName", L"Culture", L"Price", L"LinkId" };

// Atomic, so writer threads may count without a lock.
std::atomic<unsigned long> g_writes { 0 };

} // namespace

SCacheValue SCacheValue::Text(const wchar_t* name, std::wstring text)
{
    SCacheValue value;
    value.name = name;
    value.type = REG_SZ;
    value.text = std::move(text);
    return value;
}

// An empty text yields a value that is not present. WriteTo then deletes it, and Fingerprint
// reports it as 0.
SCacheValue SCacheValue::TextOrNone(const wchar_t* name, std::wstring text)
{
    SCacheValue value = Text(name, std::move(text));
    value.present = !value.text.empty();
    return value;
}

SCacheValue SCacheValue::Dword(const wchar_t* name, DWORD number)
{
    SCacheValue value;
    value.name = name;
    value.type = REG_DWORD;
    value.size = sizeof(number);
    memcpy(value.bytes, &number, sizeof(number));
    return value;
}

SCacheValue SCacheValue::Binary(const wchar_t* name, const void* data, DWORD size)
{
    SCacheValue value;
    value.name = name;
    value.type = REG_BINARY;
    // Data longer than the inline buffer is cut to the buffer's size, so only those bytes are
    // stored and fingerprinted.
    value.size = size <= sizeof(value.bytes) ? size : static_cast<DWORD>(sizeof(value.bytes));
    memcpy(value.bytes, data, value.size);
    return value;
}

uint64_t SCacheValue::Fingerprint() const
{
    if (!present)
        return 0;
    // A text is hashed with its terminating null: "abc" gives (3 + 1) * 2 = 8 bytes.
    if (type == REG_SZ)
        return CRegValueSet::Fingerprint(type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    return CRegValueSet::Fingerprint(type, bytes, size);
}

// known tells whether a stored print was read. A keepOnly value is written only when it is present
// and the stored print is known to be 0, so it never overwrites or deletes what is stored. Any
// other value is written when nothing is known or the prints differ.
bool SCacheValue::WritesOver(bool known, uint64_t stored) const
{
    if (keepOnly)
        return present && known && stored == 0;
    return !known || stored != Fingerprint();
}

LONG SCacheValue::WriteTo(CRegKey& key) const
{
    if (!present) {
        const LONG code = key.DeleteValue(name);
        // A value that is already missing counts as deleted.
        return code == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : code;
    }
    if (type == REG_SZ)
        return key.SetString(name, text);
    if (type == REG_DWORD) {
        DWORD number = 0;
        memcpy(&number, bytes, sizeof(number));
        return key.SetDword(name, number);
    }
    return key.SetBinary(name, bytes, size);
}

// ValuesOf fills values strictly in this order by index, so a new name needs its call at the same
// position there.
const wchar_t* const CProductCacheLayout::kValueNames[kValueCount] = { L"ID", L"ServerUpdate", L"Name", L"Publisher",
    L"Contact", L"HelpLink", L"HelpPhone", L"Description", L"ShortDescr", L"Category", L"ParCategory", L"Reqs",
    L"UpdateAvail", L"Date", L"Installed", L"DispVerReg", L"FileVer", L"Update", L"Minor", L"UserRating",
    L"UserRatingLoc", L"AvRating", L"Security", L"SysComp", L"Notes" };

const CProductCacheLayout::SLinkKind CProductCacheLayout::kLinks[kLinkKinds] = {
    { L"InfoLinks", L"WriteInfoUrl", kInfoValueNames, static_cast<int>(ARRAYSIZE(kInfoValueNames)) },
    { L"DownloadLinks", L"WriteDownloadUrl", kDownloadValueNames, static_cast<int>(ARRAYSIZE(kDownloadValueNames)) },
    { L"BuyLinks", L"WriteBuyUrl", kBuyValueNames, static_cast<int>(ARRAYSIZE(kBuyValueNames)) },
};

std::wstring CProductCacheLayout::ProductPath(const std::wstring& keyName)
{
    return std::wstring(REG_KEY_PRODUCTS) + L"\\" + keyName;
}

// A backslash would make ProductPath reach a deeper key under the products key, so such names, and
// empty ones, are not cached.
bool CProductCacheLayout::IsCacheableKey(const std::wstring& keyName)
{
    return !keyName.empty() && keyName.find(L'\\') == std::wstring::npos;
}

// Exact, case-sensitive comparison; -1 for a name not in the table.
int CProductCacheLayout::ValueIndex(const wchar_t* name)
{
    for (int i = 0; i < kValueCount; ++i)
        if (wcscmp(kValueNames[i], name) == 0)
            return i;
    return -1;
}

void CProductCacheLayout::ValuesOf(const CSoftwareItem& item, SCacheValue (&values)[kValueCount])
{
    // next indexes both values and kValueNames, so each call below must sit at its name's
    // position.
    int next = 0;
    auto number = [&](DWORD value) {
        values[next] = SCacheValue::Dword(kValueNames[next], value);
        ++next;
    };
    // An empty text is stored by its absence.
    auto text = [&](std::wstring value) {
        values[next] = SCacheValue::TextOrNone(kValueNames[next], std::move(value));
        ++next;
    };
    number(item.m_nProductId);
    number(static_cast<DWORD>(item.m_nServerUpdate));
    text(item.GetDisplayName());
    text(item.GetPublisher());
    text(item.GetContact());
    text(item.GetHelpLink());
    text(item.GetHelpPhone());
    text(item.GetDescription());
    text(item.GetShortDescription());
    text(item.GetCategory());
    text(item.GetParentCategory());
    text(item.GetRequirements());
    number(static_cast<DWORD>(item.m_nUpdateAvail));
    const int64_t foundOn = item.m_tFoundOn;
    // Date, index 13, holds the raw 8 bytes of the int64_t found time.
    values[next] = SCacheValue::Binary(kValueNames[next], &foundOn, sizeof(foundOn));
    ++next;
    text(item.GetInstalledVersion().GetText());
    text(item.GetRegVersionText());
    text(item.GetFileVersion());
    text(item.GetCurrentVersion().GetText());
    text(item.GetMinorUpdateVersion().GetText());
    number(static_cast<DWORD>(item.m_nUserRating));
    number(static_cast<DWORD>(item.m_nUserRatingLoc));
    number(static_cast<DWORD>(item.m_nAvRating));
    number(static_cast<DWORD>(item.m_nSecurity));
    number(static_cast<DWORD>(item.m_nSystemProgram));
    text(item.GetNotes());
    // Only Notes, the last value, is keepOnly: a save adds a note where none is stored but never
    // replaces or removes one.
    values[next - 1].keepOnly = true;
}

void CProductCacheLayout::LinkValuesOf(const CSoftwareItem& item, int kind, std::vector<SCacheValue>& values)
{
    values.clear();
    // Kinds 0 and 1 are info and download links; any other kind is buy links, matching the order
    // of kLinks. Each link appends its kind's full set of values.
    if (kind == 0) {
        SInfoInfos info;
        // Stops at the first index for which the item has no link.
        for (int i = 0; item.GetInfoInfo(i, info); ++i)
            LinkValuesOf(info, values);
    } else if (kind == 1) {
        SDownloadInfos info;
        for (int i = 0; item.GetDownloadInfo(i, info); ++i)
            LinkValuesOf(info, values);
    } else {
        SBuyInfos info;
        for (int i = 0; item.GetBuyInfo(i, info); ++i)
            LinkValuesOf(info, values);
    }
}

// A link key holds every text, an empty one too. The values go in the order
// of the kind's names, as the fingerprints of a read do.
void CProductCacheLayout::LinkValuesOf(const SInfoInfos& info, std::vector<SCacheValue>& values)
{
    const wchar_t* const* name = kInfoValueNames;
    values.push_back(SCacheValue::Text(name[0], info.m_sUrl));
    values.push_back(SCacheValue::Text(name[1], info.m_sType));
    values.push_back(SCacheValue::Text(name[2], info.m_sDisplayUrl));
    values.push_back(SCacheValue::Text(name[3], info.m_sDisplayName));
    values.push_back(SCacheValue::Text(name[4], info.m_sCulture));
}

void CProductCacheLayout::LinkValuesOf(const SDownloadInfos& info, std::vector<SCacheValue>& values)
{
    const wchar_t* const* name = kDownloadValueNames;
    values.push_back(SCacheValue::Text(name[0], info.m_sUrl));
    values.push_back(SCacheValue::Text(name[1], info.m_sType));
    values.push_back(SCacheValue::Text(name[2], info.m_sDisplayUrl));
    values.push_back(SCacheValue::Text(name[3], info.m_sDisplayName));
    values.push_back(SCacheValue::Text(name[4], info.m_sCulture));
    // The size is stored as the raw bytes of m_dSize.
    values.push_back(SCacheValue::Binary(name[5], &info.m_dSize, sizeof(info.m_dSize)));
}

void CProductCacheLayout::LinkValuesOf(const SBuyInfos& info, std::vector<SCacheValue>& values)
{
    const wchar_t* const* name = kBuyValueNames;
    values.push_back(SCacheValue::Text(name[0], info.m_sUrl));
    values.push_back(SCacheValue::Text(name[1], info.m_sPictureUrl));
    values.push_back(SCacheValue::Text(name[2], info.m_sDisplayUrl));
    values.push_back(SCacheValue::Text(name[3], info.m_sDisplayName));
    values.push_back(SCacheValue::Text(name[4], info.m_sCulture));
    values.push_back(SCacheValue::Binary(name[5], &info.m_fPrice, sizeof(info.m_fPrice)));
    values.push_back(SCacheValue::Dword(name[6], static_cast<DWORD>(info.m_nLinkId)));
}

// prints must hold count entries, and prints[i] belongs to names[i], so values built in the same
// order line up with their stored prints.
void CProductCacheLayout::FingerprintsOf(
    const CRegValueSet& read, const wchar_t* const* names, int count, uint64_t* prints)
{
    for (int i = 0; i < count; ++i)
        prints[i] = read.Fingerprint(names[i]);
}

unsigned long CProductCacheLayout::GetWriteCount() { return g_writes.load(); }

void CProductCacheLayout::CountWrite() { g_writes.fetch_add(1); }

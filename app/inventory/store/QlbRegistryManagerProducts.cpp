// The product cache of the registry store: per installed program, what the
// update service last said about it and the user's own notes and ratings, in
// HKCU REG_KEY_PRODUCTS\<item key>, with the links in numbered subkeys.
//
// This topic of CQlbRegistryManager lives with the program model it stores
// (the inventory library), which itself builds on the foundation.
//
// Texts are read back at their stored size (up to kMaxCacheTextBytes against
// corrupt data), so a long text from the service is never lost on a later
// read; links come back in their numeric order.
#include "inventory/store/QlbRegistryManager.h"

#include <algorithm>
#include <cwchar>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "foundation/Log.h"
#include "foundation/QlbHelper.h"
#include "foundation/RegValueSet.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/model/SoftwareList.h"
#include "foundation/StrFormat.h"

namespace {

const wchar_t kInfoLinks[] = L"InfoLinks";
const wchar_t kDownloadLinks[] = L"DownloadLinks";
const wchar_t kBuyLinks[] = L"BuyLinks";

// What the store writes reads back: a bound far above any service text, only
// against corrupt data.
const DWORD kMaxCacheTextBytes = 1024 * 1024;

std::wstring ProductPath(const std::wstring& keyName) { return std::wstring(REG_KEY_PRODUCTS) + L"\\" + keyName; }

// A cache key name is one path component: the uninstall subkey name, which
// cannot hold a backslash; anything else (an imported name) is refused.
bool IsCacheableKey(const std::wstring& keyName)
{
    return !keyName.empty() && keyName.find(L'\\') == std::wstring::npos;
}

// An empty text is stored by its absence; an absent value is already that.
LONG WriteTextOrDelete(CRegKey& key, const wchar_t* name, const std::wstring& text)
{
    if (!text.empty())
        return key.SetString(name, text);
    LONG code = key.DeleteValue(name);
    return code == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : code;
}

// The values of one cache key, read with one enumeration of the key (or, when
// that fails, value by value with the same rules), or taken from a record of
// them made before.
class CCacheKeyReader {
public:
    explicit CCacheKeyReader(const CRegKey& key)
        : m_key(&key)
        , m_values(&m_own)
        , m_loaded(m_own.Load(key) == ERROR_SUCCESS)
    {
    }
    explicit CCacheKeyReader(const CRegValueSet& recorded)
        : m_values(&recorded)
        , m_loaded(true)
    {
    }

    LONG Text(const wchar_t* name, std::wstring& text) const
    {
        return m_loaded ? m_values->QueryString(name, text, kMaxCacheTextBytes)
                        : CQlbRegistryManager::QueryTextValue(*m_key, name, text, kMaxCacheTextBytes);
    }
    LONG Dword(const wchar_t* name, DWORD& value) const
    {
        return m_loaded ? m_values->QueryDword(name, value) : CQlbRegistryManager::QueryDwordValue(*m_key, name, value);
    }
    LONG Exact(const wchar_t* name, void* buffer, DWORD size) const
    {
        DWORD storedSize = 0;
        return m_loaded ? m_values->QueryExact(name, buffer, size, storedSize)
                        : CQlbRegistryManager::QueryBinaryValue(*m_key, name, buffer, size, storedSize);
    }
    bool IsLoaded() const { return m_loaded; }
    const CRegValueSet& Values() const { return *m_values; }
    // False only when the key is known to have no subkey.
    bool MayHaveSubKeys() const { return !m_loaded || m_values->GetSubKeyCount() != 0; }

private:
    const CRegKey* m_key = nullptr;
    CRegValueSet m_own;
    const CRegValueSet* m_values;
    bool m_loaded;
};

// Writers that leave a value alone when it holds what they would write
// (stored: the key's values before, null when unknown).
LONG SetDwordOver(CRegKey& key, const CRegValueSet* stored, const wchar_t* name, DWORD value)
{
    if (stored != nullptr && stored->Holds(name, REG_DWORD, &value, sizeof(value)))
        return ERROR_SUCCESS;
    return key.SetDword(name, value);
}

LONG SetBinaryOver(CRegKey& key, const CRegValueSet* stored, const wchar_t* name, const void* data, DWORD size)
{
    if (stored != nullptr && stored->Holds(name, REG_BINARY, data, size))
        return ERROR_SUCCESS;
    return key.SetBinary(name, data, size);
}

LONG SetStringOver(CRegKey& key, const CRegValueSet* stored, const wchar_t* name, const std::wstring& text)
{
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    if (stored != nullptr && stored->Holds(name, REG_SZ, text.c_str(), bytes))
        return ERROR_SUCCESS;
    return key.SetString(name, text);
}

// One link key's values: each writes or reads one value and returns the
// registry's code.
using LinkValueWrite = std::function<LONG(CRegKey&)>;
using LinkValueRead = std::function<LONG(const CCacheKeyReader&)>;

LinkValueWrite Text(const wchar_t* name, const std::wstring& text)
{
    return [name, &text](CRegKey& key) { return key.SetString(name, text); };
}

LinkValueRead ReadInto(const wchar_t* name, std::wstring& text)
{
    return [name, &text](const CCacheKeyReader& reader) { return reader.Text(name, text); };
}

// Creates a link key and writes every value, also after one failed (each
// failure is logged against the path). The last value's code is logged once
// more under the writer's name. FALSE when the key could not be created or
// any value failed. A link key holds only the values written here, so an old
// one is written over as it is: comparing first would cost as many calls.
BOOL WriteLinkKey(const SLinkPlace& place, const wchar_t* writer, std::initializer_list<LinkValueWrite> values)
{
    CRegKey key;
    LONG code = key.Create(place.parent, place.name, KEY_READ | KEY_WRITE | CQlbRegistryManager::kStoreView);
    if (code != ERROR_SUCCESS) {
        CQlbRegistryManager::LogRegistryError(code, writer);
        return FALSE;
    }
    BOOL result = TRUE;
    for (const LinkValueWrite& value : values) {
        code = value(key);
        if (code != ERROR_SUCCESS) {
            CQlbRegistryManager::LogRegistryError(code, place.path.c_str());
            result = FALSE;
        }
    }
    CQlbRegistryManager::LogRegistryError(code, writer);
    return result;
}

// Opens a link key and reads the values in order up to the first that fails;
// the code of the opening or of that read, else ERROR_SUCCESS.
LONG ReadLinkKey(const std::wstring& path, std::initializer_list<LinkValueRead> values)
{
    CRegKey key;
    LONG code = CQlbRegistryManager::OpenStoreKey(path, KEY_QUERY_VALUE, key);
    if (code != ERROR_SUCCESS)
        return code;
    const CCacheKeyReader reader(key);
    for (const LinkValueRead& value : values) {
        code = value(reader);
        if (code != ERROR_SUCCESS)
            break;
    }
    return code;
}

// Numbered link subkeys in their numeric order (0, 1, 2, ..., 10, 11); the
// registry enumerates them by name. Other names follow in name order.
void SortLinkNames(std::vector<std::wstring>& names)
{
    auto number = [](const std::wstring& name) -> std::pair<bool, unsigned long> {
        if (name.empty() || name.size() > 9)
            return { false, 0 };
        for (wchar_t c : name)
            if (c < L'0' || c > L'9')
                return { false, 0 };
        return { true, wcstoul(name.c_str(), nullptr, 10) };
    };
    std::stable_sort(names.begin(), names.end(), [&](const std::wstring& a, const std::wstring& b) {
        auto na = number(a);
        auto nb = number(b);
        if (na.first != nb.first)
            return na.first;
        return na.first && na.second < nb.second;
    });
}

} // namespace

BOOL CQlbRegistryManager::WriteProductValues(const CSoftwareItem& item)
{
    std::wstring keyName = item.GetRegKey();
    if (!IsCacheableKey(keyName))
        return FALSE;
    std::wstring path = ProductPath(keyName);
    BOOL result = FALSE;
    CRegKey key;
    CRegValueSet stored;
    bool loaded = false;
    LONG code = CreateStoreKey(path, KEY_READ | KEY_WRITE, key);
    if (code == ERROR_SUCCESS) {
        loaded = stored.Load(key) == ERROR_SUCCESS;
        result = WriteFieldsOver(key, item, loaded ? &stored : nullptr);
    }
    key.Close();
    LogRegistryError(code, item.GetDisplayName().c_str());
    if (!result)
        return FALSE;

    // The links are written over the old ones, and the old ones beyond them
    // go. A key without subkeys (a new one, or one of a program without
    // links) has no old links.
    const bool hadLinks = !loaded || stored.GetSubKeyCount() != 0;
    if (!WriteLinksOfKind(
            path + L"\\" + kInfoLinks, item.GetInfoCount(), hadLinks, [&](const SLinkPlace& place, int i) {
                SInfoInfos info;
                return !item.GetInfoInfo(i, info) || WriteLinkOver(place, info);
            }))
        result = FALSE;
    if (!WriteLinksOfKind(
            path + L"\\" + kDownloadLinks, item.GetDownloadCount(), hadLinks, [&](const SLinkPlace& place, int i) {
                SDownloadInfos info;
                return !item.GetDownloadInfo(i, info) || WriteLinkOver(place, info);
            }))
        result = FALSE;
    if (!WriteLinksOfKind(path + L"\\" + kBuyLinks, item.GetBuyCount(), hadLinks, [&](const SLinkPlace& place, int i) {
            SBuyInfos info;
            return !item.GetBuyInfo(i, info) || WriteLinkOver(place, info);
        }))
        result = FALSE;
    return result;
}

BOOL CQlbRegistryManager::WriteLinksOfKind(const std::wstring& kindPath, int count, bool hadLinks,
    const std::function<BOOL(const SLinkPlace&, int)>& writeLink)
{
    if (count <= 0) {
        if (hadLinks)
            DeleteKeyTree(kindPath);
        return TRUE;
    }
    // The links are made below the open key of their kind: a path whose
    // parent is missing costs the registry a walk from the root.
    CRegKey kind;
    LONG code = CreateStoreKey(kindPath, KEY_READ | KEY_WRITE, kind);
    if (code != ERROR_SUCCESS) {
        LogRegistryError(code, kindPath.c_str());
        return FALSE;
    }
    BOOL result = TRUE;
    for (int i = 0; i < count; ++i) {
        const std::wstring name = std::to_wstring(i);
        if (!writeLink({ kind.Get(), name, kindPath + L"\\" + name }, i))
            result = FALSE;
    }
    if (hadLinks) {
        // Links of an earlier write beyond the new ones.
        std::vector<std::wstring> names;
        kind.EnumSubKeys(names);
        for (const std::wstring& name : names) {
            bool kept = false;
            for (int i = 0; i < count && !kept; ++i)
                kept = name == std::to_wstring(i);
            if (!kept)
                RegDeleteKeyExW(kind.Get(), name.c_str(), kStoreView, 0);
        }
    }
    return result;
}

BOOL CQlbRegistryManager::WriteProductFields(CRegKey& key, const CSoftwareItem& item)
{
    CRegValueSet stored;
    return WriteFieldsOver(key, item, stored.Load(key) == ERROR_SUCCESS ? &stored : nullptr);
}

BOOL CQlbRegistryManager::WriteFieldsOver(CRegKey& key, const CSoftwareItem& item, const CRegValueSet* stored)
{
    std::wstring displayName = item.GetDisplayName();
    int64_t foundOn = item.m_tFoundOn;
    // A value that already holds what would be written is left as it is: a
    // cache written after every search mostly stays what it was.
    auto number = [&](const wchar_t* name, DWORD value) { return SetDwordOver(key, stored, name, value); };
    auto text = [&](const wchar_t* name, const std::wstring& value) {
        if (value.empty())
            return stored != nullptr && !stored->Contains(name) ? static_cast<LONG>(ERROR_SUCCESS)
                                                                : WriteTextOrDelete(key, name, value);
        return SetStringOver(key, stored, name, value);
    };
    // In this order; the first value that fails stops the list.
    const std::pair<const wchar_t*, std::function<LONG()>> values[] = {
        { L"ID", [&] { return number(L"ID", item.m_nProductId); } },
        { L"ServerUpdate", [&] { return number(L"ServerUpdate", static_cast<DWORD>(item.m_nServerUpdate)); } },
        { L"Name", [&] { return text(L"Name", displayName); } },
        { L"Publisher", [&] { return text(L"Publisher", item.GetPublisher()); } },
        { L"Contact", [&] { return text(L"Contact", item.GetContact()); } },
        { L"HelpLink", [&] { return text(L"HelpLink", item.GetHelpLink()); } },
        { L"HelpPhone", [&] { return text(L"HelpPhone", item.GetHelpPhone()); } },
        { L"Description", [&] { return text(L"Description", item.GetDescription()); } },
        { L"ShortDescr", [&] { return text(L"ShortDescr", item.GetShortDescription()); } },
        { L"Category", [&] { return text(L"Category", item.GetCategory()); } },
        { L"ParCategory", [&] { return text(L"ParCategory", item.GetParentCategory()); } },
        { L"Reqs", [&] { return text(L"Reqs", item.GetRequirements()); } },
        { L"UpdateAvail", [&] { return number(L"UpdateAvail", static_cast<DWORD>(item.m_nUpdateAvail)); } },
        { L"Date", [&] { return SetBinaryOver(key, stored, L"Date", &foundOn, sizeof(foundOn)); } },
        { L"Installed", [&] { return text(L"Installed", item.GetInstalledVersion().GetText()); } },
        { L"DispVerReg", [&] { return text(L"DispVerReg", item.GetRegVersionText()); } },
        { L"FileVer", [&] { return text(L"FileVer", item.GetFileVersion()); } },
        { L"Update", [&] { return text(L"Update", item.GetCurrentVersion().GetText()); } },
        { L"Minor", [&] { return text(L"Minor", item.GetMinorUpdateVersion().GetText()); } },
        { L"UserRating", [&] { return number(L"UserRating", static_cast<DWORD>(item.m_nUserRating)); } },
        { L"UserRatingLoc", [&] { return number(L"UserRatingLoc", static_cast<DWORD>(item.m_nUserRatingLoc)); } },
        { L"AvRating", [&] { return number(L"AvRating", static_cast<DWORD>(item.m_nAvRating)); } },
        { L"Security", [&] { return number(L"Security", static_cast<DWORD>(item.m_nSecurity)); } },
        { L"SysComp", [&] { return number(L"SysComp", static_cast<DWORD>(item.m_nSystemProgram)); } },
    };
    for (const auto& value : values) {
        LONG code = value.second();
        if (code != ERROR_SUCCESS) {
            LogWriteProductError(code, displayName.c_str(), value.first);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CQlbRegistryManager::WriteInfoUrl(const std::wstring& path, const SInfoInfos& info)
{
    return WriteLinkOver({ HKEY_CURRENT_USER, path, path }, info);
}

BOOL CQlbRegistryManager::WriteDownloadUrl(const std::wstring& path, const SDownloadInfos& info)
{
    return WriteLinkOver({ HKEY_CURRENT_USER, path, path }, info);
}

BOOL CQlbRegistryManager::WriteBuyUrl(const std::wstring& path, const SBuyInfos& info)
{
    return WriteLinkOver({ HKEY_CURRENT_USER, path, path }, info);
}

BOOL CQlbRegistryManager::WriteLinkOver(const SLinkPlace& place, const SInfoInfos& info)
{
    return WriteLinkKey(place, L"WriteInfoUrl",
        { Text(L"Url", info.m_sUrl), Text(L"Type", info.m_sType), Text(L"DisplayUrl", info.m_sDisplayUrl),
            Text(L"DisplayName", info.m_sDisplayName), Text(L"Culture", info.m_sCulture) });
}

BOOL CQlbRegistryManager::WriteLinkOver(const SLinkPlace& place, const SDownloadInfos& info)
{
    return WriteLinkKey(place, L"WriteDownloadUrl",
        { Text(L"Url", info.m_sUrl), Text(L"Type", info.m_sType), Text(L"DisplayUrl", info.m_sDisplayUrl),
            Text(L"DisplayName", info.m_sDisplayName), Text(L"Culture", info.m_sCulture),
            [&](CRegKey& key) { return key.SetBinary(L"Size", &info.m_dSize, sizeof(info.m_dSize)); } });
}

BOOL CQlbRegistryManager::WriteLinkOver(const SLinkPlace& place, const SBuyInfos& info)
{
    return WriteLinkKey(place, L"WriteBuyUrl",
        { Text(L"Url", info.m_sUrl), Text(L"Picture", info.m_sPictureUrl), Text(L"DisplayUrl", info.m_sDisplayUrl),
            Text(L"DisplayName", info.m_sDisplayName), Text(L"Culture", info.m_sCulture),
            [&](CRegKey& key) { return key.SetBinary(L"Price", &info.m_fPrice, sizeof(info.m_fPrice)); },
            [&](CRegKey& key) { return key.SetDword(L"LinkId", static_cast<DWORD>(info.m_nLinkId)); } });
}

LONG CQlbRegistryManager::DeleteKeyTree(const std::wstring& path)
{
    if (path.empty())
        return 1;
    LONG code = ERROR_SUCCESS;
    {
        CRegKey key;
        code = OpenStoreKey(path, KEY_READ, key);
        if (code != ERROR_SUCCESS)
            return code;
        std::vector<std::wstring> names;
        key.EnumSubKeys(names);
        // Link subkeys have no children of their own: one level is enough.
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            code = RegDeleteKeyExW(key.Get(), name->c_str(), kStoreView, 0);
    }
    return RegDeleteKeyExW(HKEY_CURRENT_USER, path.c_str(), kStoreView, 0);
}

BOOL CQlbRegistryManager::ReadProductValues(CSoftwareItem& item)
{
    bool waits = false;
    return ReadProductValues(item, true, waits);
}

BOOL CQlbRegistryManager::ReadProductValues(CSoftwareItem& item, bool fileVersionKnown, bool& waitsForFileVersion)
{
    SProductRecord record;
    ReadProductRecord(item.GetRegKey(), item.GetDisplayName(), record);
    return ApplyProductRecord(item, record, fileVersionKnown, waitsForFileVersion);
}

void CQlbRegistryManager::ReadProductRecord(
    const std::wstring& keyName, const std::wstring& displayName, SProductRecord& record)
{
    record = SProductRecord();
    record.keyName = keyName;
    record.displayName = displayName;
    record.cacheable = IsCacheableKey(keyName);
    if (!record.cacheable)
        return;
    const std::wstring path = ProductPath(keyName);
    CRegKey key;
    record.opened = OpenStoreKey(path, KEY_QUERY_VALUE, key);
    // A program that was never cached has no links either.
    record.mayHaveLinks = record.opened != ERROR_FILE_NOT_FOUND;
    if (record.opened == ERROR_SUCCESS) {
        record.valuesRead = record.values.Load(key) == ERROR_SUCCESS;
        record.mayHaveLinks = !record.valuesRead || record.values.GetSubKeyCount() != 0;
    }
    key.Close();
    if (!record.mayHaveLinks)
        return;
    // The links as ReadLinks finds them, taken out of an item of their own.
    CSoftwareItem links;
    links.SetDisplayName(displayName);
    CQlbRegistryManager store;
    record.linksRead[0] = store.ReadLinks(path + L"\\" + kInfoLinks, 0, links);
    record.linksRead[1] = store.ReadLinks(path + L"\\" + kDownloadLinks, 1, links);
    record.linksRead[2] = store.ReadLinks(path + L"\\" + kBuyLinks, 2, links);
    for (int i = 0; i < links.GetInfoCount(); ++i) {
        SInfoInfos info;
        if (links.GetInfoInfo(i, info))
            record.infos.push_back(info);
    }
    for (int i = 0; i < links.GetDownloadCount(); ++i) {
        SDownloadInfos info;
        if (links.GetDownloadInfo(i, info))
            record.downloads.push_back(info);
    }
    for (int i = 0; i < links.GetBuyCount(); ++i) {
        SBuyInfos info;
        if (links.GetBuyInfo(i, info))
            record.buys.push_back(info);
    }
}

BOOL CQlbRegistryManager::ApplyProductRecord(
    CSoftwareItem& item, const SProductRecord& record, bool fileVersionKnown, bool& waitsForFileVersion)
{
    waitsForFileVersion = false;
    if (!record.cacheable)
        return FALSE;
    const std::wstring& displayName = record.displayName;
    BOOL result = TRUE;
    auto check = [&](LONG code, const wchar_t* name) {
        if (code != ERROR_SUCCESS) {
            LogReadProductError(code, displayName.c_str(), name);
            result = FALSE;
        }
        return code == ERROR_SUCCESS;
    };

    if (record.opened == ERROR_SUCCESS) {
        // Values that could not be read in one enumeration are read here, value by value.
        CRegKey key;
        if (!record.valuesRead)
            OpenStoreKey(ProductPath(record.keyName), KEY_QUERY_VALUE, key);
        const CCacheKeyReader reader = record.valuesRead ? CCacheKeyReader(record.values) : CCacheKeyReader(key);
        std::wstring name, regVersion, fileVersion, installed;
        check(reader.Text(L"Name", name), L"Name");
        check(reader.Text(L"DispVerReg", regVersion), L"DispVerReg");
        check(reader.Text(L"FileVer", fileVersion), L"FileVer");
        if (check(reader.Text(L"Installed", installed), L"Installed")) {
            // An entry made for another version of the program is not used at all.
            const bool byRegVersion = !regVersion.empty() && regVersion != L"0.0.0";
            if (!byRegVersion && !fileVersionKnown) {
                waitsForFileVersion = true;
                return TRUE;
            }
            bool stale = byRegVersion ? regVersion != item.GetRegVersionText()
                                      : (name != displayName || fileVersion != item.GetFileVersion());
            if (stale)
                return TRUE;
            if (!installed.empty())
                item.SetInstalledVersion(installed);
        }

        auto readNumber = [&](const wchar_t* valueName, auto& field) {
            DWORD value = 0;
            if (check(reader.Dword(valueName, value), valueName) && field == 0)
                field = static_cast<std::remove_reference_t<decltype(field)>>(value);
        };
        auto readTextIfEmpty = [&](const wchar_t* valueName, std::wstring (CSoftwareItem::*get)() const,
                                   void (CSoftwareItem::*set)(const std::wstring&)) {
            std::wstring value;
            if (check(reader.Text(valueName, value), valueName) && (item.*get)().empty())
                (item.*set)(value);
        };
        readNumber(L"ID", item.m_nProductId);
        readNumber(L"ServerUpdate", item.m_nServerUpdate);
        readNumber(L"UpdateAvail", item.m_nUpdateAvail);
        readTextIfEmpty(L"Publisher", &CSoftwareItem::GetPublisher, &CSoftwareItem::SetPublisher);
        readTextIfEmpty(L"Contact", &CSoftwareItem::GetContact, &CSoftwareItem::SetContact);
        readTextIfEmpty(L"HelpLink", &CSoftwareItem::GetHelpLink, &CSoftwareItem::SetHelpLink);
        readTextIfEmpty(L"HelpPhone", &CSoftwareItem::GetHelpPhone, &CSoftwareItem::SetHelpPhone);
        readTextIfEmpty(L"Description", &CSoftwareItem::GetDescription, &CSoftwareItem::SetDescription);
        readTextIfEmpty(L"ShortDescr", &CSoftwareItem::GetShortDescription, &CSoftwareItem::SetShortDescription);
        readTextIfEmpty(L"Category", &CSoftwareItem::GetCategory, &CSoftwareItem::SetCategory);
        readTextIfEmpty(L"ParCategory", &CSoftwareItem::GetParentCategory, &CSoftwareItem::SetParentCategory);
        readTextIfEmpty(L"Reqs", &CSoftwareItem::GetRequirements, &CSoftwareItem::SetRequirements);
        readTextIfEmpty(L"Notes", &CSoftwareItem::GetNotes, &CSoftwareItem::SetNotes);
        std::wstring version;
        if (check(reader.Text(L"Update", version), L"Update") && !item.HasCurrentVersion())
            item.SetCurrentVersion(version);
        version.clear();
        if (check(reader.Text(L"Minor", version), L"Minor"))
            item.SetMinorUpdateVersion(version);
        int64_t foundOn = 0;
        if (check(reader.Exact(L"Date", &foundOn, sizeof(foundOn)), L"Date"))
            item.m_tFoundOn = foundOn;
        readNumber(L"UserRating", item.m_nUserRating);
        readNumber(L"UserRatingLoc", item.m_nUserRatingLoc);
        readNumber(L"AvRating", item.m_nAvRating);
        readNumber(L"Security", item.m_nSecurity);
        DWORD systemProgram = 0;
        if (check(reader.Dword(L"SysComp", systemProgram), L"SysComp"))
            item.m_nSystemProgram = static_cast<int>(systemProgram);
    }

    // A program without links of one kind has no key for them: FALSE then,
    // though every value was merged.
    if (!record.mayHaveLinks)
        return FALSE;
    for (const SInfoInfos& info : record.infos)
        item.AddInfoInfo(info);
    for (const SDownloadInfos& info : record.downloads)
        item.AddDownloadInfo(info);
    for (const SBuyInfos& info : record.buys)
        item.AddBuyInfo(info);
    for (BOOL read : record.linksRead)
        if (!read)
            result = FALSE;
    return result;
}

bool CQlbRegistryManager::GetStoredNotes(const SProductRecord& record, std::wstring& notes)
{
    notes.clear();
    if (!record.cacheable)
        return false;
    if (record.opened == ERROR_FILE_NOT_FOUND)
        return true;
    if (record.opened != ERROR_SUCCESS || !record.valuesRead)
        return false;
    const LONG code = record.values.QueryString(L"Notes", notes, kMaxCacheTextBytes);
    if (code == ERROR_FILE_NOT_FOUND) {
        notes.clear();
        return true;
    }
    return code == ERROR_SUCCESS;
}

BOOL CQlbRegistryManager::ReadLinks(const std::wstring& path, int kind, CSoftwareItem& item)
{
    CRegKey key;
    LONG code = OpenStoreKey(path, KEY_READ, key);
    if (code != ERROR_SUCCESS) {
        LogRegistryError(code, path.c_str());
        return FALSE;
    }
    std::vector<std::wstring> names;
    code = key.EnumSubKeys(names);
    key.Close();
    SortLinkNames(names);
    BOOL result = FALSE;
    for (const std::wstring& name : names) {
        std::wstring linkPath = path + L"\\" + name;
        if (kind == 0)
            result = ReadInfoValues(linkPath, item);
        else if (kind == 1)
            result = ReadDownloadValues(linkPath, item);
        else
            result = ReadBuyValues(linkPath, item);
    }
    LogRegistryError(code, path.c_str());
    return result;
}

BOOL CQlbRegistryManager::ReadInfoValues(const std::wstring& path, CSoftwareItem& item)
{
    SInfoInfos info;
    LONG code = ReadLinkKey(path,
        { ReadInto(L"Url", info.m_sUrl), ReadInto(L"Type", info.m_sType), ReadInto(L"DisplayUrl", info.m_sDisplayUrl),
            ReadInto(L"DisplayName", info.m_sDisplayName), ReadInto(L"Culture", info.m_sCulture) });
    LogReadProductError(code, item.GetDisplayName().c_str(), L"InfoValues");
    if (code != ERROR_SUCCESS)
        return FALSE;
    item.AddInfoInfo(info);
    return TRUE;
}

BOOL CQlbRegistryManager::ReadDownloadValues(const std::wstring& path, CSoftwareItem& item)
{
    SDownloadInfos info;
    LONG code = ReadLinkKey(path,
        { ReadInto(L"Url", info.m_sUrl), ReadInto(L"Type", info.m_sType), ReadInto(L"DisplayUrl", info.m_sDisplayUrl),
            ReadInto(L"DisplayName", info.m_sDisplayName), ReadInto(L"Culture", info.m_sCulture),
            [&](const CCacheKeyReader& reader) {
                return reader.Exact(L"Size", &info.m_dSize, sizeof(info.m_dSize));
            } });
    LogReadProductError(code, item.GetDisplayName().c_str(), L"DownloadValues");
    if (code != ERROR_SUCCESS)
        return FALSE;
    item.AddDownloadInfo(info);
    return TRUE;
}

BOOL CQlbRegistryManager::ReadBuyValues(const std::wstring& path, CSoftwareItem& item)
{
    SBuyInfos info;
    LONG code = ReadLinkKey(path,
        { ReadInto(L"Url", info.m_sUrl), ReadInto(L"Picture", info.m_sPictureUrl),
            ReadInto(L"DisplayUrl", info.m_sDisplayUrl), ReadInto(L"DisplayName", info.m_sDisplayName),
            ReadInto(L"Culture", info.m_sCulture),
            [&](const CCacheKeyReader& reader) {
                return reader.Exact(L"Price", &info.m_fPrice, sizeof(info.m_fPrice));
            },
            [&](const CCacheKeyReader& reader) {
                DWORD linkId = 0;
                LONG code = reader.Dword(L"LinkId", linkId);
                info.m_nLinkId = static_cast<int>(linkId);
                return code;
            } });
    LogReadProductError(code, item.GetDisplayName().c_str(), L"BuyValues");
    if (code != ERROR_SUCCESS)
        return FALSE;
    item.AddBuyInfo(info);
    return TRUE;
}

BOOL CQlbRegistryManager::ClearDeadProducts(const CSoftwareList& installed)
{
    CRegKey key;
    LONG code = OpenStoreKey(REG_KEY_PRODUCTS, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, key);
    int deleted = 0;
    if (code == ERROR_SUCCESS) {
        // All names first: deleting while enumerating would skip the next key.
        std::vector<std::wstring> names;
        key.EnumSubKeys(names);
        std::unordered_set<std::wstring> listed;
        for (const CSoftwareItem* item : installed)
            if (item != nullptr)
                listed.insert(item->GetRegKey());
        for (const std::wstring& name : names) {
            if (listed.count(name) != 0)
                continue;
            // The key with its link subkeys and their numbered keys.
            LONG deleteCode = DeleteRegistryTree(HKEY_CURRENT_USER, ProductPath(name).c_str(), kStoreView);
            LogRegistryError(deleteCode, L"ClearDeadProductsDel");
            if (deleteCode == ERROR_SUCCESS)
                ++deleted;
        }
    }
    key.Close();
    LogRegistryError(code, L"ClearDeadProducts");
    return deleted > 0;
}

void CQlbRegistryManager::WriteNotes(const CSoftwareItem& item)
{
    std::wstring keyName = item.GetRegKey();
    if (!IsCacheableKey(keyName))
        return;
    CRegKey key;
    LONG code = CreateStoreKey(ProductPath(keyName), KEY_READ | KEY_WRITE, key);
    if (code == ERROR_SUCCESS) {
        std::wstring notes = item.GetNotes();
        LONG valueCode = WriteTextOrDelete(key, L"Notes", notes);
        if (valueCode != ERROR_SUCCESS)
            code = valueCode;
    }
    key.Close();
    LogRegistryError(code, item.GetDisplayName().c_str());
}

BOOL CQlbRegistryManager::WriteUserRating(const CSoftwareItem& item)
{
    return WriteRating(item, L"UserRating", static_cast<DWORD>(item.m_nUserRating), L"UserRatingLoc");
}

BOOL CQlbRegistryManager::WriteLocalUserRating(const CSoftwareItem& item)
{
    return WriteRating(item, L"UserRatingLoc", static_cast<DWORD>(item.m_nUserRatingLoc), L"UserRating");
}

BOOL CQlbRegistryManager::WriteRating(
    const CSoftwareItem& item, const wchar_t* name, DWORD rating, const wchar_t* other)
{
    std::wstring keyName = item.GetRegKey();
    if (!IsCacheableKey(keyName))
        return FALSE;
    std::wstring displayName = item.GetDisplayName();
    CRegKey key;
    LONG code = CreateStoreKey(ProductPath(keyName), KEY_READ | KEY_WRITE, key);
    BOOL result = code == ERROR_SUCCESS;
    if (result) {
        LONG valueCode = key.SetDword(name, rating);
        if (valueCode != ERROR_SUCCESS) {
            LogWriteProductError(valueCode, displayName.c_str(), name);
            result = FALSE;
        }
        key.DeleteValue(other);
    }
    key.Close();
    LogRegistryError(code, displayName.c_str());
    return result;
}

void CQlbRegistryManager::LogReadProductError(LONG code, const wchar_t* displayName, const wchar_t* valueName)
{
    // A missing value is the cache's normal state for empty texts.
    if (code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND)
        return;
    GetAppLog().Write(LOG_ERR, L"ReadProductValues", L"(%s, %s) = %i", displayName ? displayName : L"",
        valueName ? valueName : L"", static_cast<int>(code));
}

void CQlbRegistryManager::LogWriteProductError(LONG code, const wchar_t* displayName, const wchar_t* valueName)
{
    if (code == ERROR_SUCCESS)
        return;
    GetAppLog().Write(LOG_ERR, L"WriteProductValues", L"(%s, %s) = %i", displayName ? displayName : L"",
        valueName ? valueName : L"", static_cast<int>(code));
}

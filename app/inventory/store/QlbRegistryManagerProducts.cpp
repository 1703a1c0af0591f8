// The product cache of the registry store: per installed program, what the
// update service last said about it and the user's own notes and ratings, in
// HKCU REG_KEY_PRODUCTS\<item key>, with the links in numbered subkeys. This
// file reads it and writes the notes and ratings; the entries' writes are in
// QlbRegistryManagerProductWrites.cpp, the layout both share in
// ProductCacheLayout.h.
//
// This topic of CQlbRegistryManager lives with the program model it stores
// (the inventory library), which itself builds on the foundation.
//
// Texts are read back at their stored size (up to kMaxCacheTextBytes against
// corrupt data), so a long text from the service is never lost on a later
// read; links come back in their numeric order. A read also records what the
// key holds (SStoredProduct), which the item that takes it keeps, so that the
// next write need not read the key again.
#include "inventory/store/QlbRegistryManager.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "foundation/Log.h"
#include "foundation/QlbHelper.h"
#include "foundation/RegValueSet.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/model/SoftwareList.h"
#include "inventory/store/ProductCacheLayout.h"
#include "inventory/store/ProductCacheRecords.h"
#include "inventory/store/ProductCacheWatch.h"
#include "inventory/store/ProductCacheWriter.h"
#include "foundation/StrFormat.h"

namespace {

using Layout = CProductCacheLayout;

// What the store writes reads back: a bound far above any service text, only
// against corrupt data.
const DWORD kMaxCacheTextBytes = 1024 * 1024;

std::wstring ProductPath(const std::wstring& keyName) { return Layout::ProductPath(keyName); }

bool IsCacheableKey(const std::wstring& keyName) { return Layout::IsCacheableKey(keyName); }

std::wstring LinksPath(const std::wstring& keyName, int kind)
{
    return ProductPath(keyName) + L"\\" + Layout::kLinks[kind].keyName;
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

// One value of a link key: each reads one value and returns the registry's code.
using LinkValueRead = std::function<LONG(const CCacheKeyReader&)>;

LinkValueRead ReadInto(const wchar_t* name, std::wstring& text)
{
    return [name, &text](const CCacheKeyReader& reader) { return reader.Text(name, text); };
}

// A link key's values as read with one enumeration, for the record of the key.
struct SLinkKeyRead {
    bool whole = false;
    CRegValueSet values;
};

// What a read of one kind's links found, for the record of the key: the
// codes of opening and listing the kind's key, and each link key by name.
struct SLinkKeys {
    LONG opened = ERROR_FILE_NOT_FOUND;
    LONG stamped = ERROR_FILE_NOT_FOUND; // the kind key's stamp
    SKeyStamp stamp;
    LONG listed = ERROR_SUCCESS;
    std::vector<std::pair<std::wstring, SLinkKeyRead>> keys;
};

// Opens a link key and reads the values in order up to the first that fails;
// the code of the opening or of that read, else ERROR_SUCCESS. read (when
// given) takes the key's values.
LONG ReadLinkKey(const std::wstring& path, SLinkKeyRead* read, std::initializer_list<LinkValueRead> values)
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
    if (read != nullptr && reader.IsLoaded()) {
        read->whole = true;
        read->values = reader.Values();
    }
    return code;
}

// Reads one link key of a kind into the item (ReadInfoValues,
// ReadDownloadValues, ReadBuyValues).
BOOL ReadLinkRecord(const std::wstring& path, int kind, CSoftwareItem& item, SLinkKeyRead* read)
{
    static const wchar_t* const kValueNames[] = { L"InfoValues", L"DownloadValues", L"BuyValues" };
    LONG code = ERROR_SUCCESS;
    SInfoInfos info;
    SDownloadInfos download;
    SBuyInfos buy;
    if (kind == 0) {
        code = ReadLinkKey(path, read,
            { ReadInto(L"Url", info.m_sUrl), ReadInto(L"Type", info.m_sType),
                ReadInto(L"DisplayUrl", info.m_sDisplayUrl), ReadInto(L"DisplayName", info.m_sDisplayName),
                ReadInto(L"Culture", info.m_sCulture) });
    } else if (kind == 1) {
        code = ReadLinkKey(path, read,
            { ReadInto(L"Url", download.m_sUrl), ReadInto(L"Type", download.m_sType),
                ReadInto(L"DisplayUrl", download.m_sDisplayUrl), ReadInto(L"DisplayName", download.m_sDisplayName),
                ReadInto(L"Culture", download.m_sCulture), [&](const CCacheKeyReader& reader) {
                    return reader.Exact(L"Size", &download.m_dSize, sizeof(download.m_dSize));
                } });
    } else {
        code = ReadLinkKey(path, read,
            { ReadInto(L"Url", buy.m_sUrl), ReadInto(L"Picture", buy.m_sPictureUrl),
                ReadInto(L"DisplayUrl", buy.m_sDisplayUrl), ReadInto(L"DisplayName", buy.m_sDisplayName),
                ReadInto(L"Culture", buy.m_sCulture),
                [&](const CCacheKeyReader& reader) {
                    return reader.Exact(L"Price", &buy.m_fPrice, sizeof(buy.m_fPrice));
                },
                [&](const CCacheKeyReader& reader) {
                    DWORD linkId = 0;
                    LONG linkCode = reader.Dword(L"LinkId", linkId);
                    buy.m_nLinkId = static_cast<int>(linkId);
                    return linkCode;
                } });
    }
    CQlbRegistryManager::LogReadProductError(code, item.GetDisplayName().c_str(), kValueNames[kind]);
    if (code != ERROR_SUCCESS)
        return FALSE;
    if (kind == 0)
        item.AddInfoInfo(info);
    else if (kind == 1)
        item.AddDownloadInfo(download);
    else
        item.AddBuyInfo(buy);
    return TRUE;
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

// Reads the links of one kind into the item (ReadLinks); found (when given)
// takes what the registry holds of them.
BOOL ReadLinksOf(const std::wstring& path, int kind, CSoftwareItem& item, SLinkKeys* found)
{
    CRegKey key;
    LONG code = CQlbRegistryManager::OpenStoreKey(path, KEY_READ, key);
    if (found != nullptr) {
        found->opened = code;
        if (code == ERROR_SUCCESS)
            found->stamped = SKeyStamp::Of(key.Get(), found->stamp);
    }
    if (code != ERROR_SUCCESS) {
        CQlbRegistryManager::LogRegistryError(code, path.c_str());
        return FALSE;
    }
    std::vector<std::wstring> names;
    code = key.EnumSubKeys(names);
    if (found != nullptr)
        found->listed = code;
    key.Close();
    SortLinkNames(names);
    BOOL result = FALSE;
    for (const std::wstring& name : names) {
        SLinkKeyRead read;
        result = ReadLinkRecord(path + L"\\" + name, kind, item, found != nullptr ? &read : nullptr);
        if (found != nullptr)
            found->keys.emplace_back(name, std::move(read));
    }
    CQlbRegistryManager::LogRegistryError(code, path.c_str());
    return result;
}

// The record of one kind's links: known when the kind has no key, or when its
// key holds the link keys 0, 1, ... and no other, each read whole.
bool RecordLinks(const SLinkKeys& found, int kind, std::vector<uint64_t>& prints, std::vector<SKeyStamp>& stamps)
{
    prints.clear();
    stamps.clear();
    if (found.opened == ERROR_FILE_NOT_FOUND)
        return true;
    if (found.opened != ERROR_SUCCESS || found.stamped != ERROR_SUCCESS || found.listed != ERROR_SUCCESS
        || found.keys.empty())
        return false;
    stamps.push_back(found.stamp);
    const Layout::SLinkKind& kindLayout = Layout::kLinks[kind];
    const size_t stride = static_cast<size_t>(kindLayout.valueCount);
    prints.assign(found.keys.size() * stride, 0);
    // The names come in their numeric order.
    for (size_t i = 0; i < found.keys.size(); ++i) {
        const CRegValueSet& values = found.keys[i].second.values;
        if (found.keys[i].first != std::to_wstring(i) || !found.keys[i].second.whole) {
            prints.clear();
            stamps.clear();
            return false;
        }
        stamps.push_back(SKeyStamp::Of(values));
        Layout::FingerprintsOf(
            found.keys[i].second.values, kindLayout.valueNames, kindLayout.valueCount, &prints[i * stride]);
    }
    return true;
}

} // namespace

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
    // A key the writer thread still has is read once it is whole (the main
    // thread has taken its keys from the writer before it reads them).
    CProductCacheWriter::WaitForKey(keyName, INFINITE);
    // Counted before anything is read: a write meanwhile makes the count differ.
    record.writesBefore = Layout::GetWriteCount();
    record.stored = std::make_shared<SStoredProduct>();
    SStoredProduct& stored = *record.stored;
    // Taken before the keys are read: a change the saves see meanwhile makes it old.
    stored.checkedAt = CProductCacheWatch::ChangesSeen();
    const std::wstring path = ProductPath(keyName);
    CRegKey key;
    record.opened = OpenStoreKey(path, KEY_QUERY_VALUE, key);
    // A program that was never cached has no links either.
    record.mayHaveLinks = record.opened != ERROR_FILE_NOT_FOUND;
    if (record.opened == ERROR_FILE_NOT_FOUND)
        stored.SetMissing();
    else
        stored.exists = true;
    if (record.opened == ERROR_SUCCESS) {
        record.valuesRead = record.values.Load(key) == ERROR_SUCCESS;
        record.mayHaveLinks = !record.valuesRead || record.values.GetSubKeyCount() != 0;
        if (record.valuesRead) {
            Layout::FingerprintsOf(record.values, Layout::kValueNames, Layout::kValueCount, stored.values);
            stored.valuesKnown = true;
            stored.stamp = SKeyStamp::Of(record.values);
            stored.stampKnown = true;
        }
    }
    key.Close();
    if (!record.mayHaveLinks) {
        for (bool& known : stored.linksKnown)
            known = true;
        return;
    }
    // The links as ReadLinks finds them, taken out of an item of their own.
    CSoftwareItem links;
    links.SetDisplayName(displayName);
    for (int kind = 0; kind < Layout::kLinkKinds; ++kind) {
        SLinkKeys found;
        record.linksRead[kind] = ReadLinksOf(LinksPath(keyName, kind), kind, links, &found);
        stored.linksKnown[kind] = RecordLinks(found, kind, stored.links[kind], stored.linkStamps[kind]);
    }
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
    // What the key holds goes with the item, stale or not, unless the cache
    // was written while the record was read: the next write then reads the key.
    if (record.stored && record.writesBefore == Layout::GetWriteCount())
        item.SetStoredProduct(CProductCacheRecords::Adopt(record.keyName, record.stored));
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
        std::wstring name, regVersion, fileVersion, installed;
        check(reader.Text(L"Name", name), L"Name");
        check(reader.Text(L"DispVerReg", regVersion), L"DispVerReg");
        check(reader.Text(L"FileVer", fileVersion), L"FileVer");
        if (check(reader.Text(L"Installed", installed), L"Installed")) {
            const bool byRegVersion = !regVersion.empty() && regVersion != L"0.0.0";
            if (!byRegVersion && !fileVersionKnown) {
                waitsForFileVersion = true;
                return TRUE;
            }
            bool stale = byRegVersion ? regVersion != item.GetRegVersionText()
                                      : (name != displayName || fileVersion != item.GetFileVersion());
            if (stale) {
                // An entry made for another version of the program: what the
                // service and the scan said of that version is not used, but
                // what the user gave the program stays with it.
                readTextIfEmpty(L"Notes", &CSoftwareItem::GetNotes, &CSoftwareItem::SetNotes);
                readNumber(L"UserRating", item.m_nUserRating);
                readNumber(L"UserRatingLoc", item.m_nUserRatingLoc);
                return TRUE;
            }
            if (!installed.empty())
                item.SetInstalledVersion(installed);
        }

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

void CQlbRegistryManager::ReadOrphanedUserData(
    const std::unordered_set<std::wstring>& listedKeys, std::map<std::wstring, SProgramUserData>& byName)
{
    CRegKey products;
    if (byName.empty() || OpenStoreKey(REG_KEY_PRODUCTS, KEY_READ, products) != ERROR_SUCCESS)
        return;
    std::vector<std::wstring> names;
    products.EnumSubKeys(names);
    for (const std::wstring& keyName : names) {
        if (listedKeys.count(keyName) != 0)
            continue;
        CRegKey key;
        if (OpenStoreKey(ProductPath(keyName), KEY_QUERY_VALUE, key) != ERROR_SUCCESS)
            continue;
        const CCacheKeyReader reader(key);
        std::wstring name;
        reader.Text(L"Name", name);
        auto wanted = byName.find(name);
        if (wanted == byName.end() || !wanted->second.IsEmpty())
            continue;
        SProgramUserData& data = wanted->second;
        DWORD rating = 0;
        DWORD localRating = 0;
        reader.Text(L"Notes", data.notes);
        if (reader.Dword(L"UserRating", rating) == ERROR_SUCCESS)
            data.rating = static_cast<int>(rating);
        if (reader.Dword(L"UserRatingLoc", localRating) == ERROR_SUCCESS)
            data.localRating = static_cast<int>(localRating);
        if (!data.IsEmpty())
            GetAppLog().Write(
                LOG_INF, L"Registry", L"(%s) the user's data of the entry %s", name.c_str(), keyName.c_str());
    }
}

BOOL CQlbRegistryManager::ReadLinks(const std::wstring& path, int kind, CSoftwareItem& item)
{
    return ReadLinksOf(path, kind, item, nullptr);
}

BOOL CQlbRegistryManager::ReadInfoValues(const std::wstring& path, CSoftwareItem& item)
{
    return ReadLinkRecord(path, 0, item, nullptr);
}

BOOL CQlbRegistryManager::ReadDownloadValues(const std::wstring& path, CSoftwareItem& item)
{
    return ReadLinkRecord(path, 1, item, nullptr);
}

BOOL CQlbRegistryManager::ReadBuyValues(const std::wstring& path, CSoftwareItem& item)
{
    return ReadLinkRecord(path, 2, item, nullptr);
}

BOOL CQlbRegistryManager::ClearDeadProducts(const CSoftwareList& installed)
{
    // What the writer thread has done so far: the records then know more.
    SettleQueuedWrites(0);
    CRegKey key;
    LONG code = OpenStoreKey(REG_KEY_PRODUCTS, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, key);
    int deleted = 0;
    bool tried = false;
    std::unordered_set<std::wstring> listed;
    // The listed keys that exist as their programs' records say; when every
    // record is known and the key has just as many subkeys, each is one of
    // them and the walk over the names is saved (a save after a search then
    // costs no call per program; a key removed behind the program's back
    // while a dead one remains is left for a later save).
    std::unordered_set<std::wstring> existing;
    bool allKnown = true;
    for (const CSoftwareItem* item : installed) {
        if (item == nullptr)
            continue;
        const std::wstring keyName = item->GetRegKey();
        listed.insert(keyName);
        if (!IsCacheableKey(keyName))
            continue;
        const std::shared_ptr<SStoredProduct>& stored = item->GetStoredProduct();
        if (!stored || !stored->IsKnown())
            allKnown = false;
        else if (stored->exists)
            existing.insert(keyName);
    }
    CRegValueSet products;
    if (code == ERROR_SUCCESS && allKnown && products.Load(key) == ERROR_SUCCESS
        && products.GetSubKeyCount() == existing.size()) {
        key.Close();
        LogRegistryError(code, L"ClearDeadProducts");
        return FALSE;
    }
    if (code == ERROR_SUCCESS) {
        // All names first: deleting while enumerating would skip the next key.
        std::vector<std::wstring> names;
        key.EnumSubKeys(names);
        for (const std::wstring& name : names) {
            if (listed.count(name) != 0)
                continue;
            // The key with its link subkeys and their numbered keys.
            LONG deleteCode = DeleteRegistryTree(HKEY_CURRENT_USER, ProductPath(name).c_str(), kStoreView);
            LogRegistryError(deleteCode, L"ClearDeadProductsDel");
            if (deleteCode == ERROR_SUCCESS)
                ++deleted;
            tried = true;
        }
    }
    key.Close();
    if (tried)
        Layout::CountWrite();
    LogRegistryError(code, L"ClearDeadProducts");
    return deleted > 0;
}

namespace {

// A write of the notes or a rating keeps the record of the key (the one of
// its name) true: its stamp is taken again after the write, unless the key had
// changed behind the store's back, when the record is forgotten.
class CRecordedWrite {
public:
    CRecordedWrite(const std::wstring& keyName, const CRegKey& key)
        : m_record(CProductCacheRecords::Find(keyName))
        , m_key(key)
    {
        SKeyStamp stamp;
        if (m_record && m_record->stampKnown
            && (SKeyStamp::Of(key.Get(), stamp) != ERROR_SUCCESS || stamp != m_record->stamp))
            m_record->Forget();
        if (m_record)
            m_record->exists = true;
    }
    ~CRecordedWrite()
    {
        if (m_record && m_record->IsKnown())
            m_record->stampKnown = SKeyStamp::Of(m_key.Get(), m_record->stamp) == ERROR_SUCCESS;
    }
    CRecordedWrite(const CRecordedWrite&) = delete;
    CRecordedWrite& operator=(const CRecordedWrite&) = delete;

    // The key holds the value now (written true) or may hold anything (false).
    void Wrote(const SCacheValue& value, bool written)
    {
        if (!m_record)
            return;
        if (!written)
            m_record->Forget();
        else if (m_record->valuesKnown)
            m_record->values[Layout::ValueIndex(value.name)] = value.Fingerprint();
    }

private:
    std::shared_ptr<SStoredProduct> m_record;
    const CRegKey& m_key;
};

// Opens the program key for a write of the user's data, made when it is not
// there, once the writer thread has given it up.
LONG OpenForUserData(const std::wstring& keyName, CRegKey& key)
{
    if (!CQlbRegistryManager::ClaimFromWriter(keyName, true))
        return ERROR_BUSY;
    return CQlbRegistryManager::CreateStoreKey(ProductPath(keyName), KEY_READ | KEY_WRITE, key);
}

} // namespace

void CQlbRegistryManager::WriteNotes(const CSoftwareItem& item)
{
    std::wstring keyName = item.GetRegKey();
    if (!IsCacheableKey(keyName))
        return;
    CRegKey key;
    LONG code = OpenForUserData(keyName, key);
    if (code == ERROR_SUCCESS) {
        CRecordedWrite recorded(keyName, key);
        const SCacheValue notes = SCacheValue::TextOrNone(L"Notes", item.GetNotes());
        LONG valueCode = notes.WriteTo(key);
        recorded.Wrote(notes, valueCode == ERROR_SUCCESS);
        if (valueCode != ERROR_SUCCESS)
            code = valueCode;
    }
    key.Close();
    Layout::CountWrite();
    LogRegistryError(code, item.GetDisplayName().c_str());
}

BOOL CQlbRegistryManager::KeepUserData(const CSoftwareItem& item)
{
    const std::wstring keyName = item.GetRegKey();
    if (!IsCacheableKey(keyName))
        return FALSE;
    const SCacheValue wanted[] = { SCacheValue::TextOrNone(L"Notes", item.GetNotes()),
        SCacheValue::Dword(L"UserRating", static_cast<DWORD>(item.m_nUserRating)),
        SCacheValue::Dword(L"UserRatingLoc", static_cast<DWORD>(item.m_nUserRatingLoc)) };
    // A rating of 0 is no rating.
    auto given = [](const SCacheValue& value) {
        DWORD number = 0;
        memcpy(&number, value.bytes, sizeof(number));
        return value.type == REG_SZ ? value.present : number != 0;
    };
    bool any = false;
    for (const SCacheValue& value : wanted)
        any = any || given(value);
    if (!any)
        return TRUE;
    CRegKey key;
    LONG code = OpenForUserData(keyName, key);
    BOOL result = code == ERROR_SUCCESS;
    bool wrote = false;
    if (result) {
        CRecordedWrite recorded(keyName, key);
        const CCacheKeyReader held(key);
        for (const SCacheValue& value : wanted) {
            if (!given(value))
                continue;
            std::wstring text;
            DWORD number = 0;
            const LONG heldCode = value.type == REG_SZ ? held.Text(value.name, text) : held.Dword(value.name, number);
            // What the key holds, the user's or another's, stays.
            if (heldCode == ERROR_SUCCESS && (value.type == REG_SZ ? !text.empty() : number != 0))
                continue;
            if (heldCode != ERROR_SUCCESS && heldCode != ERROR_FILE_NOT_FOUND) {
                result = FALSE;
                continue;
            }
            const LONG valueCode = value.WriteTo(key);
            wrote = true;
            recorded.Wrote(value, valueCode == ERROR_SUCCESS);
            if (valueCode != ERROR_SUCCESS) {
                LogWriteProductError(valueCode, item.GetDisplayName().c_str(), value.name);
                result = FALSE;
                continue;
            }
            GetAppLog().Write(LOG_INF, L"Registry", L"(%s, %s) put back", item.GetDisplayName().c_str(), value.name);
        }
    }
    key.Close();
    if (wrote)
        Layout::CountWrite();
    LogRegistryError(code, item.GetDisplayName().c_str());
    return result;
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
    LONG code = OpenForUserData(keyName, key);
    BOOL result = code == ERROR_SUCCESS;
    if (result) {
        CRecordedWrite recorded(keyName, key);
        const SCacheValue stored = SCacheValue::Dword(name, rating);
        LONG valueCode = stored.WriteTo(key);
        if (valueCode != ERROR_SUCCESS) {
            LogWriteProductError(valueCode, displayName.c_str(), name);
            result = FALSE;
        }
        recorded.Wrote(stored, valueCode == ERROR_SUCCESS);
        // The record of the key follows both values, or forgets them.
        SCacheValue removed = SCacheValue::Dword(other, 0);
        removed.present = false;
        recorded.Wrote(removed, removed.WriteTo(key) == ERROR_SUCCESS);
    }
    key.Close();
    Layout::CountWrite();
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

// The writes of the product cache (its layout: ProductCacheLayout.h; its
// reads: QlbRegistryManagerProducts.cpp).
//
// A program's entry is written over what its item's record says the key
// holds (SStoredProduct): a value only when its fingerprint differs, a link
// key only when one of its values does, a link key that is new whole. So a
// save after a search that changed nothing writes nothing (it only reads the
// stamps below), and one changed program costs its changed values. Each entry is written in one
// go on the caller's thread, except a key that is not there yet, which a save
// hands to the writer thread (QueueProductValues, CProductCacheWriter). Without
// a record, or after a failed write, the key is read first.
//
// Something else may change the cache behind the program's back (the user, a
// cleaner, another instance): before a write trusts its record, the stamps
// of the entry's keys (last-write time, counts of values and subkeys) are
// compared with those the store saw after its own last read or write. A key's
// last-write time changes only with its own values and direct subkeys (under
// Wine as under Windows), so each key of the entry, the link keys too, has
// its own stamp. A program key that is gone is written whole again; an entry
// with a key whose stamp differs is read again and what differs is written
// back. A whole save after a change compares the records with the stamps that
// CProductCacheStamps read after it on a thread of its own, and reads the keys
// only of the entries that differ; while no such reading is current, it reads
// only the keys it writes, and leaves the others for a later save.
//
// The user's notes are written with the entry only where its key has lost
// them (a key removed from outside, written whole again): a change of the
// notes is the user's, and WriteNotes writes it.
#include "inventory/store/QlbRegistryManager.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Log.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/store/ProductCacheLayout.h"
#include "inventory/store/ProductCacheRecords.h"
#include "inventory/store/ProductCacheStamps.h"
#include "inventory/store/ProductCacheWatch.h"
#include "inventory/store/ProductCacheWriter.h"

namespace {

using Layout = CProductCacheLayout;

// Counts the writer's writes once it is done (see CProductCacheLayout::CountWrite).
class CWriteNote {
public:
    ~CWriteNote()
    {
        if (m_wrote)
            Layout::CountWrite();
    }
    void Wrote() { m_wrote = true; }
    bool DidWrite() const { return m_wrote; }

private:
    bool m_wrote = false;
};

// Where a link key is written: below an open key (or a hive) by name, and its
// full path for the log.
struct SLinkPlace {
    HKEY parent;
    std::wstring name;
    std::wstring path;
    // Takes the key's stamp after the write when given (lastWrite 0: unknown).
    SKeyStamp* stamp = nullptr;
};

// Writes the values into the open link key: those whose fingerprints differ
// from before, or every value without before; each also after one failed
// (each failure is logged against the path). The last value's code is logged
// once more under the writer's name. FALSE when any value failed.
BOOL WriteLinkValues(CRegKey& key, const SLinkPlace& place, const wchar_t* writer, const SCacheValue* values,
    const uint64_t* before, const uint64_t* after, size_t count)
{
    BOOL result = TRUE;
    LONG code = ERROR_SUCCESS;
    for (size_t i = 0; i < count; ++i) {
        if (before != nullptr && before[i] == after[i])
            continue;
        code = values[i].WriteTo(key);
        if (code != ERROR_SUCCESS) {
            CQlbRegistryManager::LogRegistryError(code, place.path.c_str());
            result = FALSE;
        }
    }
    CQlbRegistryManager::LogRegistryError(code, writer);
    if (place.stamp != nullptr && SKeyStamp::Of(key.Get(), *place.stamp) != ERROR_SUCCESS)
        *place.stamp = SKeyStamp();
    return result;
}

// Creates a link key and writes every value (WriteLinkValues). FALSE when the
// key could not be created or any value failed.
BOOL WriteLinkKey(const SLinkPlace& place, const wchar_t* writer, const SCacheValue* values, size_t count)
{
    CRegKey key;
    const LONG code = key.Create(place.parent, place.name, KEY_READ | KEY_WRITE | CQlbRegistryManager::kStoreView);
    if (code != ERROR_SUCCESS) {
        CQlbRegistryManager::LogRegistryError(code, writer);
        return FALSE;
    }
    return WriteLinkValues(key, place, writer, values, nullptr, nullptr, count);
}

// The values of an existing link key whose fingerprints differ; a key that is
// not there is made whole.
BOOL WriteLinkChanges(const SLinkPlace& place, const wchar_t* writer, const SCacheValue* values, const uint64_t* before,
    const uint64_t* after, size_t count)
{
    bool changed = false;
    for (size_t i = 0; i < count && !changed; ++i)
        changed = before[i] != after[i];
    if (!changed)
        return TRUE;
    CRegKey key;
    const LONG code
        = key.Open(place.parent, place.name, KEY_QUERY_VALUE | KEY_SET_VALUE | CQlbRegistryManager::kStoreView);
    if (code == ERROR_FILE_NOT_FOUND)
        return WriteLinkKey(place, writer, values, count);
    if (code != ERROR_SUCCESS) {
        CQlbRegistryManager::LogRegistryError(code, writer);
        return FALSE;
    }
    return WriteLinkValues(key, place, writer, values, before, after, count);
}

bool ReadLinkStamps(
    const std::wstring& keyName, int kind, const SStoredProduct& stored, std::vector<SKeyStamp>& stamps);

// The links of one kind as numbered subkeys of the kind's key (made when
// there are links, removed when there are none), over what the record knows
// of them; an unknown kind is written whole and the link keys beyond the new
// ones are removed. The record holds the new links once all are written.
BOOL WriteLinksOfKind(
    const std::wstring& productKeyName, int kind, const CSoftwareItem& item, SStoredProduct& stored, CWriteNote& note)
{
    const std::wstring productPath = Layout::ProductPath(productKeyName);
    const Layout::SLinkKind& kindLayout = Layout::kLinks[kind];
    const size_t stride = static_cast<size_t>(kindLayout.valueCount);
    std::vector<SCacheValue> values;
    Layout::LinkValuesOf(item, kind, values);
    std::vector<uint64_t> prints(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        prints[i] = values[i].Fingerprint();
    const bool known = stored.linksKnown[kind];
    if (known && stored.links[kind] == prints)
        return TRUE;

    note.Wrote();
    const std::wstring kindPath = productPath + L"\\" + kindLayout.keyName;
    const size_t count = values.size() / stride;
    const std::vector<uint64_t> before = known ? stored.links[kind] : std::vector<uint64_t>();
    const std::vector<SKeyStamp> beforeStamps = known ? stored.linkStamps[kind] : std::vector<SKeyStamp>();
    stored.linksKnown[kind] = false;
    stored.links[kind].clear();
    stored.linkStamps[kind].clear();
    if (count == 0) {
        const LONG code = CQlbRegistryManager::DeleteKeyTree(kindPath);
        stored.linksKnown[kind] = code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND;
        return TRUE;
    }
    // The links are made below the open key of their kind: a path whose
    // parent is missing costs the registry a walk from the root.
    size_t had = known ? before.size() / stride : 0;
    CRegKey kindKey;
    LONG code = had != 0 ? CQlbRegistryManager::OpenStoreKey(kindPath, KEY_READ | KEY_WRITE, kindKey)
                         : static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    if (code == ERROR_FILE_NOT_FOUND) {
        code = CQlbRegistryManager::CreateStoreKey(kindPath, KEY_READ | KEY_WRITE, kindKey);
        had = 0;
    }
    if (code != ERROR_SUCCESS) {
        CQlbRegistryManager::LogRegistryError(code, kindPath.c_str());
        return FALSE;
    }
    BOOL result = TRUE;
    // The stamps of the kind's key and of each link key, as the record keeps
    // them: an unchanged link key keeps the one it had.
    std::vector<SKeyStamp> stamps(count + 1);
    for (size_t i = 0; i < count; ++i) {
        const std::wstring name = std::to_wstring(i);
        if (i < had && i + 1 < beforeStamps.size())
            stamps[i + 1] = beforeStamps[i + 1];
        const SLinkPlace place { kindKey.Get(), name, kindPath + L"\\" + name, &stamps[i + 1] };
        const size_t first = i * stride;
        const BOOL written = i < had
            ? WriteLinkChanges(place, kindLayout.writer, &values[first], &before[first], &prints[first], stride)
            : WriteLinkKey(place, kindLayout.writer, &values[first], stride);
        if (!written)
            result = FALSE;
    }
    // Links of an earlier write beyond the new ones.
    bool removed = true;
    if (known) {
        for (size_t i = count; i < before.size() / stride; ++i)
            removed = CRegKey::DeleteKey(kindKey.Get(), std::to_wstring(i).c_str(), CQlbRegistryManager::kStoreView)
                    == ERROR_SUCCESS
                && removed;
    } else {
        std::vector<std::wstring> names;
        removed = kindKey.EnumSubKeys(names) == ERROR_SUCCESS;
        for (const std::wstring& name : names) {
            bool kept = false;
            for (size_t i = 0; i < count && !kept; ++i)
                kept = name == std::to_wstring(i);
            if (!kept)
                removed
                    = CRegKey::DeleteKey(kindKey.Get(), name.c_str(), CQlbRegistryManager::kStoreView) == ERROR_SUCCESS
                    && removed;
        }
    }
    if (SKeyStamp::Of(kindKey.Get(), stamps[0]) != ERROR_SUCCESS)
        stamps[0] = SKeyStamp();
    if (result && removed) {
        stored.links[kind] = prints;
        stored.linksKnown[kind] = true;
        bool stamped = true;
        for (const SKeyStamp& stamp : stamps)
            stamped = stamped && stamp.lastWrite != 0;
        if (stamped)
            stored.linkStamps[kind] = stamps;
        else if (!ReadLinkStamps(productKeyName, kind, stored, stored.linkStamps[kind]))
            stored.linksKnown[kind] = false;
    }
    return result;
}

// What the record does not know is read from the key.
void Learn(const std::wstring& keyName, const std::wstring& displayName, SStoredProduct& stored)
{
    SProductRecord record;
    CQlbRegistryManager::ReadProductRecord(keyName, displayName, record);
    if (record.stored)
        stored = *record.stored;
}

// The stamps of one kind's keys as they are now: the kind's key, then link
// key 0, 1, ... up to the count the record knows; none for no links. False
// when one cannot be read.
bool ReadLinkStamps(const std::wstring& keyName, int kind, const SStoredProduct& stored, std::vector<SKeyStamp>& stamps)
{
    stamps.clear();
    const size_t links = stored.links[kind].size() / static_cast<size_t>(Layout::kLinks[kind].valueCount);
    if (links == 0)
        return true;
    CRegKey kindKey;
    SKeyStamp stamp;
    if (CQlbRegistryManager::OpenStoreKey(
            Layout::ProductPath(keyName) + L"\\" + Layout::kLinks[kind].keyName, KEY_QUERY_VALUE, kindKey)
            != ERROR_SUCCESS
        || SKeyStamp::Of(kindKey.Get(), stamp) != ERROR_SUCCESS)
        return false;
    stamps.push_back(stamp);
    for (size_t i = 0; i < links; ++i) {
        CRegKey link;
        if (link.Open(kindKey.Get(), std::to_wstring(i), KEY_QUERY_VALUE | CQlbRegistryManager::kStoreView)
                != ERROR_SUCCESS
            || SKeyStamp::Of(link.Get(), stamp) != ERROR_SUCCESS)
            return false;
        stamps.push_back(stamp);
    }
    return true;
}

// Whether the item's write would change anything in the key, as the record says.
bool WouldWrite(const CSoftwareItem& item, const SCacheValue* values, const SStoredProduct& stored)
{
    for (int i = 0; i < Layout::kValueCount; ++i)
        if (values[i].WritesOver(stored.valuesKnown, stored.values[i]))
            return true;
    std::vector<SCacheValue> links;
    std::vector<uint64_t> prints;
    for (int kind = 0; kind < Layout::kLinkKinds; ++kind) {
        if (!stored.linksKnown[kind])
            return true;
        Layout::LinkValuesOf(item, kind, links);
        prints.resize(links.size());
        for (size_t i = 0; i < links.size(); ++i)
            prints[i] = links[i].Fingerprint();
        if (prints != stored.links[kind])
            return true;
    }
    return false;
}

// Whether the record still says what the key holds: a key gone is missing
// (written whole); a key whose stamp differs from the record's, or one that
// appeared, is read again. False when the check is left for later: a whole
// save without a current reading of the stamps, which would write nothing
// here (writes tells).
bool CheckRecord(const std::wstring& keyName, const std::wstring& displayName, SStoredProduct& stored,
    const std::function<bool()>& writes)
{
    if (!stored.IsKnown()) {
        Learn(keyName, displayName, stored);
        return true;
    }
    // Nothing under the cache changed since the last whole save began, nor
    // since the record last looked (in a save after a change: since it
    // began): the keys are as the record saw them.
    const unsigned long changesSeen = CProductCacheWatch::ChangesSeen();
    if (CProductCacheWatch::InSave() && stored.exists && stored.stampKnown && stored.checkedAt == changesSeen)
        return true;
    // The reading was taken as the save began: not for keys written since.
    if (const SStampReading* reading = CProductCacheWatch::SaveReading()) {
        // The stamps as they are now, read on another thread.
        const SEntryStamps* entry = reading->Find(keyName);
        if (entry == nullptr || entry->Matches(stored)) {
            if (entry == nullptr && stored.exists)
                stored.SetMissing();
            stored.checkedAt = changesSeen;
            ++CProductCacheWatch::Figures().fromReading;
            return true;
        }
    } else if (CProductCacheWatch::InSave() && !writes()) {
        ++CProductCacheWatch::Figures().left;
        return false;
    }
    ++CProductCacheWatch::Figures().read;
    CRegKey key;
    const LONG code = CQlbRegistryManager::OpenStoreKey(
        Layout::ProductPath(keyName), KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, key);
    if (code == ERROR_FILE_NOT_FOUND) {
        if (stored.exists)
            stored.SetMissing();
        stored.checkedAt = changesSeen;
        return true;
    }
    // Every key of the entry: a change inside a link key leaves the program
    // key's stamp as it was.
    if (code != ERROR_SUCCESS || !SEntryStamps::Read(key.Get()).Matches(stored)) {
        key.Close();
        Learn(keyName, displayName, stored);
        return true;
    }
    stored.checkedAt = changesSeen;
    return true;
}

// The key's stamp after the store's own write; unknown when it cannot be read.
void RecordStamp(const std::wstring& keyName, SStoredProduct& stored)
{
    CRegKey key;
    stored.stampKnown
        = CQlbRegistryManager::OpenStoreKey(Layout::ProductPath(keyName), KEY_QUERY_VALUE, key) == ERROR_SUCCESS
        && SKeyStamp::Of(key.Get(), stored.stamp) == ERROR_SUCCESS;
}

// A key that is not there yet goes to the writer thread whole; the record
// says at once what it will hold.
void QueueWhole(const std::wstring& keyName, const CSoftwareItem& item, SStoredProduct& stored)
{
    SQueuedProduct product;
    product.keyName = keyName;
    product.displayName = item.GetDisplayName();
    Layout::ValuesOf(item, product.values);
    for (int i = 0; i < Layout::kValueCount; ++i)
        stored.values[i] = product.values[i].Fingerprint();
    stored.valuesKnown = true;
    for (int kind = 0; kind < Layout::kLinkKinds; ++kind) {
        Layout::LinkValuesOf(item, kind, product.links[kind]);
        stored.links[kind].clear();
        for (const SCacheValue& value : product.links[kind])
            stored.links[kind].push_back(value.Fingerprint());
        stored.linksKnown[kind] = true;
    }
    stored.exists = true;
    stored.stampKnown = false;
    // A record read meanwhile on another thread is not to be trusted.
    Layout::CountWrite();
    CProductCacheWriter::Add(std::move(product));
}

BOOL WriteProduct(CSoftwareItem& item, bool mayQueue)
{
    const std::wstring keyName = item.GetRegKey();
    if (!Layout::IsCacheableKey(keyName))
        return FALSE;
    // The record is changed in place: the item's copies and the programs of
    // the same key name share it.
    std::shared_ptr<SStoredProduct> record = CProductCacheRecords::ForWrite(keyName, item.GetStoredProduct());
    item.SetStoredProduct(record);
    SStoredProduct& stored = *record;
    const std::wstring path = Layout::ProductPath(keyName);
    const std::wstring displayName = item.GetDisplayName();
    // A key the writer thread has not begun comes back, to be queued again
    // with what the item holds now.
    if (!CQlbRegistryManager::ClaimFromWriter(keyName, false))
        return FALSE;
    SCacheValue values[Layout::kValueCount];
    Layout::ValuesOf(item, values);
    if (!CheckRecord(keyName, displayName, stored, [&] { return WouldWrite(item, values, stored); }))
        return TRUE;
    if (mayQueue && stored.IsKnown() && !stored.exists) {
        QueueWhole(keyName, item, stored);
        return TRUE;
    }

    CWriteNote note;
    CRegKey key;
    LONG code = ERROR_SUCCESS;
    // The notes, which are written only where the key holds none, are not
    // known when the key's values could not be read.
    bool notesUnknown = false;
    // In this order; the first value that fails stops the list.
    for (int i = 0; i < Layout::kValueCount; ++i) {
        const uint64_t print = values[i].Fingerprint();
        if (!values[i].WritesOver(stored.valuesKnown, stored.values[i])) {
            notesUnknown = notesUnknown || !stored.valuesKnown;
            continue;
        }
        if (!key.IsOpen()) {
            note.Wrote();
            code = stored.exists ? CQlbRegistryManager::OpenStoreKey(path, KEY_READ | KEY_WRITE, key)
                                 : ERROR_FILE_NOT_FOUND;
            if (code == ERROR_FILE_NOT_FOUND) {
                // A key that has gone holds nothing: every value is written again.
                if (stored.exists) {
                    stored.SetMissing();
                    notesUnknown = false;
                    i = -1;
                }
                code = CQlbRegistryManager::CreateStoreKey(path, KEY_READ | KEY_WRITE, key);
            }
            if (code != ERROR_SUCCESS) {
                stored.Forget();
                CQlbRegistryManager::LogRegistryError(code, displayName.c_str());
                return FALSE;
            }
            stored.exists = true;
            if (i < 0)
                continue;
        }
        const LONG valueCode = values[i].WriteTo(key);
        if (valueCode != ERROR_SUCCESS) {
            CQlbRegistryManager::LogWriteProductError(valueCode, displayName.c_str(), values[i].name);
            stored.Forget();
            return FALSE;
        }
        stored.values[i] = print;
    }
    stored.valuesKnown = !notesUnknown;
    key.Close();

    BOOL result = TRUE;
    for (int kind = 0; kind < Layout::kLinkKinds; ++kind)
        if (!WriteLinksOfKind(keyName, kind, item, stored, note))
            result = FALSE;
    if (note.DidWrite() && stored.exists)
        RecordStamp(keyName, stored);
    return result;
}

} // namespace

BOOL CQlbRegistryManager::WriteProductValues(CSoftwareItem& item) { return WriteProduct(item, false); }

BOOL CQlbRegistryManager::QueueProductValues(CSoftwareItem& item) { return WriteProduct(item, true); }

void CQlbRegistryManager::StartQueuedWrites() { CProductCacheWriter::Start(); }

namespace {

// How long the main thread waits for the writer thread's key under way.
const DWORD kKeyWaitMs = 1000;

// What the writer thread did with a key, into the key's record.
void TakeWritten(const SWrittenProduct& written)
{
    const std::shared_ptr<SStoredProduct> record = CProductCacheRecords::Find(written.keyName);
    if (!record)
        return;
    if (written.whole) {
        record->stamp = written.stamp;
        record->stampKnown = true;
        for (int kind = 0; kind < Layout::kLinkKinds; ++kind)
            record->linkStamps[kind] = written.linkStamps[kind];
    } else {
        record->Forget();
    }
}

} // namespace

bool CQlbRegistryManager::SettleQueuedWrites(DWORD timeoutMs)
{
    const bool idle = CProductCacheWriter::WaitIdle(timeoutMs);
    CProductCacheWriter::TakeResults(TakeWritten);
    return idle;
}

bool CQlbRegistryManager::ClaimFromWriter(const std::wstring& keyName, bool writeBack)
{
    SQueuedProduct product;
    SWrittenProduct written;
    switch (CProductCacheWriter::Claim(keyName, kKeyWaitMs, product, written)) {
    case CProductCacheWriter::EClaim::None:
        return true;
    case CProductCacheWriter::EClaim::Written:
        TakeWritten(written);
        return true;
    case CProductCacheWriter::EClaim::TakenBack:
        if (writeBack) {
            CProductCacheWriter::WriteHere(product, written);
            TakeWritten(written);
        } else if (const std::shared_ptr<SStoredProduct> record = CProductCacheRecords::Find(keyName)) {
            record->SetMissing();
        }
        return true;
    case CProductCacheWriter::EClaim::Busy:
        break;
    }
    GetAppLog().Write(LOG_ERR, L"Registry", L"ProductCacheWriter still writes %s", keyName.c_str());
    return false;
}

BOOL CQlbRegistryManager::WriteProductFields(CRegKey& key, const CSoftwareItem& item)
{
    CRegValueSet stored;
    const bool loaded = stored.Load(key) == ERROR_SUCCESS;
    SCacheValue values[Layout::kValueCount];
    Layout::ValuesOf(item, values);
    CWriteNote note;
    note.Wrote();
    // A value that already holds what would be written is left as it is.
    for (const SCacheValue& value : values) {
        if (!value.WritesOver(loaded, stored.Fingerprint(value.name)))
            continue;
        const LONG code = value.WriteTo(key);
        if (code != ERROR_SUCCESS) {
            LogWriteProductError(code, item.GetDisplayName().c_str(), value.name);
            return FALSE;
        }
    }
    return TRUE;
}

namespace {

template <typename Info> BOOL WriteLinkAt(const std::wstring& path, int kind, const Info& info)
{
    std::vector<SCacheValue> values;
    Layout::LinkValuesOf(info, values);
    CWriteNote note;
    note.Wrote();
    return WriteLinkKey({ HKEY_CURRENT_USER, path, path }, Layout::kLinks[kind].writer, values.data(), values.size());
}

} // namespace

BOOL CQlbRegistryManager::WriteInfoUrl(const std::wstring& path, const SInfoInfos& info)
{
    return WriteLinkAt(path, 0, info);
}

BOOL CQlbRegistryManager::WriteDownloadUrl(const std::wstring& path, const SDownloadInfos& info)
{
    return WriteLinkAt(path, 1, info);
}

BOOL CQlbRegistryManager::WriteBuyUrl(const std::wstring& path, const SBuyInfos& info)
{
    return WriteLinkAt(path, 2, info);
}

LONG CQlbRegistryManager::DeleteKeyTree(const std::wstring& path)
{
    if (path.empty())
        return 1;
    CWriteNote note;
    LONG code = ERROR_SUCCESS;
    {
        CRegKey key;
        code = OpenStoreKey(path, KEY_READ, key);
        if (code != ERROR_SUCCESS)
            return code;
        note.Wrote();
        std::vector<std::wstring> names;
        key.EnumSubKeys(names);
        // Link subkeys have no children of their own: one level is enough.
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            code = CRegKey::DeleteKey(key.Get(), name->c_str(), kStoreView);
    }
    return CRegKey::DeleteKey(HKEY_CURRENT_USER, path.c_str(), kStoreView);
}

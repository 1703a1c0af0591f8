#include "inventory/store/ProductCacheStamps.h"

#include <process.h>

#include <atomic>
#include <mutex>

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "foundation/SettingsStore.h"
#include "inventory/store/BackgroundHold.h"
#include "inventory/store/ProductCacheLayout.h"
#include "inventory/store/ProductCacheWriter.h"

namespace {

using Layout = CProductCacheLayout;

const REGSAM kReadAccess = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | CQlbSettingsStore::kStoreView;
// How long the first start waits for the thread to watch the cache.
const DWORD kStartMs = 1000;
// A reading looks this often whether the cache changed again meanwhile.
const size_t kEntriesBetweenLooks = 64;

struct SStamps {
    std::once_flag once;
    CScopedHandle started; // set once the thread watches
    // Set by the registry on a change under the cache's key, and by the main
    // thread when the key appeared while not watched.
    CScopedHandle changed;
    std::atomic<unsigned long> begun { 0 }; // readings begun
    std::atomic<bool> watched { false }; // a change under the cache's key sets changed
    std::mutex lock;
    std::shared_ptr<const SStampReading> last; // the last reading done
    unsigned long lastNumber = 0;
};

// Never destroyed: its thread may still run while the process's statics go.
SStamps& Stamps()
{
    static SStamps& stamps = *new SStamps;
    return stamps;
}

// Opens the cache's key (again: it may have been removed and made anew) and
// asks to be told of any change below it; false when it is not there. The key
// watched before is closed first: closing it signals the event.
bool Watch(CRegKey& key, HANDLE changed)
{
    key.Close();
    ResetEvent(changed);
    return CQlbSettingsStore::OpenStoreKey(REG_KEY_PRODUCTS, KEY_NOTIFY | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, key)
        == ERROR_SUCCESS
        && RegNotifyChangeKeyValue(key.Get(), TRUE,
               REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_ATTRIBUTES, changed, TRUE)
        == ERROR_SUCCESS;
}

// Every entry below the open cache key; false when the cache changed again
// meanwhile (the reading is old then).
bool ReadAll(const SStamps& stamps, const CRegKey& products, SStampReading& reading)
{
    std::vector<std::wstring> names;
    if (SKeyStamp::Of(products.Get(), reading.products) != ERROR_SUCCESS
        || products.EnumSubKeys(names) != ERROR_SUCCESS)
        return false;
    reading.entries.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (i % kEntriesBetweenLooks == 0) {
            CBackgroundHold::WaitWhileHeld();
            if (WaitForSingleObject(stamps.changed.Get(), 0) == WAIT_OBJECT_0)
                return false;
        }
        CRegKey program;
        SEntryStamps& entry = reading.entries[names[i]];
        if (program.Open(products.Get(), names[i], kReadAccess) == ERROR_SUCCESS)
            entry = SEntryStamps::Read(program.Get());
    }
    return true;
}

unsigned __stdcall RunReadings(void*)
{
    SStamps& stamps = Stamps();
    CRegKey products;
    // Watched from the start; the first reading follows the first change.
    stamps.watched = Watch(products, stamps.changed.Get());
    SetEvent(stamps.started.Get());
    for (;;) {
        if (WaitForSingleObject(stamps.changed.Get(), INFINITE) != WAIT_OBJECT_0)
            return 0;
        // The store's own writes first: a reading meanwhile would be old at once.
        do {
            CBackgroundHold::WaitWhileHeld();
            CProductCacheWriter::WaitIdle();
        } while (CBackgroundHold::IsHeld());
        const unsigned long number = stamps.begun.fetch_add(1) + 1;
        // Watched again before anything is read: a change from now on makes
        // this reading old.
        stamps.watched = Watch(products, stamps.changed.Get());
        auto reading = std::make_shared<SStampReading>();
        const ULONGLONG started = GetTickCount64();
        const bool whole = !stamps.watched.load() || ReadAll(stamps, products, *reading);
        // What the reading cost, for measuring it from outside.
        GetAppLog().Write(LOG_DB1, L"Registry", L"ProductCacheStamps: %u entries in %u ms%s",
            static_cast<unsigned>(reading->entries.size()), static_cast<unsigned>(GetTickCount64() - started),
            whole ? L"" : L" (the cache changed meanwhile)");
        if (!whole)
            continue;
        std::lock_guard<std::mutex> hold(stamps.lock);
        stamps.last = std::move(reading);
        stamps.lastNumber = number;
    }
}

} // namespace

bool SEntryStamps::Matches(const SStoredProduct& stored) const
{
    if (!whole || !stored.exists || !stored.stampKnown || stamp != stored.stamp)
        return false;
    for (int kind = 0; kind < SStoredProduct::kLinkKinds; ++kind)
        if (linkStamps[kind] != stored.linkStamps[kind])
            return false;
    return true;
}

SEntryStamps SEntryStamps::Read(HKEY programKey)
{
    SEntryStamps entry;
    if (SKeyStamp::Of(programKey, entry.stamp) != ERROR_SUCCESS)
        return entry;
    // The kinds' keys are the program key's only subkeys, unless something
    // else added one (then its count differs from the record's).
    DWORD kindsFound = 0;
    for (int kind = 0; kind < Layout::kLinkKinds && kindsFound < entry.stamp.subKeys; ++kind) {
        CRegKey kindKey;
        const LONG code = kindKey.Open(programKey, Layout::kLinks[kind].keyName, kReadAccess);
        if (code == ERROR_FILE_NOT_FOUND)
            continue;
        SKeyStamp kindStamp;
        if (code != ERROR_SUCCESS || SKeyStamp::Of(kindKey.Get(), kindStamp) != ERROR_SUCCESS)
            return entry;
        ++kindsFound;
        std::vector<SKeyStamp>& stamps = entry.linkStamps[kind];
        stamps.push_back(kindStamp);
        for (DWORD i = 0; i < kindStamp.subKeys; ++i) {
            CRegKey link;
            SKeyStamp linkStamp;
            if (link.Open(kindKey.Get(), std::to_wstring(i), kReadAccess) != ERROR_SUCCESS
                || SKeyStamp::Of(link.Get(), linkStamp) != ERROR_SUCCESS)
                return entry;
            stamps.push_back(linkStamp);
        }
    }
    entry.whole = true;
    return entry;
}

const SEntryStamps* SStampReading::Find(const std::wstring& keyName) const
{
    auto found = entries.find(keyName);
    return found == entries.end() ? nullptr : &found->second;
}

void CProductCacheStamps::Start()
{
    SStamps& stamps = Stamps();
    std::call_once(stamps.once, [&] {
        stamps.changed.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        stamps.started.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        const uintptr_t thread
            = stamps.changed && stamps.started ? _beginthreadex(nullptr, 0, RunReadings, nullptr, 0, nullptr) : 0;
        if (thread == 0) {
            // Without it every save compares the stamps itself.
            GetAppLog().Write(LOG_ERR, L"Registry", L"the product cache's stamps are not read ahead");
            stamps.changed.Reset(nullptr);
            return;
        }
        // A change from now on is seen (registering the watch clears the
        // event). The thread lives as long as the process.
        WaitForSingleObject(stamps.started.Get(), kStartMs);
        CloseHandle(reinterpret_cast<HANDLE>(thread));
    });
}

std::shared_ptr<const SStampReading> CProductCacheStamps::Current()
{
    SStamps& stamps = Stamps();
    if (!stamps.changed || WaitForSingleObject(stamps.changed.Get(), 0) == WAIT_OBJECT_0)
        return nullptr;
    // Read after the event: a change it has taken has begun a reading already.
    const unsigned long number = stamps.begun.load();
    if (!stamps.watched.load()) {
        // Not watched while the cache's key is missing: still missing, the
        // cache is empty; made meanwhile, it is watched and read now.
        CRegKey key;
        if (CQlbSettingsStore::OpenStoreKey(REG_KEY_PRODUCTS, KEY_QUERY_VALUE, key) == ERROR_FILE_NOT_FOUND) {
            static const auto empty = std::make_shared<const SStampReading>();
            return empty;
        }
        SetEvent(stamps.changed.Get());
        return nullptr;
    }
    std::shared_ptr<const SStampReading> last;
    {
        std::lock_guard<std::mutex> hold(stamps.lock);
        if (!stamps.last || stamps.lastNumber != number)
            return nullptr;
        last = stamps.last;
    }
    // The key the thread watches is the cache's key as this thread sees it.
    CRegKey key;
    SKeyStamp products;
    if (CQlbSettingsStore::OpenStoreKey(REG_KEY_PRODUCTS, KEY_QUERY_VALUE, key) != ERROR_SUCCESS
        || SKeyStamp::Of(key.Get(), products) != ERROR_SUCCESS || products != last->products) {
        SetEvent(stamps.changed.Get());
        return nullptr;
    }
    return last;
}

bool CProductCacheStamps::WaitCurrent(DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    while (!Current()) {
        if (GetTickCount64() - start >= timeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}

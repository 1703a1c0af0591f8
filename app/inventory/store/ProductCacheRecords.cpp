/*
 * Keeps one SStoredProduct per cache key name in a process-wide table under one mutex, holding
 * each weakly so that the items own them. Adopt and ForWrite both resolve a name to its live
 * record, creating or replacing the slot when none is alive, and Find only looks.
 */
#include "inventory/store/ProductCacheRecords.h"

#include <iterator>
#include <mutex>
#include <unordered_map>

namespace {

struct STable {
    std::mutex lock;
    std::unordered_map<std::wstring, std::weak_ptr<SStoredProduct>> records;
    size_t sweepAt = 256;

    // Names whose records have gone, once the table has doubled since the last sweep.
    void Sweep()
    {
        if (records.size() < sweepAt)
            return;
        for (auto it = records.begin(); it != records.end();)
            it = it->second.expired() ? records.erase(it) : std::next(it);
        // Example: 300 live names left after a sweep put the next one at 856, so sweeps stay rare
        // as the table grows.
        sweepAt = records.size() * 2 + 256;
    }
};

STable& Table()
{
    static STable table;
    return table;
}

} // namespace

std::shared_ptr<SStoredProduct> CProductCacheRecords::Adopt(
    const std::wstring& keyName, const std::shared_ptr<SStoredProduct>& read)
{
    if (!read)
        return read;
    STable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    std::weak_ptr<SStoredProduct>& slot = table.records[keyName];
    std::shared_ptr<SStoredProduct> current = slot.lock();
    // A live record is overwritten in place rather than replaced, so every item already sharing it
    // sees the new read.
    if (current && current != read) {
        *current = *read;
        return current;
    }
    slot = read;
    table.Sweep();
    return read;
}

std::shared_ptr<SStoredProduct> CProductCacheRecords::ForWrite(
    const std::wstring& keyName, const std::shared_ptr<SStoredProduct>& held)
{
    STable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    std::weak_ptr<SStoredProduct>& slot = table.records[keyName];
    std::shared_ptr<SStoredProduct> current = slot.lock();
    // The caller's other record may differ from the name's, so the name's record forgets what it
    // knew before being handed out.
    if (current && held && current != held)
        current->Forget();
    if (!current)
        current = held ? held : std::make_shared<SStoredProduct>();
    slot = current;
    table.Sweep();
    return current;
}

std::shared_ptr<SStoredProduct> CProductCacheRecords::Find(const std::wstring& keyName)
{
    STable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    auto it = table.records.find(keyName);
    // A name whose record has expired also yields null here.
    return it == table.records.end() ? nullptr : it->second.lock();
}

#pragma once
// What the registry store knows one program's key in the product cache holds:
// a fingerprint (CRegValueSet::Fingerprint) of each value the store writes
// there, in the program key and in each numbered link key, as the store last
// read or wrote them. WriteProductValues compares what the program would
// write with it and writes only what differs; a part that is not known is
// read from the registry first.
//
// The program's item holds it (CSoftwareItem::GetStoredProduct), and copies
// of the item share it: they stand for the same key, so a write through any
// of them keeps it true for all. Only the store reads or changes it, on the
// thread that owns the items. There is one record per key name
// (CProductCacheRecords): programs of one key name in two views or hives
// share it, whichever of them was read when.
//
// The stamps of the entry's keys (each key's last-write time and its counts
// of values and subkeys, as the store saw them after its own last read or
// write) tell a write whether something else changed the entry since: then
// it is read again and what differs is written back.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "foundation/RegValueSet.h"

// A key's last-write time and its counts, from RegQueryInfoKey.
struct SKeyStamp {
    uint64_t lastWrite = 0;
    DWORD values = 0;
    DWORD subKeys = 0;

    bool operator==(const SKeyStamp& other) const
    {
        return lastWrite == other.lastWrite && values == other.values && subKeys == other.subKeys;
    }
    bool operator!=(const SKeyStamp& other) const { return !(*this == other); }
    // The stamp of a key read whole.
    static SKeyStamp Of(const CRegValueSet& read)
    {
        return SKeyStamp { read.GetLastWriteTime(), static_cast<DWORD>(read.GetCount()), read.GetSubKeyCount() };
    }
    // ERROR_SUCCESS with the stamp of the open key.
    static LONG Of(HKEY key, SKeyStamp& stamp)
    {
        FILETIME time = {};
        const LONG code = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &stamp.subKeys, nullptr, nullptr,
            &stamp.values, nullptr, nullptr, nullptr, &time);
        stamp.lastWrite = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        return code;
    }
};

struct SStoredProduct {
    // The values of the program key that WriteProductValues writes, the
    // user's notes included (which it only puts back where they are lost).
    static const int kValueCount = 25;
    // Information, download and purchase links.
    static const int kLinkKinds = 3;

    bool exists = false; // the program key exists
    bool valuesKnown = false;
    uint64_t values[kValueCount] = {}; // in the order of the writes; 0: no such value
    bool linksKnown[kLinkKinds] = {};
    // Per kind, the values of link key 0, then of link key 1, and so on, each
    // with the values of its kind in their order; empty: no key of the kind.
    std::vector<uint64_t> links[kLinkKinds];
    // Per kind, known with its links: the stamps of the kind's key and of
    // link key 0, 1, ...; empty when the kind has no key. A key's last-write
    // time changes only with its own values and direct subkeys, so every key
    // of the entry has its own stamp.
    std::vector<SKeyStamp> linkStamps[kLinkKinds];
    // The program key's stamp after the store's last read or write of it.
    bool stampKnown = false;
    SKeyStamp stamp;
    // CProductCacheWatch::ChangesSeen() when the stamps were last taken from
    // the keys or compared with them.
    unsigned long checkedAt = 0;

    bool IsKnown() const
    {
        for (bool known : linksKnown)
            if (!known)
                return false;
        return valuesKnown;
    }
    // Nothing known any more: the next write reads the key first.
    void Forget()
    {
        stampKnown = false;
        valuesKnown = false;
        for (int kind = 0; kind < kLinkKinds; ++kind) {
            linksKnown[kind] = false;
            links[kind].clear();
            linkStamps[kind].clear();
        }
    }
    // The key does not exist, so it holds nothing.
    void SetMissing()
    {
        exists = false;
        stampKnown = false;
        valuesKnown = true;
        for (uint64_t& value : values)
            value = 0;
        for (int kind = 0; kind < kLinkKinds; ++kind) {
            linksKnown[kind] = true;
            links[kind].clear();
            linkStamps[kind].clear();
        }
    }
};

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
// thread that owns the items.
#include <cstdint>
#include <vector>

struct SStoredProduct {
    // The values of the program key that WriteProductValues writes.
    static const int kValueCount = 24;
    // Information, download and purchase links.
    static const int kLinkKinds = 3;

    bool exists = false; // the program key exists
    bool valuesKnown = false;
    uint64_t values[kValueCount] = {}; // in the order of the writes; 0: no such value
    bool linksKnown[kLinkKinds] = {};
    // Per kind, the values of link key 0, then of link key 1, and so on, each
    // with the values of its kind in their order; empty: no key of the kind.
    std::vector<uint64_t> links[kLinkKinds];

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
        valuesKnown = false;
        for (int kind = 0; kind < kLinkKinds; ++kind) {
            linksKnown[kind] = false;
            links[kind].clear();
        }
    }
    // The key does not exist, so it holds nothing.
    void SetMissing()
    {
        exists = false;
        valuesKnown = true;
        for (uint64_t& value : values)
            value = 0;
        for (int kind = 0; kind < kLinkKinds; ++kind) {
            linksKnown[kind] = true;
            links[kind].clear();
        }
    }
};

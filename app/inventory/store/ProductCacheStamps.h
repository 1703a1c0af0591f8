#pragma once
// The stamps of every key of every entry of the product cache, read again on
// a thread of its own after each change under the cache (the program's own
// writes included), so that a save after a change compares the records with
// them in memory instead of reading each entry's keys on the window's thread.
//
// A reading is current while nothing has changed under the cache since it
// began: it then says what every key holds now. The thread waits while the
// store writes much at once (the writer thread, a whole save): a reading then
// would be old at once, and it waits while the window's thread asks the
// registry much at once (CBackgroundHold).
#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "inventory/store/StoredProduct.h"

// The stamps of one entry's keys as SStoredProduct keeps them.
struct SEntryStamps {
    bool whole = false; // every key of the entry could be read
    SKeyStamp stamp;
    std::vector<SKeyStamp> linkStamps[SStoredProduct::kLinkKinds];

    // The record says the same of every key.
    bool Matches(const SStoredProduct& stored) const;
    // Reads the stamps of the open program key and of its link keys.
    static SEntryStamps Read(HKEY programKey);
};

struct SStampReading {
    // The cache's own key as the reading began: a reading of another key (one
    // removed and made anew meanwhile) is no reading of this one.
    SKeyStamp products;
    std::unordered_map<std::wstring, SEntryStamps> entries; // by key name
    // Null: no such key.
    const SEntryStamps* Find(const std::wstring& keyName) const;
};

class CProductCacheStamps {
public:
    // Starts the thread once (any later call does nothing). It reads first
    // after the next change.
    static void Start();
    // Main thread: the last reading when it is current, else null.
    static std::shared_ptr<const SStampReading> Current();
    // Tests: waits until a reading is current; false on time-out.
    static bool WaitCurrent(DWORD timeoutMs);
};

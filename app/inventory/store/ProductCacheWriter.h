#pragma once
// The writer of new product cache keys on a thread of its own: the first save
// after a search into an empty cache writes every program's key whole (tens
// of thousands of values), which would hold the main thread for seconds.
//
// The main thread hands over what each new key is to hold (a copy: the
// writer never touches an item or a record) and starts a run; the records
// already say what the keys will hold. Each key is written whole or not at
// all: a key that fails part way is removed again, and a stopped run ends
// between two keys. Every other access of the product cache by the store
// waits for the run first (WaitIdle), and the main thread takes its outcome
// (TakeResults): the stamps of the keys written, and the keys that were not,
// whose records are forgotten so that the next save reads them.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "inventory/store/ProductCacheLayout.h"

struct SQueuedProduct {
    std::wstring keyName;
    std::wstring displayName; // for the log
    SCacheValue values[CProductCacheLayout::kValueCount];
    std::vector<SCacheValue> links[CProductCacheLayout::kLinkKinds];
};

// What became of a key: written whole (with the stamps of its keys, as
// SStoredProduct keeps them) or absent.
struct SWrittenProduct {
    std::wstring keyName;
    bool whole = false;
    SKeyStamp stamp;
    std::vector<SKeyStamp> linkStamps[CProductCacheLayout::kLinkKinds];
};

class CProductCacheWriter {
public:
    // Main thread: a key for the next run.
    static void Add(SQueuedProduct product);
    // Main thread: starts a run for what was added; false (the keys written
    // on this thread instead) when no thread could be started.
    static bool Start();
    // Any thread: waits until no run is going; false on time-out.
    static bool WaitIdle(DWORD timeoutMs = INFINITE);
    // Main thread, once idle: each key of the ended runs.
    static void TakeResults(const std::function<void(const SWrittenProduct& written)>& take);
    // For the program's end: waits up to timeoutMs for the run, then stops
    // it between two keys and waits for that; false when it still runs.
    static bool Finish(DWORD timeoutMs);
    static bool IsRunning();
};

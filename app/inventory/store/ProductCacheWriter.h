#pragma once
// The writer of new product cache keys on a thread of its own: the first save
// after a search into an empty cache writes every program's key whole (tens
// of thousands of values), which would hold the main thread for seconds.
//
// The main thread hands over what each new key is to hold (a copy: the
// writer never touches an item or a record) and wakes the writer; the records
// already say what the keys will hold. The writer takes the keys in the order
// they came, each whole or not at all: a key that fails part way is removed
// again, and a stopped writer ends between two keys. Nothing waits for the
// whole queue: before the main thread touches a key itself (a save, a rating,
// notes) it claims that key (Claim): a key not begun comes back to it, the
// key under way is waited for (with a bound), a key written hands over its
// stamps. A reader on another thread waits for the one key it reads
// (WaitForKey). The main thread takes the outcome of the other keys when it
// likes (TakeResults): the stamps of the keys written, and the keys that were
// not, whose records are forgotten so that the next save reads them.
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
    enum class EClaim {
        None, // the writer has nothing of the key
        TakenBack, // it had not begun the key: it is the caller's now
        Written, // it had written the key (or failed to): its outcome, taken
        Busy, // it still writes the key after the time allowed
    };

    // Main thread: a key for the writer (one queued under the same name is
    // replaced).
    static void Add(SQueuedProduct product);
    // Main thread: the writer takes what was added, on its thread (started
    // when none runs); false (the keys written on this thread instead) when
    // no thread could be started.
    static bool Start();
    // Main thread: the key is the caller's from now on (see EClaim); product
    // takes a key handed back, written its outcome. Waits at most timeoutMs
    // for the key under way.
    static EClaim Claim(
        const std::wstring& keyName, DWORD timeoutMs, SQueuedProduct& product, SWrittenProduct& written);
    // Writes a key whole on the calling thread, as the writer does.
    static bool WriteHere(const SQueuedProduct& product, SWrittenProduct& written);
    // Any thread: waits while the writer runs and has the key queued or
    // under way; false on time-out.
    static bool WaitForKey(const std::wstring& keyName, DWORD timeoutMs);
    // Any thread: waits until the writer has nothing left to write; false on
    // time-out.
    static bool WaitIdle(DWORD timeoutMs = INFINITE);
    // Main thread: each key done since the last call.
    static void TakeResults(const std::function<void(const SWrittenProduct& written)>& take);
    // For the program's end: waits up to timeoutMs for the writer, then stops
    // it between two keys and waits for that; false when it still runs.
    static bool Finish(DWORD timeoutMs);
    static bool IsRunning();
    // Tests: called on the writer's thread before each key, so that a test
    // can hold the writer on a key. Empty: none.
    using KeyHook = std::function<void(const std::wstring& keyName)>;
    static void SetKeyHook(KeyHook hook);
};

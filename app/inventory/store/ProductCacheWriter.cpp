#include "inventory/store/ProductCacheWriter.h"

#include <process.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "foundation/Log.h"
#include "foundation/QlbHelper.h"
#include "foundation/ScopedHandle.h"
#include "foundation/Worker.h"
#include "inventory/store/BackgroundHold.h"
#include "inventory/store/QlbRegistryManager.h"

namespace {

using Layout = CProductCacheLayout;

struct SWriterState {
    std::mutex lock;
    // Signalled whenever a key is done and when the writer goes idle.
    std::condition_variable done;
    std::unordered_map<std::wstring, SQueuedProduct> queued;
    // The names in the order they came; a name taken back stays here until
    // the writer reaches it and finds nothing.
    std::deque<std::wstring> order;
    std::wstring current; // the key under way; empty: none
    bool running = false; // a thread takes keys
    bool stop = false; // the queue is dropped; the thread ends after its key
    CScopedHandle thread;
    std::unordered_map<std::wstring, SWrittenProduct> results; // not yet taken
    CProductCacheWriter::KeyHook hook;
};

// Never destroyed: a writer the program's end did not wait for may still run
// while the process's statics go.
SWriterState& State()
{
    static SWriterState& state = *new SWriterState;
    return state;
}

// One new key whole: the program key, its values and its links. A key that
// was there before is written over whole but not counted as written (its
// record must read it again); a key that fails part way is removed.
bool WriteWholeKey(const SQueuedProduct& product, SWrittenProduct& written)
{
    const std::wstring path = Layout::ProductPath(product.keyName);
    const REGSAM access = KEY_READ | KEY_WRITE | CQlbRegistryManager::kStoreView;
    CRegKey key;
    LONG code = key.Open(HKEY_CURRENT_USER, path, access);
    const bool wasNew = code == ERROR_FILE_NOT_FOUND;
    if (wasNew)
        code = key.Create(HKEY_CURRENT_USER, path, access);
    if (code != ERROR_SUCCESS) {
        CQlbRegistryManager::LogRegistryError(code, product.displayName.c_str());
        return false;
    }
    bool whole = true;
    for (const SCacheValue& value : product.values) {
        if (!value.present && wasNew)
            continue;
        // The user's notes are never removed or replaced by a whole write.
        if (value.keepOnly
            && (!value.present
                || (!wasNew
                    && RegQueryValueExW(key.Get(), value.name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)))
            continue;
        code = value.WriteTo(key);
        if (code != ERROR_SUCCESS) {
            CQlbRegistryManager::LogWriteProductError(code, product.displayName.c_str(), value.name);
            whole = false;
            break;
        }
    }
    for (int kind = 0; kind < Layout::kLinkKinds && whole; ++kind) {
        const std::vector<SCacheValue>& values = product.links[kind];
        const size_t stride = static_cast<size_t>(Layout::kLinks[kind].valueCount);
        if (values.empty())
            continue;
        CRegKey kindKey;
        code = kindKey.Create(key.Get(), Layout::kLinks[kind].keyName, access);
        whole = code == ERROR_SUCCESS;
        for (size_t first = 0; whole && first < values.size(); first += stride) {
            CRegKey linkKey;
            code = linkKey.Create(kindKey.Get(), std::to_wstring(first / stride), access);
            for (size_t i = first; code == ERROR_SUCCESS && i < first + stride; ++i)
                code = values[i].WriteTo(linkKey);
            SKeyStamp stamp;
            if (code == ERROR_SUCCESS)
                code = SKeyStamp::Of(linkKey.Get(), stamp);
            written.linkStamps[kind].push_back(stamp);
            whole = code == ERROR_SUCCESS;
        }
        // The kind's key first, as the record keeps them.
        SKeyStamp stamp;
        if (whole) {
            code = SKeyStamp::Of(kindKey.Get(), stamp);
            whole = code == ERROR_SUCCESS;
        }
        written.linkStamps[kind].insert(written.linkStamps[kind].begin(), stamp);
        if (!whole)
            CQlbRegistryManager::LogRegistryError(code, Layout::kLinks[kind].writer);
    }
    if (whole)
        whole = SKeyStamp::Of(key.Get(), written.stamp) == ERROR_SUCCESS;
    key.Close();
    if (!whole && wasNew)
        DeleteRegistryTree(HKEY_CURRENT_USER, path.c_str(), CQlbRegistryManager::kStoreView);
    Layout::CountWrite();
    return whole && wasNew;
}

// The queue dropped by a stop (the lock held): each key absent.
void DropQueued(SWriterState& state)
{
    for (auto& entry : state.queued) {
        SWrittenProduct result;
        result.keyName = entry.first;
        state.results[entry.first] = std::move(result);
    }
    state.queued.clear();
    state.order.clear();
}

// Takes the next key (the lock held); false when none is left.
bool TakeNext(SWriterState& state, SQueuedProduct& product)
{
    if (state.stop)
        DropQueued(state);
    while (!state.order.empty()) {
        std::wstring name = std::move(state.order.front());
        state.order.pop_front();
        auto found = state.queued.find(name);
        if (found == state.queued.end())
            continue;
        product = std::move(found->second);
        state.queued.erase(found);
        state.current = std::move(name);
        return true;
    }
    return false;
}

unsigned __stdcall RunWriter(void*)
{
    SWriterState& state = State();
    const ULONGLONG started = GetTickCount64();
    unsigned taken = 0;
    unsigned written = 0;
    for (;;) {
        // Between two keys: the window's thread may ask the registry much now.
        CBackgroundHold::WaitWhileHeld();
        SQueuedProduct product;
        CProductCacheWriter::KeyHook hook;
        {
            std::lock_guard<std::mutex> hold(state.lock);
            if (!TakeNext(state, product)) {
                state.running = false;
                state.done.notify_all();
                break;
            }
            hook = state.hook;
        }
        if (hook)
            hook(product.keyName);
        SWrittenProduct result;
        result.keyName = product.keyName;
        {
            // A process that ends meanwhile waits for the key under way and
            // lets no new one begin.
            CWorkerWrite section;
            if (section.Begun())
                result.whole = WriteWholeKey(product, result);
        }
        ++taken;
        written += result.whole ? 1 : 0;
        std::lock_guard<std::mutex> hold(state.lock);
        state.results[result.keyName] = std::move(result);
        state.current.clear();
        state.done.notify_all();
    }
    GetAppLog().Write(LOG_DB1, L"Registry", L"ProductCacheWriter: %u of %u new entries in %u ms", written, taken,
        static_cast<unsigned>(GetTickCount64() - started));
    return 0;
}

// Waits on the state's lock until ready holds or timeoutMs passes.
template <typename Ready> bool WaitFor(std::unique_lock<std::mutex>& hold, DWORD timeoutMs, Ready ready)
{
    SWriterState& state = State();
    if (timeoutMs == INFINITE) {
        state.done.wait(hold, ready);
        return true;
    }
    return state.done.wait_for(hold, std::chrono::milliseconds(timeoutMs), ready);
}

} // namespace

void CProductCacheWriter::Add(SQueuedProduct product)
{
    SWriterState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    std::wstring name = product.keyName;
    if (state.queued.find(name) == state.queued.end())
        state.order.push_back(name);
    state.queued[name] = std::move(product);
}

bool CProductCacheWriter::Start()
{
    SWriterState& state = State();
    {
        std::lock_guard<std::mutex> hold(state.lock);
        state.stop = false;
        if (state.queued.empty() || state.running)
            return true;
        // A thread that has ended (or is ending: it takes no key any more).
        state.thread.Reset(nullptr);
        const uintptr_t thread = _beginthreadex(nullptr, 0, RunWriter, nullptr, 0, nullptr);
        if (thread != 0) {
            state.running = true;
            state.thread.Reset(reinterpret_cast<HANDLE>(thread));
            return true;
        }
    }
    // Written here, then: the keys are still whole or absent.
    for (;;) {
        SQueuedProduct product;
        {
            std::lock_guard<std::mutex> hold(state.lock);
            if (!TakeNext(state, product))
                break;
            state.current.clear();
        }
        SWrittenProduct result;
        result.keyName = product.keyName;
        result.whole = WriteWholeKey(product, result);
        std::lock_guard<std::mutex> hold(state.lock);
        state.results[result.keyName] = std::move(result);
    }
    return false;
}

CProductCacheWriter::EClaim CProductCacheWriter::Claim(
    const std::wstring& keyName, DWORD timeoutMs, SQueuedProduct& product, SWrittenProduct& written)
{
    SWriterState& state = State();
    std::unique_lock<std::mutex> hold(state.lock);
    auto queued = state.queued.find(keyName);
    if (queued != state.queued.end()) {
        product = std::move(queued->second);
        state.queued.erase(queued);
        return EClaim::TakenBack;
    }
    if (!WaitFor(hold, timeoutMs, [&] { return state.current != keyName; }))
        return EClaim::Busy;
    auto result = state.results.find(keyName);
    if (result == state.results.end())
        return EClaim::None;
    written = std::move(result->second);
    state.results.erase(result);
    return EClaim::Written;
}

bool CProductCacheWriter::WriteHere(const SQueuedProduct& product, SWrittenProduct& written)
{
    written = SWrittenProduct();
    written.keyName = product.keyName;
    written.whole = WriteWholeKey(product, written);
    return written.whole;
}

bool CProductCacheWriter::WaitForKey(const std::wstring& keyName, DWORD timeoutMs)
{
    SWriterState& state = State();
    std::unique_lock<std::mutex> hold(state.lock);
    return WaitFor(hold, timeoutMs, [&] {
        return !state.running || (state.current != keyName && state.queued.find(keyName) == state.queued.end());
    });
}

bool CProductCacheWriter::WaitIdle(DWORD timeoutMs)
{
    SWriterState& state = State();
    std::unique_lock<std::mutex> hold(state.lock);
    return WaitFor(hold, timeoutMs, [&] { return !state.running; });
}

void CProductCacheWriter::TakeResults(const std::function<void(const SWrittenProduct& written)>& take)
{
    std::unordered_map<std::wstring, SWrittenProduct> results;
    {
        SWriterState& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        results.swap(state.results);
    }
    for (const auto& result : results)
        take(result.second);
}

bool CProductCacheWriter::Finish(DWORD timeoutMs)
{
    // What is left of the bound for the key being written when the writer stops.
    const DWORD kLastKeyMs = 250;
    if (WaitIdle(timeoutMs > kLastKeyMs ? timeoutMs - kLastKeyMs : 0))
        return true;
    {
        SWriterState& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        state.stop = true;
    }
    return WaitIdle(timeoutMs > kLastKeyMs ? kLastKeyMs : timeoutMs);
}

bool CProductCacheWriter::IsRunning()
{
    SWriterState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.running;
}

void CProductCacheWriter::SetKeyHook(KeyHook hook)
{
    SWriterState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.hook = std::move(hook);
}

#include "inventory/store/ProductCacheWriter.h"

#include <process.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "foundation/Log.h"
#include "foundation/QlbHelper.h"
#include "foundation/ScopedHandle.h"
#include "foundation/Worker.h"
#include "inventory/store/QlbRegistryManager.h"

namespace {

using Layout = CProductCacheLayout;

struct SRun {
    std::vector<SQueuedProduct> products; // the thread's while it runs; empty once it has ended
    std::vector<SWrittenProduct> results; // the thread's until it ends
    std::atomic<bool> stop { false };
};

struct SWriterState {
    std::mutex lock;
    std::vector<SQueuedProduct> queued; // main thread
    std::shared_ptr<SRun> run; // the run going or last ended
    CScopedHandle thread;
    std::vector<SWrittenProduct> results; // of ended runs, not yet taken
};

SWriterState& State()
{
    static SWriterState state;
    return state;
}

// One new key whole: the program key, its values and its links. A key that
// was there before is written over whole but not counted as written (its
// record must read it again); a key that fails part way is removed.
bool WriteWhole(const SQueuedProduct& product, SWrittenProduct& written)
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

unsigned __stdcall RunWriter(void* context)
{
    // The thread's own reference: the state may start a new run meanwhile.
    std::unique_ptr<std::shared_ptr<SRun>> held(static_cast<std::shared_ptr<SRun>*>(context));
    SRun& run = **held;
    const ULONGLONG started = GetTickCount64();
    size_t written = 0;
    for (const SQueuedProduct& product : run.products) {
        SWrittenProduct result;
        result.keyName = product.keyName;
        // A stopped run leaves the keys it has not begun absent, and so does
        // a process that ends meanwhile: its end waits for the key under way.
        if (!run.stop.load()) {
            CWorkerWrite section;
            if (section.Begun())
                result.whole = WriteWhole(product, result);
        }
        written += result.whole ? 1 : 0;
        run.results.push_back(std::move(result));
    }
    GetAppLog().Write(LOG_DB1, L"Registry", L"ProductCacheWriter: %u of %u new entries in %u ms",
        static_cast<unsigned>(written), static_cast<unsigned>(run.products.size()),
        static_cast<unsigned>(GetTickCount64() - started));
    // What the keys were to hold goes now: the state keeps the run for its
    // results until the store is next used, often at the next search's save.
    std::vector<SQueuedProduct>().swap(run.products);
    return 0;
}

// Moves an ended run's results to the state (the lock held).
void CollectEnded(SWriterState& state)
{
    if (!state.thread || WaitForSingleObject(state.thread.Get(), 0) != WAIT_OBJECT_0)
        return;
    state.thread.Reset(nullptr);
    if (state.run) {
        for (SWrittenProduct& result : state.run->results)
            state.results.push_back(std::move(result));
        state.run.reset();
    }
}

} // namespace

void CProductCacheWriter::Add(SQueuedProduct product)
{
    SWriterState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.queued.push_back(std::move(product));
}

bool CProductCacheWriter::Start()
{
    WaitIdle();
    SWriterState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    CollectEnded(state);
    if (state.queued.empty())
        return true;
    auto run = std::make_shared<SRun>();
    run->products.swap(state.queued);
    run->results.reserve(run->products.size());
    auto* context = new std::shared_ptr<SRun>(run);
    const uintptr_t thread = _beginthreadex(nullptr, 0, RunWriter, context, 0, nullptr);
    if (thread == 0) {
        delete context;
        // Written here, then: the keys are still whole or absent.
        for (const SQueuedProduct& product : run->products) {
            SWrittenProduct result;
            result.keyName = product.keyName;
            result.whole = WriteWhole(product, result);
            state.results.push_back(std::move(result));
        }
        return false;
    }
    state.run = run;
    state.thread.Reset(reinterpret_cast<HANDLE>(thread));
    return true;
}

bool CProductCacheWriter::WaitIdle(DWORD timeoutMs)
{
    SWriterState& state = State();
    HANDLE thread = nullptr;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        if (!state.thread)
            return true;
        // The handle stays open while the lock is not held: only the waits
        // below and CollectEnded (after the thread has ended) close it, and
        // a duplicate keeps this wait safe from both.
        if (!DuplicateHandle(
                GetCurrentProcess(), state.thread.Get(), GetCurrentProcess(), &thread, SYNCHRONIZE, FALSE, 0))
            return WaitForSingleObject(state.thread.Get(), timeoutMs) == WAIT_OBJECT_0;
    }
    const bool ended = WaitForSingleObject(thread, timeoutMs) == WAIT_OBJECT_0;
    CloseHandle(thread);
    if (ended) {
        std::lock_guard<std::mutex> hold(state.lock);
        CollectEnded(state);
    }
    return ended;
}

void CProductCacheWriter::TakeResults(const std::function<void(const SWrittenProduct& written)>& take)
{
    std::vector<SWrittenProduct> results;
    {
        SWriterState& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        CollectEnded(state);
        results.swap(state.results);
    }
    for (const SWrittenProduct& result : results)
        take(result);
}

bool CProductCacheWriter::Finish(DWORD timeoutMs)
{
    // What is left of the bound for the key being written when the run stops.
    const DWORD kLastKeyMs = 250;
    if (WaitIdle(timeoutMs > kLastKeyMs ? timeoutMs - kLastKeyMs : 0))
        return true;
    {
        SWriterState& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        if (state.run)
            state.run->stop.store(true);
    }
    return WaitIdle(timeoutMs > kLastKeyMs ? kLastKeyMs : timeoutMs);
}

bool CProductCacheWriter::IsRunning() { return !WaitIdle(0); }

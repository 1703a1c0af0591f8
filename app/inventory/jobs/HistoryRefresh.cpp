#include "inventory/jobs/HistoryRefresh.h"

#include <utility>

#include "foundation/Log.h"
#include "foundation/Worker.h"
#include "inventory/store/BackgroundHold.h"

namespace {

// The running flag of the refresh: one per process.
CWorkerSlot& RefreshSlot()
{
    static CWorkerSlot slot;
    return slot;
}

std::mutex g_hookLock;
CHistoryRefresh::StartHook g_startHook;

} // namespace

bool CHistoryRefresh::Start(std::vector<SInstallHistoryEntry> entries)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<SInstallHistoryEntry> unknown;
        for (SInstallHistoryEntry& entry : entries)
            if (m_known.count(KeyOf(entry)) == 0)
                unknown.push_back(std::move(entry));
        entries.swap(unknown);
    }
    RefreshSlot().Stop();
    std::shared_ptr<CHistoryRefresh> self = weak_from_this().lock();
    auto held = std::make_shared<std::vector<SInstallHistoryEntry>>(std::move(entries));
    const auto body = [self, held](const CWorkerRun& run) {
        StartHook hook;
        {
            std::lock_guard<std::mutex> guard(g_hookLock);
            hook = g_startHook;
        }
        if (hook)
            hook(run.CancelEvent());
        self->Run(&run, *held);
    };
    if (self && RefreshSlot().Start(nullptr, body))
        return true;
    Run(nullptr, *held);
    return false;
}

void CHistoryRefresh::Stop() { RefreshSlot().Stop(); }

bool CHistoryRefresh::Join(DWORD timeoutMs) { return RefreshSlot().Join(timeoutMs); }

void CHistoryRefresh::SetStartHook(StartHook hook)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    g_startHook = std::move(hook);
}

std::wstring CHistoryRefresh::KeyOf(const SInstallHistoryEntry& entry)
{
    // What the entry depends on: once found or written, it holds for the rest of the run.
    return entry.displayName + L'\n' + entry.version + L'\n' + std::to_wstring(entry.productId);
}

void CHistoryRefresh::Run(const CWorkerRun* run, const std::vector<SInstallHistoryEntry>& entries)
{
    CQlbRegistryManager store;
    for (const SInstallHistoryEntry& entry : entries) {
        // The window's thread may ask the registry much now.
        CBackgroundHold::WaitWhileHeld();
        if (run != nullptr && run->IsCancelled())
            return;
        bool held = false;
        {
            // The two values of an entry together, also when the program ends meanwhile.
            CWorkerWrite write;
            if (!write.Begun())
                return;
            held = store.IsInHistory(entry) || store.WriteHistory(entry);
        }
        if (held) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_known.insert(KeyOf(entry));
        }
    }
    GetAppLog().Write(LOG_INF, L"SwScan", L"%s", L"HistoryRefresh done");
}

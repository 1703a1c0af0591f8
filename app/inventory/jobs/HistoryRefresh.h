#pragma once
// The install history's refresh (every listed program's entry found or
// written: CQlbRegistryManager::IsInHistory, WriteHistory) as a job of the
// worker pattern (foundation/Worker.h): it asks the registry about every
// program, which held the window for a second at 2,000 programs after each
// start.
//
// The owner (the document) hands over what each entry depends on (copies)
// and keeps the object, which remembers the entries found or written in this
// run: a later refresh asks only about the others. A new refresh replaces a
// run that still goes (it stops between two entries); each entry is written
// whole or not at all, also when the program ends meanwhile. It waits while
// the window's thread asks the registry much (CBackgroundHold). It sends
// nothing: the history dialog reads the registry itself. It logs
// "HistoryRefresh done" when it has been through its entries.
#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "inventory/store/QlbRegistryManager.h"

class CWorkerRun;

class CHistoryRefresh : public std::enable_shared_from_this<CHistoryRefresh> {
public:
    CHistoryRefresh() = default;
    CHistoryRefresh(const CHistoryRefresh&) = delete;
    CHistoryRefresh& operator=(const CHistoryRefresh&) = delete;

    // Main thread: refreshes the entries not found or written before. The
    // object must be held by a std::shared_ptr; without a thread the refresh
    // runs here (false then).
    bool Start(std::vector<SInstallHistoryEntry> entries);
    // The running refresh stops between two entries.
    static void Stop();
    // Waits for refresh threads that still run; false on time-out.
    static bool Join(DWORD timeoutMs);
    // Tests: called on the refresh's thread before it begins, with the run's
    // cancel event, so that a test can hold it. Empty: none.
    using StartHook = std::function<void(HANDLE cancelEvent)>;
    static void SetStartHook(StartHook hook);

private:
    void Run(const CWorkerRun* run, const std::vector<SInstallHistoryEntry>& entries);
    static std::wstring KeyOf(const SInstallHistoryEntry& entry);

    std::mutex m_lock;
    std::unordered_set<std::wstring> m_known; // entries found or written
};

#include "inventory/jobs/ExeVersionSearch.h"

#include <mutex>

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/Worker.h"
#include "inventory/model/FileVersionCache.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/scan/SoftwareScanner.h"
#include "inventory/store/QlbRegistryManager.h"

namespace {

const wchar_t kLog[] = L"SwScan";

// The running flag of the search: one per process.
CWorkerSlot& SearchSlot()
{
    static CWorkerSlot slot;
    return slot;
}

std::mutex g_hookLock;
CExeVersionSearch::StartHook g_startHook;

} // namespace

CExeVersionSearch::CExeVersionSearch(HWND owner)
    : m_owner(owner)
{
}

void CExeVersionSearch::AddProgram(size_t index, const CSoftwareItem& item)
{
    SProgram program;
    program.index = index;
    program.key = item.GetRegKey();
    program.displayName = item.GetDisplayName();
    program.installLocation = item.GetInstallLocation();
    program.displayIcon = item.GetDisplayIcon();
    program.uninstallString = item.GetUninstallString();
    m_programs.push_back(std::move(program));
}

BOOL CExeVersionSearch::Start()
{
    std::shared_ptr<CExeVersionSearch> self = weak_from_this().lock();
    if (!self)
        return FALSE;
    // One search at a time: a new one replaces a search that still goes.
    SearchSlot().Stop();
    return SearchSlot().Start(m_owner, [self](const CWorkerRun& run) { self->Run(run); }) ? TRUE : FALSE;
}

void CExeVersionSearch::Stop() { SearchSlot().Stop(); }

bool CExeVersionSearch::IsRunning() { return SearchSlot().IsRunning(); }

bool CExeVersionSearch::Join(DWORD timeoutMs) { return SearchSlot().Join(timeoutMs); }

void CExeVersionSearch::Search(const CWorkerRun* run)
{
    std::vector<SFound> results;
    SFigures figures;
    SearchInto(run, results, figures);
    m_results.swap(results);
    m_figures = figures;
}

void CExeVersionSearch::SetStartHook(StartHook hook)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    g_startHook = std::move(hook);
}

void CExeVersionSearch::Run(const CWorkerRun& run)
{
    StartHook hook;
    {
        std::lock_guard<std::mutex> guard(g_hookLock);
        hook = g_startHook;
    }
    if (hook)
        hook(run.CancelEvent());
    std::vector<SFound> results;
    SFigures figures;
    SearchInto(&run, results, figures);
    run.Deliver(WM_VERSIONS_FOUND, 0, 0, [&] {
        m_results.swap(results);
        m_figures = figures;
    });
}

void CExeVersionSearch::SearchInto(const CWorkerRun* run, std::vector<SFound>& results, SFigures& figures) const
{
    const ULONGLONG started = GetTickCount64();
    CFileVersionCache cache;
    CQlbRegistryManager store;
    store.ReadFileVersions(cache);
    CSoftwareScanner scanner;
    scanner.SetFileVersionCache(&cache);

    figures.complete = true;
    results.reserve(m_programs.size());
    for (const SProgram& program : m_programs) {
        if (run != nullptr && run->IsCancelled()) {
            figures.complete = false;
            break;
        }
        CSoftwareItem item;
        item.SetRegKey(program.key);
        item.SetDisplayName(program.displayName);
        item.SetInstallLocation(program.installLocation);
        item.SetDisplayIcon(program.displayIcon);
        item.SetUninstallString(program.uninstallString);
        SFound found;
        found.index = program.index;
        found.key = program.key;
        found.found = scanner.FindExeVersion(&item) != FALSE;
        if (found.found)
            found.version = item.GetFileVersion();
        results.push_back(std::move(found));
    }
    // Only a search that asked for every program knows which files no program leads to any more.
    if (figures.complete)
        cache.DropUnseen();
    store.WriteFileVersions(cache);

    figures.programs = results.size();
    figures.versionReads = scanner.GetVersionReadCount();
    figures.knownFiles = cache.GetCount();
    // What the search cost, for measuring it from outside (benchmarks, a user's log).
    GetAppLog().Write(LOG_DB1, kLog, L"VersionScan: %u programs in %u ms, %u version resources read, %u files known%s",
        static_cast<unsigned>(figures.programs), static_cast<unsigned>(GetTickCount64() - started),
        static_cast<unsigned>(figures.versionReads), static_cast<unsigned>(figures.knownFiles),
        figures.complete ? L"" : L" (stopped)");
}

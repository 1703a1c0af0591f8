#include "inventory/jobs/ExeVersionSearch.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/Worker.h"
#include "inventory/model/FileVersionCache.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/scan/SoftwareScanner.h"
#include "inventory/store/BackgroundHold.h"
#include "inventory/store/ProductCacheWatch.h"
#include "inventory/store/QlbRegistryManager.h"

namespace {

const wchar_t kLog[] = L"SwScan";

// The running flag of the search: one per process.
CWorkerSlot& SearchSlot()
{
    static CWorkerSlot slot;
    return slot;
}

DWORD WINAPI RunReader(void* reader)
{
    (*static_cast<std::function<void()>*>(reader))();
    return 0;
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

void CExeVersionSearch::AddRecord(size_t index, const CSoftwareItem& item)
{
    m_recordsWanted.push_back({ index, item.GetRegKey(), item.GetDisplayName() });
}

bool CExeVersionSearch::Covers(size_t index, const CSoftwareItem& item) const
{
    // Both lists are in the order of the positions they were added with.
    const auto record = std::lower_bound(m_recordsWanted.begin(), m_recordsWanted.end(), index,
        [](const SRecordWanted& wanted, size_t at) { return wanted.index < at; });
    if (record == m_recordsWanted.end() || record->index != index || record->key != item.GetRegKey()
        || record->displayName != item.GetDisplayName())
        return false;
    const auto program = std::lower_bound(m_programs.begin(), m_programs.end(), index,
        [](const SProgram& searched, size_t at) { return searched.index < at; });
    const bool searched = program != m_programs.end() && program->index == index;
    if (searched != !item.HasInstalledVersion())
        return false;
    return !searched
        || (program->key == item.GetRegKey() && program->displayName == item.GetDisplayName()
            && program->installLocation == item.GetInstallLocation() && program->displayIcon == item.GetDisplayIcon()
            && program->uninstallString == item.GetUninstallString());
}

BOOL CExeVersionSearch::Start()
{
    std::shared_ptr<CExeVersionSearch> self = weak_from_this().lock();
    if (!self)
        return FALSE;
    // One search at a time: a new one replaces a search that still goes.
    SearchSlot().Stop();
    if (!m_recordsWanted.empty())
        CProductCacheWatch::BeforeRead();
    return SearchSlot().Start(m_owner, [self](const CWorkerRun& run) { self->Run(run); }) ? TRUE : FALSE;
}

void CExeVersionSearch::Stop() { SearchSlot().Stop(); }

bool CExeVersionSearch::IsRunning() { return SearchSlot().IsRunning(); }

bool CExeVersionSearch::Join(DWORD timeoutMs) { return SearchSlot().Join(timeoutMs); }

void CExeVersionSearch::Search(const CWorkerRun* run)
{
    SOutcome outcome;
    SearchInto(run, outcome);
    Take(outcome);
}

void CExeVersionSearch::Take(SOutcome& outcome)
{
    m_records.swap(outcome.records);
    m_results.swap(outcome.results);
    m_figures = outcome.figures;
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
    SOutcome outcome;
    SearchInto(&run, outcome);
    run.Deliver(WM_VERSIONS_FOUND, 0, 0, [&] { Take(outcome); });
}

void CExeVersionSearch::FindOrphanedUserData(std::vector<SCached>& records) const
{
    std::map<std::wstring, SProgramUserData> byName;
    for (const SCached& cached : records)
        if (cached.record.cacheable && cached.record.opened == ERROR_FILE_NOT_FOUND
            && !cached.record.displayName.empty())
            byName[cached.record.displayName];
    if (byName.empty() || m_listedKeys.empty())
        return;
    CQlbRegistryManager::ReadOrphanedUserData(m_listedKeys, byName);
    for (SCached& cached : records) {
        if (cached.record.opened != ERROR_FILE_NOT_FOUND)
            continue;
        auto found = byName.find(cached.record.displayName);
        if (found != byName.end())
            cached.orphaned = found->second;
    }
}

bool CExeVersionSearch::SideBySide(const CWorkerRun* run, size_t count, const std::function<void(size_t, size_t)>& step)
{
    const size_t readers = std::min<size_t>(kReaders, (count + kStepsPerReader - 1) / kStepsPerReader);
    std::atomic<size_t> next { 0 };
    std::atomic<bool> stopped { false };
    std::atomic<size_t> readerNumber { 0 };
    std::function<void()> reader = [&] {
        const size_t number = readerNumber++;
        for (size_t at = next++; at < count; at = next++) {
            // The window's thread may ask the registry much now (the scan of a search).
            CBackgroundHold::WaitWhileHeld();
            if (stopped.load() || (run != nullptr && run->IsCancelled())) {
                stopped = true;
                return;
            }
            step(number, at);
        }
    };
    std::vector<HANDLE> threads;
    for (size_t i = 1; i < readers; ++i) {
        HANDLE thread = CreateThread(nullptr, 0, RunReader, &reader, 0, nullptr);
        // Without a thread of its own the reading goes on with the others.
        if (thread != nullptr)
            threads.push_back(thread);
    }
    reader();
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    return !stopped.load() && (run == nullptr || !run->IsCancelled());
}

void CExeVersionSearch::SearchInto(const CWorkerRun* run, SOutcome& outcome) const
{
    std::vector<SFound>& results = outcome.results;
    SFigures& figures = outcome.figures;
    const ULONGLONG started = GetTickCount64();
    figures.complete = true;
    outcome.records.reserve(m_recordsWanted.size());
    // Programs of one key name (entries of one name in two registry views)
    // share one cache entry: it is read once, and they share the record of
    // what it holds, so that a write through one keeps it true for the other.
    std::unordered_map<std::wstring, size_t> readAt;
    std::vector<size_t> sharedWith(m_recordsWanted.size());
    std::vector<size_t> toRead;
    for (size_t i = 0; i < m_recordsWanted.size(); ++i) {
        const auto first = readAt.emplace(m_recordsWanted[i].key, i);
        sharedWith[i] = first.first->second;
        if (first.second)
            toRead.push_back(i);
    }
    std::vector<SProductRecord> read(m_recordsWanted.size());
    const bool allRead = SideBySide(run, toRead.size(), [&](size_t, size_t at) {
        const SRecordWanted& wanted = m_recordsWanted[toRead[at]];
        CQlbRegistryManager::ReadProductRecord(wanted.key, wanted.displayName, read[toRead[at]]);
    });
    if (!allRead) {
        // A stopped run delivers nothing: the versions need not be searched either.
        figures.complete = false;
        return;
    }
    for (size_t i = 0; i < m_recordsWanted.size(); ++i) {
        SCached cached;
        cached.index = m_recordsWanted[i].index;
        cached.record = read[sharedWith[i]];
        cached.record.displayName = m_recordsWanted[i].displayName;
        outcome.records.push_back(std::move(cached));
    }
    FindOrphanedUserData(outcome.records);
    figures.records = outcome.records.size();
    const ULONGLONG recordsRead = GetTickCount64();

    // Without a program to search, the store's file versions need not even be read.
    CFileVersionCache cache;
    CQlbRegistryManager store;
    if (!m_programs.empty())
        store.ReadFileVersions(cache);
    // A scanner per reader, all of them with the one cache.
    std::mutex cacheLock;
    std::vector<std::unique_ptr<CSoftwareScanner>> scanners;
    for (size_t i = 0; i < kReaders; ++i) {
        scanners.push_back(std::make_unique<CSoftwareScanner>());
        scanners.back()->SetFileVersionCache(&cache, &cacheLock);
    }
    results.resize(m_programs.size());
    std::vector<char> searched(m_programs.size(), 0);
    figures.complete = SideBySide(run, m_programs.size(), [&](size_t reader, size_t at) {
        const SProgram& program = m_programs[at];
        CSoftwareItem item;
        item.SetRegKey(program.key);
        item.SetDisplayName(program.displayName);
        item.SetInstallLocation(program.installLocation);
        item.SetDisplayIcon(program.displayIcon);
        item.SetUninstallString(program.uninstallString);
        SFound& found = results[at];
        found.index = program.index;
        found.key = program.key;
        found.found = scanners[reader]->FindExeVersion(&item) != FALSE;
        if (found.found)
            found.version = item.GetFileVersion();
        found.exePath = item.GetExePath();
        found.exeStamp = item.GetExeStamp();
        searched[at] = 1;
    });
    // A stopped search gives what it found up to then.
    if (!figures.complete) {
        size_t kept = 0;
        for (size_t i = 0; i < results.size(); ++i)
            if (searched[i] != 0)
                results[kept++] = std::move(results[i]);
        results.resize(kept);
    }
    // Only a search that asked for every program knows which files no program leads to any more.
    if (figures.complete && m_everyProgram)
        cache.DropUnseen();
    if (!m_programs.empty()) {
        // Whole or not at all, also when the program ends meanwhile.
        CWorkerWrite write;
        if (write.Begun())
            store.WriteFileVersions(cache);
    }

    figures.programs = results.size();
    for (const auto& scanner : scanners)
        figures.versionReads += scanner->GetVersionReadCount();
    figures.knownFiles = cache.GetCount();
    // What the search cost, for measuring it from outside (benchmarks, a user's log).
    GetAppLog().Write(LOG_DB1, kLog, L"CacheRead: %u programs in %u ms", static_cast<unsigned>(figures.records),
        static_cast<unsigned>(recordsRead - started));
    GetAppLog().Write(LOG_DB1, kLog, L"VersionScan: %u programs in %u ms, %u version resources read, %u files known%s",
        static_cast<unsigned>(figures.programs), static_cast<unsigned>(GetTickCount64() - recordsRead),
        static_cast<unsigned>(figures.versionReads), static_cast<unsigned>(figures.knownFiles),
        figures.complete ? L"" : L" (stopped)");
}

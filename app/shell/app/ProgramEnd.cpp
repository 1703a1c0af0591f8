/*
 * Records in an atomic the tick at which the end began, and measures each step's remaining wait
 * against the cumulative end of its part of the budget. EndJobs and EndProcess pass those waits on
 * to the job shutdown, the self-update threads and the workers' last writes.
 */
#include "shell/app/ProgramEnd.h"

#include "foundation/Log.h"
#include "foundation/Worker.h"
#include "inventory/jobs/ShutdownJobs.h"
#include "shell/frame/SelfUpdateThreads.h"

#include <atomic>

namespace {

const wchar_t kLogComponent[] = L"ProgramEnd";

// GetTickCount64 when the end began; 0 before.
std::atomic<ULONGLONG> g_began { 0 };

// Adds up the parts up to and including part: for Jobs that is 400 + 600 + 300 = 1300 ms.
DWORD EndOf(CProgramEnd::EPart part)
{
    const DWORD parts[] = { CProgramEnd::kSavesMs, CProgramEnd::kUploadsMs, CProgramEnd::kJobsMs,
        CProgramEnd::kLastWritesMs, CProgramEnd::kTeardownMs };
    DWORD end = 0;
    for (int i = 0; i <= static_cast<int>(part); ++i)
        end += parts[i];
    return end;
}

} // namespace

void CProgramEnd::Begin() { g_began = GetTickCount64(); }

bool CProgramEnd::HasBegun() { return g_began.load() != 0; }

DWORD CProgramEnd::LeftUntilEndOf(EPart part)
{
    const ULONGLONG began = g_began.load();
    // Before Begin the elapsed time counts as 0, so the whole cumulative time is returned.
    const ULONGLONG elapsed = began == 0 ? 0 : GetTickCount64() - began;
    const DWORD end = EndOf(part);
    // For example, 1000 ms after Begin, Jobs leaves 1300 - 1000 = 300 ms and Uploads leaves 0.
    return elapsed >= end ? 0 : static_cast<DWORD>(end - elapsed);
}

bool CProgramEnd::EndJobs()
{
    const bool jobsEnded = ShutdownJobs(LeftUntilEndOf(EPart::Jobs), LeftUntilEndOf(EPart::Uploads));
    // The job result is taken first, and StopSelfUpdateThreads is on the left of &&, so the
    // self-update threads are stopped even when the jobs did not end.
    return StopSelfUpdateThreads(LeftUntilEndOf(EPart::Jobs)) && jobsEnded;
}

void CProgramEnd::EndProcess(UINT exitCode)
{
    if (!CWorkerWrite::EndAll(LeftUntilEndOf(EPart::LastWrites)))
        GetAppLog().Write(LOG_ERR, kLogComponent, L"a job's write did not end");
    ExitProcess(exitCode);
}

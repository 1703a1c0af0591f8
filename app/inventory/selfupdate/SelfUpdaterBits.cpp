// The self-update's download jobs in the Background Intelligent Transfer
// Service. Jobs are shared with other threads and processes and found by
// their display name only.
#include "inventory/selfupdate/SelfUpdater.h"

#include "inventory/selfupdate/BitsJobs.h"

#include <functional>

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/StrFormat.h"
#include "inventory/selfupdate/SelfUpdateVerifier.h"

namespace {

// "Quellbrook": every job of the product; "QuellbrookJob": downloads of any version.
const size_t kProductPrefixLength = 10;
const size_t kJobPrefixLength = 13;
const DWORD kJobPollMs = 250;
const wchar_t kComponent[] = L"SelfUpdate";

bool HasPrefixOf(const std::wstring& name, const std::wstring& model, size_t length)
{
    return name.size() >= length && model.size() >= length && name.compare(0, length, model, 0, length) == 0;
}

// Calls visit for each of the current user's jobs; false when they cannot be listed.
bool ForEachJob(IBackgroundCopyManager* manager, const std::function<void(IBackgroundCopyJob*)>& visit)
{
    CScopedComPtr<IEnumBackgroundCopyJobs> jobs;
    if (manager == nullptr || FAILED(manager->EnumJobs(0, jobs.Receive())) || !jobs)
        return false;
    for (;;) {
        CScopedComPtr<IBackgroundCopyJob> job;
        ULONG fetched = 0;
        if (jobs->Next(1, job.Receive(), &fetched) != S_OK || fetched != 1 || !job)
            return true;
        visit(job.Get());
    }
}

bool IsActiveState(BG_JOB_STATE state)
{
    switch (state) {
    case BG_JOB_STATE_QUEUED:
    case BG_JOB_STATE_CONNECTING:
    case BG_JOB_STATE_TRANSFERRING:
    case BG_JOB_STATE_TRANSFERRED:
    case BG_JOB_STATE_ACKNOWLEDGED:
        return true;
    default:
        return false;
    }
}

bool IsFailedState(BG_JOB_STATE state)
{
    return state == BG_JOB_STATE_SUSPENDED || state == BG_JOB_STATE_ERROR || state == BG_JOB_STATE_TRANSIENT_ERROR;
}

} // namespace

BOOL CSelfUpdater::InitBits()
{
    if (m_bInitialised)
        return TRUE;
    if (!m_bComInitialised) {
        HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // S_FALSE: already initialised, still to be balanced. A thread already
        // in the other model keeps it and may still use COM.
        if (SUCCEEDED(hr))
            m_bComInitialised = true;
        else if (hr != RPC_E_CHANGED_MODE)
            return FALSE;
    }
    if (!CreateBitsManager(m_pManager))
        return FALSE;
    m_bInitialised = TRUE;
    return TRUE;
}

std::wstring CSelfUpdater::GetJobName()
{
    return FormatW(L"QuellbrookJob_%i_%i_%i", kQlbVersionMajor, kQlbVersionMinor, kQlbVersionBuild);
}

BOOL CSelfUpdater::IsDownloadActive()
{
    if (!m_bInitialised)
        return FALSE;
    const std::wstring own = GetJobName();
    BOOL active = FALSE;
    ForEachJob(m_pManager.Get(), [&](IBackgroundCopyJob* job) {
        BG_JOB_STATE state;
        if (GetBitsJobName(job) == own && SUCCEEDED(job->GetState(&state)) && IsActiveState(state))
            active = TRUE;
    });
    return active;
}

void CSelfUpdater::CancelFailedJobs()
{
    if (!m_bInitialised)
        return;
    const std::wstring own = GetJobName();
    ForEachJob(m_pManager.Get(), [&](IBackgroundCopyJob* job) {
        BG_JOB_STATE state;
        if (HasPrefixOf(GetBitsJobName(job), own, kProductPrefixLength) && SUCCEEDED(job->GetState(&state))
            && IsFailedState(state))
            job->Cancel();
    });
}

void CSelfUpdater::CancelOwnJobs()
{
    if (!m_bInitialised)
        return;
    const std::wstring own = GetJobName();
    ForEachJob(m_pManager.Get(), [&](IBackgroundCopyJob* job) {
        BG_JOB_STATE state;
        if (GetBitsJobName(job) == own && SUCCEEDED(job->GetState(&state)) && state != BG_JOB_STATE_CANCELLED
            && state != BG_JOB_STATE_ACKNOWLEDGED)
            job->Cancel();
    });
}

BOOL CSelfUpdater::WaitForDownload(std::wstring& localFile)
{
    if (!m_bInitialised)
        return FALSE;
    const std::wstring own = GetJobName();
    BOOL finished = FALSE;
    bool listed = ForEachJob(m_pManager.Get(), [&](IBackgroundCopyJob* job) {
        std::wstring name = GetBitsJobName(job);
        if (name == own) {
            // The file of a finished job stays the answer: a later own job
            // that failed must not name its missing file instead.
            std::wstring file = GetJobLocalFile(job);
            BOOL done = WaitForJob(job);
            if (!finished) {
                localFile = file;
                finished = done;
            }
        } else if (HasPrefixOf(name, own, kJobPrefixLength)) {
            // Another version's download: let it end first, whatever its outcome.
            WaitForJob(job);
        }
    });
    return listed ? finished : FALSE;
}

std::wstring CSelfUpdater::GetJobLocalFile(IBackgroundCopyJob* job) { return GetBitsJobLocalFile(job); }

BOOL CSelfUpdater::StartDownload(const std::wstring& url, const std::wstring& localFile)
{
    if (!m_bInitialised)
        return FALSE;
    // A package that no check could accept is not fetched at all.
    if (CSelfUpdateVerifier::ReadExpectedSigner().empty()) {
        GetAppLog().Write(
            LOG_WAR, kComponent, L"No signer of update packages is configured: %s is not downloaded", url.c_str());
        return FALSE;
    }
    if (!IsDownloadUrl(url)) {
        GetAppLog().Write(LOG_ERR, kComponent, L"Not a download address: %s", url.c_str());
        return FALSE;
    }
    GUID id;
    CScopedComPtr<IBackgroundCopyJob> job;
    if (FAILED(m_pManager->CreateJob(GetJobName().c_str(), BG_JOB_TYPE_DOWNLOAD, &id, job.Receive())) || !job)
        return FALSE;
    if (FAILED(job->AddFile(url.c_str(), localFile.c_str())) || FAILED(job->SetPriority(BG_JOB_PRIORITY_HIGH))
        || FAILED(job->Resume()))
        return FALSE;
    return WaitForJob(job.Get());
}

BOOL CSelfUpdater::WaitForJob(IBackgroundCopyJob* job)
{
    if (job == nullptr)
        return FALSE;
    for (;;) {
        BG_JOB_STATE state;
        if (FAILED(job->GetState(&state)))
            return FALSE;
        switch (state) {
        case BG_JOB_STATE_TRANSFERRED:
            // BG_S_PARTIAL_COMPLETE is a success code, but then a file was
            // not moved into place: only S_OK delivered the package.
            return job->Complete() == S_OK ? TRUE : FALSE;
        case BG_JOB_STATE_ACKNOWLEDGED: {
            // Completed by another waiter: its file is in place, or the job
            // delivered nothing. Waiting on would never end.
            std::wstring file = GetJobLocalFile(job);
            return !file.empty() && GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
        }
        case BG_JOB_STATE_SUSPENDED:
        case BG_JOB_STATE_ERROR:
        case BG_JOB_STATE_TRANSIENT_ERROR:
        case BG_JOB_STATE_CANCELLED:
            return FALSE;
        default:
            break;
        }
        if (m_cancelEvent != nullptr) {
            if (WaitForSingleObject(m_cancelEvent, kJobPollMs) != WAIT_TIMEOUT)
                return FALSE;
        } else {
            Sleep(kJobPollMs);
        }
    }
}

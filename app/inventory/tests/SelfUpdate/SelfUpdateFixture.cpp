/*
 * Implements the shared test helpers: a scoped TEMP override, small file helpers and a direct BITS
 * client. CBitsJobs initialises COM on the constructing thread and gets a BITS manager; Create,
 * States and CancelAll all work through that manager. Create and CancelAll change jobs, while
 * States, State and WaitForState only read them. State reports any failure as cancelled, so a null
 * job never reaches another state.
 */
#include "SelfUpdateFixture.h"

#include "inventory/selfupdate/BitsJobs.h"

#include <cstdio>

CScopedTempVariable::CScopedTempVariable()
{
    // The buffer holds MAX_PATH characters plus the terminator. A result of zero, or one not below
    // the buffer size (the size needed when TEMP is longer), leaves m_hadOld false.
    wchar_t old[MAX_PATH + 1];
    DWORD length = GetEnvironmentVariableW(L"TEMP", old, ARRAYSIZE(old));
    if (length > 0 && length < ARRAYSIZE(old)) {
        m_old.assign(old, length);
        m_hadOld = true;
    }
    SetEnvironmentVariableW(L"TEMP", m_folder.Path().c_str());
}

// Passing null deletes TEMP, so a variable that was absent or too long to save is removed rather
// than restored.
CScopedTempVariable::~CScopedTempVariable() { SetEnvironmentVariableW(L"TEMP", m_hadOld ? m_old.c_str() : nullptr); }

std::wstring SelfUpdateFixture(const wchar_t* name) { return TestProgramFolder() + L"\\fixtures\\selfupdate\\" + name; }

std::string ReadWholeFile(const std::wstring& path)
{
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

CBitsJobs::CBitsJobs()
{
    // The destructor calls CoUninitialize only when this call succeeded.
    m_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    CreateBitsManager(m_manager);
}

CBitsJobs::~CBitsJobs()
{
    // The manager is released before COM is uninitialised on this thread.
    m_manager.Reset();
    if (m_com)
        CoUninitialize();
}

CScopedComPtr<IBackgroundCopyJob> CBitsJobs::Create(
    const std::wstring& name, const std::wstring& url, const std::wstring& localFile)
{
    CScopedComPtr<IBackgroundCopyJob> job;
    GUID id;
    if (!m_manager || FAILED(m_manager->CreateJob(name.c_str(), BG_JOB_TYPE_DOWNLOAD, &id, job.Receive())))
        return CScopedComPtr<IBackgroundCopyJob>();
    // A job whose file or resume fails is cancelled, so it does not stay suspended in the user's
    // job list.
    if (FAILED(job->AddFile(url.c_str(), localFile.c_str())) || FAILED(job->Resume())) {
        job->Cancel();
        return CScopedComPtr<IBackgroundCopyJob>();
    }
    return job;
}

std::vector<BG_JOB_STATE> CBitsJobs::States(const std::wstring& name)
{
    std::vector<BG_JOB_STATE> states;
    CScopedComPtr<IEnumBackgroundCopyJobs> jobs;
    if (!m_manager || FAILED(m_manager->EnumJobs(0, jobs.Receive())))
        return states;
    for (;;) {
        CScopedComPtr<IBackgroundCopyJob> job;
        // Next returns S_FALSE once the list is exhausted, which ends the loop.
        if (jobs->Next(1, job.Receive(), nullptr) != S_OK || !job)
            return states;
        if (GetBitsJobName(job.Get()) == name)
            states.push_back(State(job.Get()));
    }
}

BG_JOB_STATE CBitsJobs::State(IBackgroundCopyJob* job)
{
    // Failure reads as cancelled, so callers filtering out done jobs skip unreadable ones.
    BG_JOB_STATE state = BG_JOB_STATE_CANCELLED;
    if (job == nullptr || FAILED(job->GetState(&state)))
        return BG_JOB_STATE_CANCELLED;
    return state;
}

bool CBitsJobs::WaitForState(IBackgroundCopyJob* job, BG_JOB_STATE state, DWORD timeoutMs)
{
    return WaitFor([&] { return State(job) == state; }, timeoutMs);
}

void CBitsJobs::CancelAll(const std::wstring& prefix)
{
    CScopedComPtr<IEnumBackgroundCopyJobs> jobs;
    if (!m_manager || FAILED(m_manager->EnumJobs(0, jobs.Receive())))
        return;
    for (;;) {
        CScopedComPtr<IBackgroundCopyJob> job;
        if (jobs->Next(1, job.Receive(), nullptr) != S_OK || !job)
            return;
        BG_JOB_STATE state = State(job.Get());
        // compare against the first prefix.size() characters is a prefix test: L"Quellbrook"
        // matches L"QuellbrookJob_14_0_1". Jobs already cancelled or acknowledged are skipped.
        if (GetBitsJobName(job.Get()).compare(0, prefix.size(), prefix) == 0 && state != BG_JOB_STATE_CANCELLED
            && state != BG_JOB_STATE_ACKNOWLEDGED)
            job->Cancel();
    }
}

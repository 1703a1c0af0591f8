#pragma once
// Shared pieces of the self-update tests: a TEMP variable pointing at a
// scratch folder, the signed fixtures, and direct access to the system's BITS
// for making and watching jobs the way another process would.
#include <windows.h>

#include <bits.h>

#include <string>
#include <vector>

#include "foundation/ScopedHandle.h"
#include "TestFixtures.h"

// Points TEMP at a fresh scratch folder for this process and restores it.
class CScopedTempVariable {
public:
    CScopedTempVariable();
    ~CScopedTempVariable();
    CScopedTempVariable(const CScopedTempVariable&) = delete;
    CScopedTempVariable& operator=(const CScopedTempVariable&) = delete;

    const CTempFolder& Folder() const { return m_folder; }

private:
    CTempFolder m_folder;
    std::wstring m_old;
    bool m_hadOld = false;
};

// A file of the fixtures made at build time (bin/fixtures/selfupdate).
std::wstring SelfUpdateFixture(const wchar_t* name);
std::string ReadWholeFile(const std::wstring& path);
bool FileExists(const std::wstring& path);

// The jobs of the current user, made and inspected as a test sees them.
class CBitsJobs {
public:
    // Initialises COM for the calling thread.
    CBitsJobs();
    ~CBitsJobs();
    CBitsJobs(const CBitsJobs&) = delete;
    CBitsJobs& operator=(const CBitsJobs&) = delete;

    bool IsReady() const { return static_cast<bool>(m_manager); }
    // A resumed download job of one file; null on failure.
    CScopedComPtr<IBackgroundCopyJob> Create(
        const std::wstring& name, const std::wstring& url, const std::wstring& localFile);
    // The states of the jobs with this display name, in list order.
    std::vector<BG_JOB_STATE> States(const std::wstring& name);
    static BG_JOB_STATE State(IBackgroundCopyJob* job);
    // Polls until the job is in the state (true) or the time-out ends.
    static bool WaitForState(IBackgroundCopyJob* job, BG_JOB_STATE state, DWORD timeoutMs = 30000);
    // Cancels every job whose name begins with prefix and is not done yet.
    void CancelAll(const std::wstring& prefix);

private:
    CScopedComPtr<IBackgroundCopyManager> m_manager;
    bool m_com = false;
};

#pragma once
// The program's own update: it asks the update service about its own product
// like about any other program, downloads the newest installer package in the
// background with BITS and hands it to the Windows Installer, which stops the
// running program, replaces it and starts the new version.
//
// A CSelfUpdater lives on the stack of the thread that uses it; download jobs
// outlive it and the program, and are found again by their display name
// ("QuellbrookJob_15_0_1962"). Jobs of other versions ("QuellbrookJob_...")
// are waited for, jobs of other programs are left alone.
//
// A package never runs unchecked: Install hands it to a verifier first (by
// default CSelfUpdateVerifier: Authenticode and the expected signer of the
// build or the settings); a refused package is logged, deleted, and a job
// still holding it is cancelled. Without an expected signer nothing is
// downloaded. Only an absolute http:// or https:// address is downloaded from
// (a UNC path would hand the user's credentials to any SMB server); the file
// name taken from it is sanitised, and msiexec is started by its full system
// path.
//
// The topics are split over SelfUpdater.cpp (version and service check),
// SelfUpdaterBits.cpp (download jobs) and SelfUpdaterInstall.cpp (package
// files and the installer).
#include <windows.h>

#include <bits.h>

#include <functional>
#include <string>

#include "foundation/QlbResult.h"
#include "foundation/ScopedHandle.h"

class CQlbInfos;
class CServiceEndpoint;

class CSelfUpdater {
public:
    // Judges a package before it is installed: ok, or why it is refused.
    // path names the package; file is an open read handle of it that keeps it
    // from being replaced while it is judged and started.
    using PackageVerifier = std::function<CQlbResult(const std::wstring& path, HANDLE file)>;

    // cancelEvent (optional, not owned): when signalled, a wait for a job
    // ends at once with FALSE, so a worker that is being stopped is not held.
    explicit CSelfUpdater(HANDLE cancelEvent = nullptr);
    // Releases the job manager and ends COM for the thread if InitBits began it.
    ~CSelfUpdater();
    CSelfUpdater(const CSelfUpdater&) = delete;
    CSelfUpdater& operator=(const CSelfUpdater&) = delete;

    // --- Version and service check ---

    // The fixed file version of the running executable (major, minor, build);
    // FALSE, with the version unchanged, when it has none.
    BOOL ReadOwnVersion();
    // Asks the service about the own product; TRUE when it has a newer
    // version, whose package address GetDownloadUrl then holds (empty when
    // the first download link is no http:// or https:// address). FALSE
    // without client information, when the call fails or the product is
    // unknown.
    // endpoint: null for the process's own.
    BOOL CheckForUpdate(const CQlbInfos* infos, CServiceEndpoint* endpoint = nullptr);

    // --- Download jobs ---

    // COM for the thread (apartment) and the background copy manager.
    BOOL InitBits();
    // "QuellbrookJob_15_0_1962": the program's version, not the file's.
    static std::wstring GetJobName();
    // TRUE when a job of the own name is queued, connecting, transferring,
    // transferred or acknowledged. FALSE when not initialised.
    BOOL IsDownloadActive();
    // Cancels every job of the product that is suspended or in error.
    void CancelFailedJobs();
    // Waits for the jobs of other versions, then for the own job; TRUE when
    // the own job finished, and localFile then names its package. localFile
    // receives the own job's file name even when that job failed.
    BOOL WaitForDownload(std::wstring& localFile);
    // The local name of the job's first file, or empty.
    static std::wstring GetJobLocalFile(IBackgroundCopyJob* job);
    // Creates the own job for url -> localFile at high priority and waits for
    // it. FALSE, with nothing downloaded (logged), when no signer of update
    // packages is configured or url is no download address.
    BOOL StartDownload(const std::wstring& url, const std::wstring& localFile);
    // Polls the job's state every 250 ms until it ends: TRUE when it was
    // transferred and completed; FALSE when it is suspended, in error or
    // cancelled, when its state cannot be read, or on the cancel event.
    BOOL WaitForJob(IBackgroundCopyJob* job);

    // --- Package files and the installer ---

    // An absolute http:// or https:// address (scheme in any case) with a host
    // and no control character or backslash.
    static bool IsDownloadUrl(const std::wstring& url);
    // The folder named by TEMP (at most 260 characters), else "C:\Temp".
    static std::wstring GetTempFolder();
    // The file name of a download address: the text after the last "/" or
    // "\" with any query or fragment cut off. Empty when the address has no
    // "/" after its first character or the name is no safe file name (empty,
    // "." or "..", or a character that Windows does not allow in file names).
    static std::wstring GetFileNameFromUrl(const std::wstring& url);
    // Deletes every "<TEMP>\Quellbrook*.*" file; failures are ignored.
    static void DeleteTempPackages();
    // The installer's parameters for the package. processId > 0 asks it to
    // wait for that process; hiddenInTray restarts the program silently.
    static std::wstring GetInstallCommandLine(const std::wstring& packagePath, int processId, bool hiddenInTray);
    // "<system folder>\msiexec.exe".
    static std::wstring GetInstallerPath();
    // Checks the package and starts the installer on it. While the main window
    // is shown (hiddenInTray false) the user is told first in a message box.
    // FALSE when the package cannot be opened, is refused, or the installer
    // does not start.
    BOOL Install(const std::wstring& packagePath, int processId, bool hiddenInTray);

    // Replaces the package check (tests; the default is CSelfUpdateVerifier
    // with the signer of the settings).
    void SetVerifier(PackageVerifier verifier) { m_verifier = std::move(verifier); }

    int GetMajor() const { return m_nMajor; }
    int GetMinor() const { return m_nMinor; }
    int GetBuild() const { return m_nBuild; }
    const std::wstring& GetDownloadUrl() const { return m_sDownloadUrl; }
    BOOL IsInitialised() const { return m_bInitialised; }

private:
    // Cancels every job of the own name that is not done yet.
    void CancelOwnJobs();
    void RefusePackage(const std::wstring& packagePath, const CQlbResult& verdict);

    int m_nMajor = 0;
    int m_nMinor = 0;
    int m_nBuild = 0;
    CScopedComPtr<IBackgroundCopyManager> m_pManager;
    BOOL m_bInitialised = FALSE;
    std::wstring m_sDownloadUrl;

    HANDLE m_cancelEvent; // not owned
    bool m_bComInitialised = false;
    PackageVerifier m_verifier;
};

#pragma once
// The steps of the program's own update as the main frame's threads take
// them. The program's steps are CSelfUpdater's; tests give fakes, or the real
// steps with a package check of their own.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "inventory/selfupdate/SelfUpdater.h"

class ISelfUpdateSteps {
public:
    virtual ~ISelfUpdateSteps() = default;

    virtual BOOL ReadOwnVersion() = 0;
    // TRUE when the service has a newer version; GetDownloadUrl then names its package.
    virtual BOOL CheckForUpdate() = 0;
    virtual std::wstring GetDownloadUrl() const = 0;
    virtual BOOL InitBits() = 0;
    virtual BOOL IsDownloadActive() = 0;
    virtual BOOL WaitForDownload(std::wstring& localFile) = 0;
    virtual BOOL StartDownload(const std::wstring& url, const std::wstring& localFile) = 0;
    virtual void CancelFailedJobs() = 0;
    // Checks the package's signature and signer first; a refused one is deleted.
    virtual BOOL Install(const std::wstring& package, int processId, bool hiddenInTray) = 0;
    virtual void DeleteTempPackages() = 0;
    virtual std::wstring GetTempFolder() const = 0;
};

class CQlbInfos;

// Makes the steps of one thread run; cancelEvent (not owned) ends their
// waits; infos: the client information for the check (the thread's own copy,
// null when there is none).
using SelfUpdateStepsFactory
    = std::function<std::unique_ptr<ISelfUpdateSteps>(HANDLE cancelEvent, const CQlbInfos* infos)>;

// The program's steps: a CSelfUpdater; without client information the check
// finds nothing. verifier: empty for the program's own package check.
std::unique_ptr<ISelfUpdateSteps> MakeSelfUpdaterSteps(HANDLE cancelEvent, const CQlbInfos* infos,
    CSelfUpdater::PackageVerifier verifier = CSelfUpdater::PackageVerifier());

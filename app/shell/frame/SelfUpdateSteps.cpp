/*
 * Gives the self-update threads CSelfUpdater's steps behind ISelfUpdateSteps: each override
 * forwards to one updater call, and the update check gets the client information stored at
 * construction. MakeSelfUpdaterSteps builds one such object per thread run around that run's
 * cancel event.
 */
#include "shell/frame/SelfUpdateSteps.h"

namespace {

class CSelfUpdaterSteps : public ISelfUpdateSteps {
public:
    CSelfUpdaterSteps(HANDLE cancelEvent, const CQlbInfos* infos, CSelfUpdater::PackageVerifier verifier)
        : m_updater(cancelEvent)
        , m_pInfos(infos)
    {
        // An empty verifier leaves the updater's own package check in place; only a given one
        // replaces it.
        if (verifier)
            m_updater.SetVerifier(std::move(verifier));
    }

    BOOL ReadOwnVersion() override { return m_updater.ReadOwnVersion(); }
    BOOL CheckForUpdate() override { return m_updater.CheckForUpdate(m_pInfos); }
    std::wstring GetDownloadUrl() const override { return m_updater.GetDownloadUrl(); }
    BOOL InitBits() override { return m_updater.InitBits(); }
    BOOL IsDownloadActive() override { return m_updater.IsDownloadActive(); }
    BOOL WaitForDownload(std::wstring& localFile) override { return m_updater.WaitForDownload(localFile); }
    BOOL StartDownload(const std::wstring& url, const std::wstring& localFile) override
    {
        return m_updater.StartDownload(url, localFile);
    }
    void CancelFailedJobs() override { m_updater.CancelFailedJobs(); }
    BOOL Install(const std::wstring& package, int processId, bool hiddenInTray) override
    {
        return m_updater.Install(package, processId, hiddenInTray);
    }
    // These two calls are static on CSelfUpdater and use no state of this object.
    void DeleteTempPackages() override { CSelfUpdater::DeleteTempPackages(); }
    std::wstring GetTempFolder() const override { return CSelfUpdater::GetTempFolder(); }

private:
    CSelfUpdater m_updater;
    // Borrowed: the thread's context copy holds the shared client information and is destroyed
    // after these steps, so the pointer stays valid while they run.
    const CQlbInfos* m_pInfos; // not owned
};

} // namespace

std::unique_ptr<ISelfUpdateSteps> MakeSelfUpdaterSteps(
    HANDLE cancelEvent, const CQlbInfos* infos, CSelfUpdater::PackageVerifier verifier)
{
    return std::unique_ptr<ISelfUpdateSteps>(new CSelfUpdaterSteps(cancelEvent, infos, std::move(verifier)));
}

#include "shell/frame/SelfUpdateSteps.h"

#include "foundation/QlbInfos.h"

namespace {

class CSelfUpdaterSteps : public ISelfUpdateSteps {
public:
    CSelfUpdaterSteps(HANDLE cancelEvent, CSelfUpdater::PackageVerifier verifier)
        : m_updater(cancelEvent)
    {
        if (verifier)
            m_updater.SetVerifier(std::move(verifier));
    }

    BOOL ReadOwnVersion() override { return m_updater.ReadOwnVersion(); }
    BOOL CheckForUpdate() override
    {
        // What the service is told about this client, as the application reads it at start-up.
        CQlbInfos infos;
        infos.Initialize();
        return m_updater.CheckForUpdate(&infos);
    }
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
    void DeleteTempPackages() override { CSelfUpdater::DeleteTempPackages(); }
    std::wstring GetTempFolder() const override { return CSelfUpdater::GetTempFolder(); }

private:
    CSelfUpdater m_updater;
};

} // namespace

std::unique_ptr<ISelfUpdateSteps> MakeSelfUpdaterSteps(HANDLE cancelEvent, CSelfUpdater::PackageVerifier verifier)
{
    return std::unique_ptr<ISelfUpdateSteps>(new CSelfUpdaterSteps(cancelEvent, std::move(verifier)));
}

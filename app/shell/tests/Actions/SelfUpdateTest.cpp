// The program's own update from the end of a search to the installer: the
// check against the local test service, the download with the system's BITS
// from it, the package check, and the installer. The package check is the
// test's own: Wine cannot judge the signature of an installer package.
#include <winsock2.h>

#include "ActionsFixture.h"

#include <atomic>

#include "TestServer.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbInfos.h"
#include "foundation/StrFormat.h"
#include "inventory/jobs/ServerUpdateResult.h"
#include "inventory/store/QlbRegistryManager.h"

namespace {

// The program's steps, except that no earlier download counts as running:
// Wine keeps finished (acknowledged) jobs listed as long as its server runs,
// where Windows drops them at once, so jobs of earlier tests would otherwise
// look like a download of this version that is still going on.
class CFreshSteps : public ISelfUpdateSteps {
public:
    explicit CFreshSteps(std::unique_ptr<ISelfUpdateSteps> steps)
        : m_steps(std::move(steps))
    {
    }
    BOOL ReadOwnVersion() override { return m_steps->ReadOwnVersion(); }
    BOOL CheckForUpdate() override { return m_steps->CheckForUpdate(); }
    std::wstring GetDownloadUrl() const override { return m_steps->GetDownloadUrl(); }
    BOOL InitBits() override { return m_steps->InitBits(); }
    BOOL IsDownloadActive() override { return FALSE; }
    BOOL WaitForDownload(std::wstring& localFile) override { return m_steps->WaitForDownload(localFile); }
    BOOL StartDownload(const std::wstring& url, const std::wstring& localFile) override
    {
        return m_steps->StartDownload(url, localFile);
    }
    void CancelFailedJobs() override { m_steps->CancelFailedJobs(); }
    BOOL Install(const std::wstring& package, int processId, bool hiddenInTray) override
    {
        return m_steps->Install(package, processId, hiddenInTray);
    }
    void DeleteTempPackages() override { m_steps->DeleteTempPackages(); }
    std::wstring GetTempFolder() const override { return m_steps->GetTempFolder(); }

private:
    std::unique_ptr<ISelfUpdateSteps> m_steps;
};

class SelfUpdateTest : public ActionsTest {
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        ASSERT_TRUE(m_server.Start()) << m_server.Error();
        const std::wstring url = FromUtf8(m_server.Url());
        CQlbRegistryManager settings;
        const DWORD bytes = static_cast<DWORD>((url.size() + 1) * sizeof(wchar_t));
        ASSERT_TRUE(settings.WriteString(SET_SERVER, url, bytes));
        ASSERT_TRUE(settings.WriteString(SET_SERVERSEC, url, bytes));
        ASSERT_TRUE(settings.WriteDword(SET_SSL, 0));
        ASSERT_TRUE(settings.WriteDword(SET_SELFUPDATE, 1));
        // Without an expected signer nothing is downloaded; the test's own
        // check judges the package.
        const std::wstring signer = L"00112233445566778899AABBCCDDEEFF00112233";
        ASSERT_TRUE(
            settings.WriteString(SET_UPDATESIGNER, signer, static_cast<DWORD>((signer.size() + 1) * sizeof(wchar_t))));
        const wchar_t product[] = L"Quellbrook";
        ASSERT_EQ(ERROR_SUCCESS,
            RegSetKeyValueW(HKEY_CURRENT_USER, REG_KEY_PRODUCT, L"ProductName", REG_SZ, product, sizeof(product)));
        ASSERT_EQ(ERROR_SUCCESS,
            RegSetKeyValueW(HKEY_CURRENT_USER, REG_KEY_PRODUCT, L"Title", REG_SZ, product, sizeof(product)));
        // The client information the application gives the frame.
        ASSERT_TRUE(m_infos.ReadBranding());
        m_infos.InitLcid();
        m_infos.InitOsVersion();
        m_host.m_pInfos = &m_infos;
        ASSERT_TRUE(m_server.SetCatalogue(
            "\"products\": {\"Quellbrook\": {\"ProductId\": 7, \"IsUpdateAvailable\": true, \"LastVersion\": "
            "\"15.1.2000\", \"DownloadInfos\": [{\"Url\": "
            + JsonQuote(m_server.Url("/pkg/QuellbrookSetup.msi"))
            + ", \"Type\": \"msi\", \"CultureName\": \"en-US\"}]}}"));
        ASSERT_TRUE(m_server.Control(
            "{\"op\": \"files\", \"files\": {\"/pkg/QuellbrookSetup.msi\": {\"content\": \"package bytes\"}}}"));

        wchar_t old[MAX_PATH + 1] = {};
        const DWORD length = GetEnvironmentVariableW(L"TEMP", old, MAX_PATH + 1);
        m_hadTemp = length > 0 && length <= MAX_PATH;
        m_oldTemp.assign(old, m_hadTemp ? length : 0);
        SetEnvironmentVariableW(L"TEMP", m_temp.Path().c_str());
        // Hidden in the tray: the installer is started without a notice first.
        m_host.m_bHidden = true;
    }

    void TearDown() override
    {
        ActionsTest::TearDown();
        SetEnvironmentVariableW(L"TEMP", m_hadTemp ? m_oldTemp.c_str() : nullptr);
    }

    // The real steps with the test's package check; the paths it was asked about.
    void UseVerifier(bool accept)
    {
        m_frame->SetSelfUpdateHooks(
            [this, accept](HANDLE cancelEvent, const CQlbInfos* infos) {
                return std::unique_ptr<ISelfUpdateSteps>(new CFreshSteps(
                    MakeSelfUpdaterSteps(cancelEvent, infos, [this, accept](const std::wstring& path, HANDLE) {
                        m_checkedPackage = path;
                        ++m_checks;
                        CQlbResult verdict;
                        if (!accept)
                            verdict.SetError(static_cast<int>(TRUST_E_NOSIGNATURE), L"not signed", L"Test", 1);
                        return verdict;
                    })));
            },
            SelfUpdateQuestion());
    }

    // The end of a search: the frame starts its self-update check.
    void EndASearch()
    {
        SServerUpdateResult block;
        block.m_nStatus = SU_STATUS_NOT_MERGED;
        block.m_bNewData = FALSE;
        SendMessageW(m_frame->Hwnd(), WM_PRODUCTS_RECEIVED, 0, reinterpret_cast<LPARAM>(&block));
    }

    // Pumps until the thread's message loop would end; true with its code.
    // Its own loop: WaitFor's pump would take the quit message away.
    static bool WaitForQuit(UINT_PTR& code, DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    code = msg.wParam;
                    return true;
                }
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (GetTickCount() - start >= timeoutMs)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }

    CTestServer m_server;
    CQlbInfos m_infos;
    CTempFolder m_temp;
    std::wstring m_oldTemp;
    bool m_hadTemp = false;
    std::atomic<int> m_checks { 0 };
    std::wstring m_checkedPackage;
};

} // namespace

TEST_F(SelfUpdateTest, ARefusedPackageIsDeletedAndTheProgramRunsOn)
{
    UseVerifier(false);
    EndASearch();
    ASSERT_TRUE(PumpUntil([&] { return m_checks == 1; }, 120000));
    ASSERT_TRUE(PumpUntil([] { return !IsSelfUpdateDownloadRunning() && !IsSelfUpdateCheckRunning(); }, 60000));
    Pump();
    EXPECT_EQ(m_temp.File(L"QuellbrookSetup.msi"), m_checkedPackage);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_checkedPackage.c_str()));
    EXPECT_TRUE(m_frame->IsWindow());
}

TEST_F(SelfUpdateTest, AnAcceptedPackageGoesToTheInstallerAndTheProgramQuitsWithCodeOne)
{
    UseVerifier(true);
    EndASearch();
    UINT_PTR code = 0;
    ASSERT_TRUE(WaitForQuit(code, 120000)) << "package checks: " << m_checks.load();
    EXPECT_EQ(1u, code);
    EXPECT_EQ(1, m_checks.load());
    EXPECT_EQ(m_temp.File(L"QuellbrookSetup.msi"), m_checkedPackage);
    EXPECT_FALSE(m_frame->IsWindow());
}

// The self-update threads' bodies over fake steps: what the check posts and
// writes, and when the download and the start-up installer install.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFixtures.h"
#include "TestMessageWindow.h"
#include "foundation/QlbDefs.h"
#include "foundation/SettingsStore.h"
#include "shell/frame/SelfUpdateThreads.h"

namespace {

// The fake's temporary folder. The rows expect packages to be accepted only directly inside it.
const wchar_t kTemp[] = L"C:\\Temp";
// Expected back from GetSelfUpdateAddress whenever a newer version is reported. Its last segment
// names the local download file.
const wchar_t kUrl[] = L"http://127.0.0.1/pkg/QuellbrookSetup.msi";

// Stands in for every step the thread bodies call. Each query returns a field the row sets. The
// steps with effects append a line to calls, so a row can compare the exact sequence and order of
// downloads, cancels, installs and deletions.
class CFakeSteps : public ISelfUpdateSteps {
public:
    BOOL ReadOwnVersion() override { return TRUE; }
    BOOL CheckForUpdate() override { return newer; }
    std::wstring GetDownloadUrl() const override { return url; }
    BOOL InitBits() override { return bits; }
    BOOL IsDownloadActive() override { return active; }
    // Reports a job left by an earlier run through pendingFile. An empty pendingFile means there
    // is none.
    BOOL WaitForDownload(std::wstring& localFile) override
    {
        localFile = pendingFile;
        return !pendingFile.empty();
    }
    BOOL StartDownload(const std::wstring& address, const std::wstring& localFile) override
    {
        calls.push_back(L"download " + address + L" " + localFile);
        return downloads;
    }
    void CancelFailedJobs() override { calls.push_back(L"cancel failed"); }
    // Also checks that the thread passes the current process's id to the installer.
    BOOL Install(const std::wstring& package, int processId, bool hiddenInTray) override
    {
        calls.push_back(L"install " + package + (hiddenInTray ? L" hidden" : L""));
        EXPECT_EQ(static_cast<int>(GetCurrentProcessId()), processId);
        return installs;
    }
    void DeleteTempPackages() override { calls.push_back(L"delete packages"); }
    std::wstring GetTempFolder() const override { return kTemp; }

    BOOL newer = TRUE;
    BOOL bits = TRUE;
    BOOL active = FALSE;
    BOOL downloads = TRUE;
    BOOL installs = TRUE;
    std::wstring url = kUrl;
    std::wstring pendingFile;
    std::vector<std::wstring> calls;
};

// Sentinel for "no SelfUpdate value stored". ReadSelfUpdate returns it when ReadDword leaves the
// value untouched, which the rows' kAbsent expectations rely on.
const DWORD kAbsent = 0xFFFFFFFF;

DWORD ReadSelfUpdate()
{
    DWORD value = kAbsent;
    CQlbSettingsStore().ReadDword(SET_SELFUPDATE, value);
    return value;
}

} // namespace

// A stored 1 with a newer version posts WM_START_SELFUPDATE unless a download is already active.
// With nothing stored, being hidden in the tray posts the popup, and being shown asks. For the
// answer, its second flag stores 1 or 0 after IDOK or IDCANCEL. With IDOK, the first flag decides
// whether the update starts, as in {2, IDOK, true, false}, which starts the update and stores 0.
// IDABORT and IDCLOSE keep the stored value.
TEST(SelfUpdateThreadsTest, TheCheckStartsAsksOrShowsThePopup)
{
    // Zero stands for no message posted.
    const UINT kNone = 0;
    const struct {
        DWORD stored; // SelfUpdate before, kAbsent for none
        bool newer;
        bool hidden;
        bool downloadRunning;
        bool asked;
        SSelfUpdateAnswer answer;
        UINT posted;
        DWORD storedAfter;
    } rows[] = {
        { 1, true, false, false, false, {}, WM_START_SELFUPDATE, 1 },
        { 1, true, true, false, false, {}, WM_START_SELFUPDATE, 1 },
        { 1, true, false, true, false, {}, kNone, 1 },
        { kAbsent, true, true, false, false, {}, WM_SHOW_UPDATE_POPUP, kAbsent },
        { kAbsent, true, false, true, false, {}, kNone, kAbsent },
        { kAbsent, false, false, false, false, {}, kNone, kAbsent },
        { kAbsent, true, false, false, true, { IDOK, true, true }, WM_START_SELFUPDATE, 1 },
        { 2, true, false, false, true, { IDOK, true, false }, WM_START_SELFUPDATE, 0 },
        { kAbsent, true, false, false, true, { IDOK, false, false }, kNone, 0 },
        { 0, true, false, false, true, { IDCANCEL, false, true }, kNone, 1 },
        // Codes 3 and 8 leave everything as it was (8: dismissed as the program ends).
        { kAbsent, true, false, false, true, { IDABORT, true, true }, kNone, kAbsent },
        { 0, true, false, false, true, { IDCLOSE, true, true }, kNone, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "stored " << row.stored << " newer " << row.newer << " hidden " << row.hidden
                                        << " running " << row.downloadRunning << " code " << row.answer.code);
        // Each row gets its own HKCU override so a stored SelfUpdate value cannot carry over to
        // the next row.
        CScopedRegistryOverride hkcu;
        if (row.stored != kAbsent) {
            ASSERT_TRUE(CQlbSettingsStore().WriteDword(SET_SELFUPDATE, row.stored));
        }
        // The shared address is cleared so that the check at the row's end shows it was set only
        // when a newer version was found.
        SetSelfUpdateAddress(L"");
        CFakeSteps steps;
        steps.newer = row.newer;
        steps.active = row.downloadRunning;
        CTestMessageWindow frame;
        bool asked = false;
        SSelfUpdateThreadContext context;
        context.frame = frame.Handle();
        context.hiddenInTray = row.hidden;
        // The lambda captures the row by reference. It also checks that the question is owned by
        // the frame window.
        context.ask = [&](HWND owner) {
            asked = true;
            EXPECT_EQ(frame.Handle(), owner);
            return row.answer;
        };
        RunSelfUpdateCheck(steps, context);
        // Pumping delivers the posted messages to the window so they can be counted.
        frame.Pump();

        EXPECT_EQ(row.asked, asked);
        // ASSERT rather than EXPECT, so Received()[0] is never read when nothing arrived.
        ASSERT_EQ(row.posted == kNone ? 0u : 1u, frame.CountAll());
        if (row.posted != kNone) {
            EXPECT_EQ(row.posted, frame.Received()[0].message);
        }
        EXPECT_EQ(row.storedAfter, ReadSelfUpdate());
        EXPECT_EQ(row.newer ? std::wstring(kUrl) : std::wstring(), GetSelfUpdateAddress());
    }
}

// The download thread's local file is the temporary folder plus the address's last path segment,
// and the query after "?" takes no part. Only plain ".msi" names are taken: "setup.exe" and a name
// with "%20" call nothing. A job left by an earlier run is installed without a new download. A
// failed download cancels the failed jobs. Only a successful install posts the quit. At start-up,
// a pending package directly in the temp folder is installed, a subfolder is refused, and none
// means old packages are deleted.
TEST(SelfUpdateThreadsTest, DownloadAndStartUpInstallerInstallOnlyPlainPackagesOfTheTemporaryFolder)
{
    const std::wstring temp = kTemp;
    const struct {
        bool startup; // the start-up installer, else the download thread
        std::wstring address;
        std::wstring pending; // the job an earlier run left
        BOOL downloads;
        BOOL installs;
        std::vector<std::wstring> calls;
        bool quits;
    } rows[] = {
        { false, kUrl, L"", TRUE, TRUE,
            { L"download " + std::wstring(kUrl) + L" " + temp + L"\\QuellbrookSetup.msi",
                L"install " + temp + L"\\QuellbrookSetup.msi" },
            true },
        { false, kUrl, temp + L"\\QuellbrookSetup_15_1.msi", TRUE, TRUE,
            { L"install " + temp + L"\\QuellbrookSetup_15_1.msi" }, true },
        { false, kUrl, L"", FALSE, TRUE,
            { L"download " + std::wstring(kUrl) + L" " + temp + L"\\QuellbrookSetup.msi", L"cancel failed" }, false },
        { false, kUrl, L"", TRUE, FALSE,
            { L"download " + std::wstring(kUrl) + L" " + temp + L"\\QuellbrookSetup.msi",
                L"install " + temp + L"\\QuellbrookSetup.msi" },
            false },
        { false, L"", L"", TRUE, TRUE, {}, false },
        { false, L"http://127.0.0.1/pkg/setup.exe", L"", TRUE, TRUE, {}, false },
        { false, L"http://127.0.0.1/pkg/Quellbrook%20Setup.msi", L"", TRUE, TRUE, {}, false },
        { false, L"http://127.0.0.1/get.msi?x=..\\..\\evil", L"", TRUE, TRUE,
            { L"download http://127.0.0.1/get.msi?x=..\\..\\evil " + temp + L"\\get.msi",
                L"install " + temp + L"\\get.msi" },
            true },
        { false, kUrl, L"C:\\Other\\QuellbrookSetup.msi", TRUE, TRUE, {}, false },
        { true, L"", temp + L"\\QuellbrookSetup.msi", TRUE, TRUE, { L"install " + temp + L"\\QuellbrookSetup.msi" },
            true },
        { true, L"", L"", TRUE, TRUE, { L"delete packages" }, false },
        { true, L"", temp + L"\\Sub\\QuellbrookSetup.msi", TRUE, TRUE, {}, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.startup ? "start-up " : "download ")
                                        << std::string(row.address.begin(), row.address.end()) << " pending "
                                        << std::string(row.pending.begin(), row.pending.end()));
        // The thread bodies read the address from shared state, so it is set before each run.
        SetSelfUpdateAddress(row.address);
        CFakeSteps steps;
        steps.pendingFile = row.pending;
        steps.downloads = row.downloads;
        steps.installs = row.installs;
        CTestMessageWindow frame;
        SSelfUpdateThreadContext context;
        context.frame = frame.Handle();
        if (row.startup)
            RunStartupInstaller(steps, context);
        else
            RunSelfUpdateDownload(steps, context);
        frame.Pump();
        EXPECT_EQ(row.calls, steps.calls);
        EXPECT_EQ(row.quits ? 1u : 0u, frame.Count(WM_QUIT_APP));
        if (row.quits) {
            // The quit request carries 1 as its wParam.
            EXPECT_EQ(1u, frame.Received()[0].wParam);
        }
    }
}

// A path is accepted only if it lies directly in the folder, where a trailing backslash on the
// folder and letter case do not matter. It also needs a non-empty blank-free name ending in
// ".msi". A parent step, the prefix-sharing "Temp2", a relative name or an empty folder are
// refused.
TEST(SelfUpdateThreadsTest, PackagePaths)
{
    EXPECT_TRUE(IsAcceptedPackagePath(L"C:\\Temp\\QuellbrookSetup-15.1_2.msi", L"C:\\Temp"));
    EXPECT_TRUE(IsAcceptedPackagePath(L"c:\\temp\\a.MSI", L"C:\\Temp\\"));
    EXPECT_FALSE(IsAcceptedPackagePath(L"C:\\Temp\\.msi", L"C:\\Temp"));
    EXPECT_FALSE(IsAcceptedPackagePath(L"C:\\Temp\\a b.msi", L"C:\\Temp"));
    EXPECT_FALSE(IsAcceptedPackagePath(L"C:\\Temp\\a.msi.exe", L"C:\\Temp"));
    EXPECT_FALSE(IsAcceptedPackagePath(L"C:\\Temp\\..\\a.msi", L"C:\\Temp"));
    EXPECT_FALSE(IsAcceptedPackagePath(L"C:\\Temp2\\a.msi", L"C:\\Temp"));
    EXPECT_FALSE(IsAcceptedPackagePath(L"a.msi", L"C:\\Temp"));
    EXPECT_FALSE(IsAcceptedPackagePath(L"C:\\Temp\\a.msi", L""));
}

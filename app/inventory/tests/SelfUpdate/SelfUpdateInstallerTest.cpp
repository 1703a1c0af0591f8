// An accepted package really runs in the Windows Installer, with the
// parameters the self-update passes: the probe package records them in HKCU.
#include "inventory/selfupdate/SelfUpdater.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include "SelfUpdateFixture.h"

namespace {

// The probe package writes the installer parameters it received as string values under this HKCU
// subkey, and RemoveProbe deletes the whole tree, so values left by an earlier run cannot satisfy
// the wait in the test.
const wchar_t kProbeKey[] = L"Software\\QuellbrookTests\\InstallerProbe";
const wchar_t kProbeProduct[] = L"{6C1A3D52-0E44-4E7B-9C1F-2B9A7E0D4F11}";

std::wstring ReadProbe(const wchar_t* name)
{
    wchar_t value[256] = {};
    // The size is in bytes and leaves out the last wchar_t, so the zero-filled final character
    // always stays a terminator even when the value fills the rest of the buffer.
    DWORD size = sizeof(value) - sizeof(wchar_t);
    // Any failure, such as a missing key, a missing value or a value too long for the buffer,
    // gives "(absent)", which never matches an expected value, so polling just goes on.
    if (RegGetValueW(HKEY_CURRENT_USER, kProbeKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"(absent)";
    return value;
}

bool InstallerRunning()
{
    CScopedFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    if (!snapshot || !Process32FirstW(snapshot.Get(), &entry))
        return false;
    do {
        // Any msiexec.exe process counts, not only one started by the update, and names are
        // compared without regard to case.
        if (_wcsicmp(entry.szExeFile, L"msiexec.exe") == 0)
            return true;
    } while (Process32NextW(snapshot.Get(), &entry));
    return false;
}

// Removes the probe product and what it recorded, waiting for the installer.
void RemoveProbe()
{
    // The uninstall waits until no msiexec.exe process is listed, so it does not start while the
    // install is still in progress.
    WaitFor([] { return !InstallerRunning(); }, 120000, 100);
    // /x removes the product by its product code, and /qn runs it without any UI; the path is
    // quoted because it may contain spaces.
    std::wstring command = L"\"" + CSelfUpdater::GetInstallerPath() + L"\" /x " + kProbeProduct + L" /qn";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into its command-line buffer, so it gets the writable &command[0]
    // rather than c_str().
    if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CScopedHandle thread(process.hThread);
        CScopedHandle handle(process.hProcess);
        WaitForSingleObject(handle.Get(), 120000);
    }
    // The recorded values are deleted even if the uninstall failed or timed out.
    RegDeleteTreeW(HKEY_CURRENT_USER, kProbeKey);
}

} // namespace

TEST(SelfUpdateInstaller, AcceptedPackageRunsInTheInstallerWithTheParameters)
{
    RemoveProbe();
    CScopedTempVariable temp;
    const std::wstring package = temp.Folder().File(L"QuellbrookProbe.msi");
    ASSERT_TRUE(CopyFileW(SelfUpdateFixture(L"probe.msi").c_str(), package.c_str(), FALSE)) << GetLastError();

    CSelfUpdater updater;
    int calls = 0;
    // The verifier accepts by returning a default CQlbResult, and it checks that it was handed the
    // exact path passed to Install.
    updater.SetVerifier([&](const std::wstring& path, HANDLE) {
        ++calls;
        EXPECT_EQ(package, path);
        return CQlbResult();
    });
    // Hidden in the tray: no message box, and the program restarts silently.
    ASSERT_TRUE(updater.Install(package, 4321, true));
    EXPECT_EQ(1, calls);

    // The installer runs after Install has returned, so the four values are polled: 4321 is the
    // process id given to Install, and "-A" comes from the hidden flag, as in
    // GetInstallCommandLine's text.
    bool recorded = WaitFor(
        [] {
            return ReadProbe(L"RestartApp") == L"1" && ReadProbe(L"WaitPid") == L"4321"
                && ReadProbe(L"WaitTimeout") == L"10000" && ReadProbe(L"RestartParams") == L"-A";
        },
        120000, 100);
    EXPECT_TRUE(recorded);
    // After a timed-out wait, these separate checks show which value differed.
    EXPECT_EQ(L"-A", ReadProbe(L"RestartParams"));
    EXPECT_EQ(L"4321", ReadProbe(L"WaitPid"));
    EXPECT_EQ(L"10000", ReadProbe(L"WaitTimeout"));
    EXPECT_EQ(L"1", ReadProbe(L"RestartApp"));
    RemoveProbe();
}

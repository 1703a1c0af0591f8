// What the self-update derives without a peer: its version, job name, package
// names and places, and the installer's command line.
#include "inventory/selfupdate/SelfUpdater.h"

#include <gtest/gtest.h>

#include "SelfUpdateFixture.h"

TEST(SelfUpdateText, OwnVersionComesFromTheProgramsVersionResource)
{
    CSelfUpdater updater;
    // Before ReadOwnVersion the major is 0, so the values below come from the resource and not
    // from a default.
    EXPECT_EQ(0, updater.GetMajor());
    ASSERT_TRUE(updater.ReadOwnVersion());
    // 15.0.1962.7: the revision is not part of it.
    EXPECT_EQ(15, updater.GetMajor());
    EXPECT_EQ(0, updater.GetMinor());
    EXPECT_EQ(1962, updater.GetBuild());
    // The job name joins major, minor and build with underscores and, like the getters, leaves out
    // the revision.
    EXPECT_EQ(L"QuellbrookJob_15_0_1962", CSelfUpdater::GetJobName());
}

TEST(SelfUpdateText, FileNameFromDownloadAddress)
{
    // The table expects the text after the last slash or backslash, cut at '?' or '#'; for example
    // "setup.msi?x=1/y.msi" gives "setup.msi" because the query is cut before the slash inside it
    // is seen. "." and "..", a colon, a quote, angle brackets, a bar, an asterisk or a control
    // character give an empty name, and so does a slash that is only the first character.
    struct SCase {
        const wchar_t* url;
        const wchar_t* name;
    } cases[] = {
        { L"http://dl.example/pub/setup.msi", L"setup.msi" },
        { L"https://dl.example/a/b/QuellbrookSetup_15.1.msi", L"QuellbrookSetup_15.1.msi" },
        { L"setup.msi", L"" }, // no slash
        { L"/setup.msi", L"" }, // only the first character
        { L"http://dl.example/pub/", L"" }, // nothing after the slash
        { L"http://dl.example/get?file=setup.msi", L"get" }, // the query is no part of it
        { L"http://dl.example/setup.msi?x=1/y.msi", L"setup.msi" },
        { L"http://dl.example/setup.msi#part", L"setup.msi" },
        { L"http://dl.example/pub/?file=/x", L"" },
        { L"http://dl.example/..\\..\\evil.msi", L"evil.msi" }, // a backslash separates too
        { L"http://dl.example/..", L"" },
        { L"http://dl.example/.", L"" },
        { L"http://dl.example/C:evil.msi", L"" },
        { L"http://dl.example/a\"b.msi", L"" },
        { L"http://dl.example/a<b>.msi", L"" },
        { L"http://dl.example/a|b.msi", L"" },
        { L"http://dl.example/a*.msi", L"" },
        { L"http://dl.example/a\tb.msi", L"" },
        { L"", L"" },
    };
    for (const SCase& c : cases) {
        // The URL is printed with each failure so that the failing row can be identified.
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.url)));
        EXPECT_EQ(c.name, CSelfUpdater::GetFileNameFromUrl(c.url));
    }
}

TEST(SelfUpdateText, OnlyHttpAddressesAreDownloaded)
{
    // Accepted rows have only an http or https scheme, in any case, followed by a non-empty host.
    // A UNC path, a file or ftp scheme, a bare path, a backslash, a newline or a leading space are
    // each refused.
    struct SCase {
        const wchar_t* url;
        bool accepted;
    } cases[] = {
        { L"http://dl.example/pub/setup.msi", true },
        { L"HTTPS://dl.example:8443/setup.msi", true },
        { L"\\\\evil.example\\share\\setup.msi", false }, // UNC: the user's credentials go to that server
        { L"//evil.example/share/setup.msi", false },
        { L"file://evil.example/share/setup.msi", false },
        { L"file:///C:/setup.msi", false },
        { L"ftp://dl.example/setup.msi", false },
        { L"C:\\Temp\\setup.msi", false },
        { L"setup.msi", false },
        { L"http:///setup.msi", false }, // no host
        { L"http://", false },
        { L"http://dl.example\\setup.msi", false },
        { L"http://dl.example/set\nup.msi", false },
        { L" http://dl.example/setup.msi", false },
        { L"", false },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.url)));
        EXPECT_EQ(c.accepted, CSelfUpdater::IsDownloadUrl(c.url));
    }
}

TEST(SelfUpdateText, InstallerCommandLine)
{
    struct SCase {
        int processId;
        bool hidden;
        const wchar_t* expected;
    } cases[] = {
        { 4242, false,
            L"/i \"C:\\Temp\\setup.msi\" WAITPID=4242 WAITTIMEOUT=10000 RESTARTAPP=1 RESTART_PARAMS=\"\" /qn" },
        { 4242, true,
            L"/i \"C:\\Temp\\setup.msi\" WAITPID=4242 WAITTIMEOUT=10000 RESTARTAPP=1 RESTART_PARAMS=\"-A\" /qn" },
        { 0, false, L"/i \"C:\\Temp\\setup.msi\" RESTARTAPP=1 RESTART_PARAMS=\"\" /qn" },
        { 0, true, L"/i \"C:\\Temp\\setup.msi\" RESTARTAPP=1 RESTART_PARAMS=\"-A\" /qn" },
        { -1, true, L"/i \"C:\\Temp\\setup.msi\" RESTARTAPP=1 RESTART_PARAMS=\"-A\" /qn" },
    };
    // A process id of 0 or -1 leaves out both WAITPID and WAITTIMEOUT, so only a positive id adds
    // them. The hidden flag only turns RESTART_PARAMS from "" into "-A", and /qn is always last.
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.processId << (c.hidden ? " hidden" : " shown"));
        EXPECT_EQ(c.expected, CSelfUpdater::GetInstallCommandLine(L"C:\\Temp\\setup.msi", c.processId, c.hidden));
    }
    wchar_t system[MAX_PATH];
    // The expected path is built with the same system-directory call, so the check holds on any
    // Windows directory.
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(std::wstring(system, length) + L"\\msiexec.exe", CSelfUpdater::GetInstallerPath());
}

TEST(SelfUpdateText, TempFolderAndItsPackages)
{
    {
        CScopedTempVariable temp;
        // Inside this block GetTempFolder returns the scoped folder, which is where the packages
        // below are written.
        EXPECT_EQ(temp.Folder().Path(), CSelfUpdater::GetTempFolder());
        ASSERT_TRUE(temp.Folder().WriteFile(L"QuellbrookSetup.msi", "old package"));
        ASSERT_TRUE(temp.Folder().WriteFile(L"Quellbrook", "no extension"));
        ASSERT_TRUE(temp.Folder().WriteFile(L"other.msi", "someone else's"));
        ASSERT_TRUE(CreateDirectoryW(temp.Folder().File(L"QuellbrookFolder").c_str(), nullptr));
        // The expectations: files whose names begin with "Quellbrook" go, with or without an
        // extension, while other files and any directory, even one with that prefix, stay.
        CSelfUpdater::DeleteTempPackages();
        EXPECT_FALSE(FileExists(temp.Folder().File(L"QuellbrookSetup.msi")));
        EXPECT_FALSE(FileExists(temp.Folder().File(L"Quellbrook")));
        EXPECT_TRUE(FileExists(temp.Folder().File(L"other.msi")));
        EXPECT_TRUE(FileExists(temp.Folder().File(L"QuellbrookFolder")));
        RemoveDirectoryW(temp.Folder().File(L"QuellbrookFolder").c_str());
    }
    wchar_t saved[MAX_PATH + 1];
    DWORD length = GetEnvironmentVariableW(L"TEMP", saved, ARRAYSIZE(saved));
    // A length below the buffer size means the whole value fit, so it can be restored at the end.
    ASSERT_TRUE(length > 0 && length < ARRAYSIZE(saved));
    ASSERT_TRUE(SetEnvironmentVariableW(L"TEMP", nullptr));
    // With TEMP unset, and with a TEMP longer than MAX_PATH, the folder falls back to C:\Temp.
    EXPECT_EQ(L"C:\\Temp", CSelfUpdater::GetTempFolder());
    std::wstring tooLong = L"C:\\" + std::wstring(300, L'x');
    ASSERT_TRUE(SetEnvironmentVariableW(L"TEMP", tooLong.c_str()));
    EXPECT_EQ(L"C:\\Temp", CSelfUpdater::GetTempFolder());
    SetEnvironmentVariableW(L"TEMP", saved);
}

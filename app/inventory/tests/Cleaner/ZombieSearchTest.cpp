/*
 * Tests the search for uninstall entries whose uninstaller file is gone. The tests cover how a
 * command line yields an executable path, which entries are reported from the two machine views
 * and the user hive, and how the file check treats wildcards. They also cover missing keys and
 * unreadable values not stopping later passes, the system-folder skip, and the worker thread's
 * single done message. Each scan test builds entries under a scratch root with CUninstallFixture,
 * hands that root to a fresh CZombieSearch, runs Scan or Start, then compares the reported (name,
 * 64-bit, machine) triples.
 */
#include "inventory/scan/ZombieSearch.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"
#include "TestFixtures.h"
#include "TestMessageWindow.h"
#include "UninstallFixture.h"

namespace {

// (key name, 64-bit view flag, machine flag) of each entry a search found.
using FoundEntries = std::set<std::tuple<std::wstring, int, int>>;
// Collects every reported entry into a set, so the comparison ignores report order; a duplicate
// would collapse into one element, which is why callers check GetCount separately.
FoundEntries Found(const CZombieSearch& search)
{
    FoundEntries found;
    for (int i = 0; i < search.GetCount(); ++i)
        found.emplace(search.GetKeyName(i), search.Is64BitEntry(i), search.IsMachineEntry(i));
    return found;
}

std::string Bytes(const std::wstring& text)
{
    // Raw bytes of the wide string including its terminating NUL, for writing as a REG_BINARY
    // value; with a 2-byte wchar_t, "ab" gives 6 bytes.
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
}

} // namespace

TEST(ZombieSearchTest, CommandRules)
{
    struct SRow {
        const wchar_t* command;
        const wchar_t* exe;
    };
    // The expected path is lowercased, loses its quotes and arguments, and is empty for MsiExec or
    // RunDll32 commands, for a path without a letter and colon, or when no ".exe" follows the
    // drive.
    const SRow rows[] = {
        { L"\"C:\\Program Files\\App\\unins000.exe\" /S", L"c:\\program files\\app\\unins000.exe" },
        { L"C:\\Prog\\Setup.EXE -remove", L"c:\\prog\\setup.exe" },
        { L"MsiExec.exe /X{12345678-1234-1234-1234-123456789012}", L"" },
        { L"\"C:\\Windows\\MSIEXEC.exe\" /x app", L"" },
        { L"RunDll32.exe C:\\Prog\\app.dll,Remove", L"" },
        { L"unins000.exe /S", L"" }, // no drive letter
        { L":\\at\\the\\start.exe", L"" }, // no letter before the colon
        { L"1:\\digit\\first.exe", L"" },
        { L"x 1:\\a.exe D:\\Tools\\rm.exe", L"d:\\tools\\rm.exe" }, // the first drive path with a letter
        { L"C:\\Prog\\uninstall.bat", L"" }, // no ".exe" after the drive
        { L"", L"" },
    };
    for (const SRow& row : rows) {
        // Prints the command so a failing row names itself.
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.command)));
        EXPECT_EQ(row.exe, CZombieSearch::GetUninstallExe(row.command));
    }
    // Extraction alone still yields the msiexec path; the MsiExec row above is emptied by
    // GetUninstallExe, not by ExtractExePath.
    EXPECT_EQ(L"c:\\windows\\msiexec.exe", CZombieSearch::ExtractExePath(L"\"C:\\Windows\\MSIEXEC.exe\" /x app"));
    EXPECT_TRUE(CZombieSearch::FileExists(L"")); // nothing to check
}

TEST(ZombieSearchTest, OrphanedEntriesInBothViewsAndTheUserHive)
{
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"present.exe", "MZ"));
    const std::wstring missing = folder.Path() + L"\\Gone\\unins000.exe";
    const std::wstring present = folder.File(L"present.exe");
    const std::wstring quotedMissing = L"\"" + missing + L"\" /S";

    // Every entry below is written under this fixture's root, which Root() passes to each search
    // and read.
    CUninstallFixture fixture(L"zombies");
    ASSERT_TRUE(fixture.Add(kMachine32, L"Orphan", { Sz(L"UninstallString", quotedMissing) }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Present", { Sz(L"UninstallString", L"\"" + present + L"\" /S") }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Msi", { Sz(L"UninstallString", L"MsiExec.exe /X{1} " + missing) }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Bare", { Sz(L"UninstallString", L"unins000.exe /S") }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"NoValue", { Sz(L"DisplayName", L"No uninstaller") }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Dword", { Dword(L"UninstallString", 1) }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Binary", { Raw(L"UninstallString", REG_BINARY, Bytes(missing)) }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"NoNul", { SzNoNul(L"UninstallString", missing) }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Expand", { Sz(L"UninstallString", missing, REG_EXPAND_SZ) }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Both", { Sz(L"UninstallString", missing) }));
    ASSERT_TRUE(fixture.Add(kMachine64, L"Both", { Sz(L"UninstallString", missing) }));
    ASSERT_TRUE(fixture.Add(kMachine64, L"Only64", { Sz(L"UninstallString", quotedMissing) }));
    ASSERT_TRUE(fixture.Add(kMachine64, L"Present64", { Sz(L"UninstallString", present) }));
    ASSERT_TRUE(fixture.Add(kCurrentUser, L"User", { Sz(L"UninstallString", quotedMissing) }));
    ASSERT_TRUE(fixture.Add(kCurrentUser, L"UserPresent", { Sz(L"UninstallString", present) }));

    // The machine hive's two views are two keys on 64-bit Windows: an
    // orphan in each is a row of its own. On 32-bit Windows both passes read
    // one key, which is listed once. The user hive's key is one in both views.
    for (bool viewsDiffer : { true, false }) {
        SCOPED_TRACE(viewsDiffer ? "64-bit Windows" : "32-bit Windows");
        // A fresh search per mode, so no entries carry over from the previous loop round.
        CZombieSearch search(fixture.Root());
        search.SetMachineViewsDiffer(viewsDiffer);
        CQlbResult result = search.Scan();
        EXPECT_EQ(1, result.m_bOk) << result.GetText();

        // Not reported: entries whose file exists, the MsiExec command, the bare name without a
        // drive, the entry with no UninstallString, and the DWORD and binary values; Only64 keeps
        // its 64-bit flag in both modes.
        FoundEntries expected = {
            { L"Orphan", 0, 1 },
            { L"NoNul", 0, 1 },
            { L"Expand", 0, 1 },
            { L"Both", 0, 1 },
            { L"Only64", 1, 1 },
            { L"User", 0, 0 },
        };
        // Only when the views are separate keys does the 64-bit copy of Both become a row of its
        // own.
        if (viewsDiffer)
            expected.emplace(L"Both", 1, 1);
        EXPECT_EQ(expected, Found(search));
        // The set in Found would hide a duplicate, so the raw count must match too.
        EXPECT_EQ(static_cast<int>(expected.size()), search.GetCount()); // nothing listed twice
        // An index one past the end gives an empty name rather than failing.
        EXPECT_EQ(L"", search.GetKeyName(search.GetCount()));
    }

    std::wstring command;
    // A value of the wrong type reads as ERROR_FILE_NOT_FOUND, the same as a missing value, so the
    // scan passes it over without reporting it.
    CQlbResult read = CZombieSearch::ReadUninstallString(HKEY_LOCAL_MACHINE, fixture.Root() + L"\\Dword", 0, command);
    EXPECT_EQ(0, read.m_bOk);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, read.m_nCode);
    // A string stored without its terminator still reads back as exactly the path, with nothing
    // appended.
    read = CZombieSearch::ReadUninstallString(HKEY_LOCAL_MACHINE, fixture.Root() + L"\\NoNul", 0, command);
    EXPECT_EQ(1, read.m_bOk);
    EXPECT_EQ(missing, command);
}

// A wildcard in an uninstaller path matches other files: it names no file,
// so the entry counts as orphaned.
TEST(ZombieSearchTest, ExistenceIsOfThatExactName)
{
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"present.exe", "MZ"));
    struct SRow {
        std::wstring path;
        BOOL exists;
    };
    // present.exe exists, yet every pattern that would match it reports FALSE; the empty path
    // reports TRUE.
    const SRow rows[] = {
        { folder.File(L"present.exe"), TRUE },
        { folder.File(L"pres*.exe"), FALSE },
        { folder.File(L"presen?.exe"), FALSE },
        { folder.File(L"*"), FALSE },
        { folder.File(L"missing.exe"), FALSE },
        { L"", TRUE },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.path));
        EXPECT_EQ(row.exists, CZombieSearch::FileExists(row.path));
    }

    CUninstallFixture fixture(L"wildcards");
    ASSERT_TRUE(
        fixture.Add(kMachine32, L"Wild", { Sz(L"UninstallString", L"\"" + folder.File(L"pres*.exe") + L"\" /S") }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Present", { Sz(L"UninstallString", folder.File(L"present.exe")) }));
    // Of the two entries only the wildcard one is reported, since its pattern names no existing
    // file.
    CZombieSearch search(fixture.Root());
    ASSERT_EQ(1, search.Scan().m_bOk);
    ASSERT_EQ(1, search.GetCount());
    EXPECT_EQ(L"Wild", search.GetKeyName(0));
}

TEST(ZombieSearchTest, MissingKeysLetTheLaterPassesRun)
{
    // No machine key in either view: the user hive is still searched.
    CUninstallFixture userOnly(L"useronly");
    ASSERT_TRUE(userOnly.Add(kCurrentUser, L"User", { Sz(L"UninstallString", L"C:\\QbNowhere\\x.exe") }));
    CZombieSearch search(userOnly.Root());
    CQlbResult result = search.Scan();
    EXPECT_EQ(1, result.m_bOk) << result.GetText();
    ASSERT_EQ(1, search.GetCount());
    EXPECT_EQ(L"User", search.GetKeyName(0));
    EXPECT_EQ(0, search.IsMachineEntry(0));

    // No user key: the last passes end with code 2, which counts as success.
    CUninstallFixture machineOnly(L"machineonly");
    ASSERT_TRUE(machineOnly.Add(kMachine64, L"M", { Sz(L"UninstallString", L"C:\\QbNowhere\\x.exe") }));
    CZombieSearch second(machineOnly.Root());
    result = second.Scan();
    EXPECT_EQ(1, result.m_bOk) << result.GetText();
    EXPECT_EQ(1, second.GetCount());

    // A single pass with these arguments over a key the fixture never created fails with
    // ERROR_FILE_NOT_FOUND, yet the whole Scan above still succeeded with the machine entry found.
    CQlbResult pass = second.ScanKey(0, machineOnly.Root(), 0);
    EXPECT_EQ(0, pass.m_bOk);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, pass.m_nCode);
}

TEST(ZombieSearchTest, AnUnreadableEntryIsSkippedAndTheUserHiveStillSearched)
{
    CUninstallFixture fixture(L"unreadable");
    ASSERT_TRUE(fixture.Add(kMachine32, L"Orphan", { Sz(L"UninstallString", L"C:\\QbNowhere\\a.exe") }));
    // Larger than any value the registry reader takes: the read fails with
    // another code than "missing". Named to come last in the pass.
    const std::string huge(CRegKey::kMaxValueSize + 2, 'x');
    ASSERT_TRUE(fixture.Add(kMachine32, L"zzzHuge", { Raw(L"UninstallString", REG_SZ, huge) }));
    ASSERT_TRUE(fixture.Add(kCurrentUser, L"User", { Sz(L"UninstallString", L"C:\\QbNowhere\\b.exe") }));

    // A sentinel that shows a failed read leaves the output string as it was.
    std::wstring command = L"untouched";
    CQlbResult read = CZombieSearch::ReadUninstallString(HKEY_LOCAL_MACHINE, fixture.Root() + L"\\zzzHuge", 0, command);
    EXPECT_EQ(0, read.m_bOk);
    EXPECT_NE(ERROR_FILE_NOT_FOUND, read.m_nCode);
    EXPECT_EQ(L"untouched", command);

    CZombieSearch search(fixture.Root());
    CQlbResult result = search.Scan();
    EXPECT_EQ(1, result.m_bOk) << result.GetText();
    // zzzHuge is absent while Orphan and the user entry are present: the failing value ends
    // neither the machine pass nor the user pass.
    const FoundEntries expected = { { L"Orphan", 0, 1 }, { L"User", 0, 0 } };
    EXPECT_EQ(expected, Found(search));
}

TEST(ZombieSearchTest, SystemFolderIsSkippedOnlyUnderWow64)
{
    CZombieSearch probe;
    ASSERT_FALSE(probe.GetSystemFolder().empty());
    const std::wstring system32 = probe.GetSystemFolder();
    // The folder ends in a lowercase "\system32": its rfind position equals size minus the nine
    // characters of that suffix.
    EXPECT_EQ(system32.size() - 9, system32.rfind(L"\\system32"));

    CUninstallFixture fixture(L"system32");
    // The uninstaller under the system folder does not exist, so it counts as orphaned unless the
    // skip drops it.
    ASSERT_TRUE(fixture.Add(kMachine32, L"Sys", { Sz(L"UninstallString", L"C:\\WINDOWS\\System32\\qbgone_1.exe /u") }));
    for (bool skip : { true, false }) {
        SCOPED_TRACE(skip);
        CZombieSearch search(fixture.Root());
        search.SetSkipSystemFolder(skip);
        ASSERT_TRUE(search.Scan().m_bOk);
        EXPECT_EQ(skip ? 0 : 1, search.GetCount());
    }
}

TEST(ZombieSearchTest, WorkerReportsOnceAndNotAfterStop)
{
    CUninstallFixture fixture(L"worker");
    ASSERT_TRUE(fixture.Add(kMachine32, L"Orphan", { Sz(L"UninstallString", L"C:\\QbNowhere\\x.exe") }));
    CTestMessageWindow frame;
    size_t countInHandler = 0;
    auto search = std::make_unique<CZombieSearch>(fixture.Root());
    // The handler reads the count while the message is being handled; 99 marks a search object
    // already destroyed.
    frame.OnMessage(WM_CLEANER_DONE, [&](WPARAM, LPARAM) {
        countInHandler = search ? static_cast<size_t>(search->GetCount()) : 99;
        return LRESULT(0);
    });

    ASSERT_TRUE(search->Start(frame.Handle()));
    // A second Start while the first search runs is refused.
    EXPECT_FALSE(search->Start(frame.Handle())); // one search at a time
    ASSERT_TRUE(frame.WaitForMessage(WM_CLEANER_DONE));
    EXPECT_EQ(1u, frame.Received()[0].wParam);
    EXPECT_EQ(0, frame.Received()[0].lParam);
    // The result is already in place when the done message arrives.
    EXPECT_EQ(1u, countInHandler);
    // IsRunning is static, so the next Start must wait until the worker has fully ended.
    ASSERT_TRUE(WaitFor([] { return !CZombieSearch::IsRunning(); }));

    // A search stopped from outside ends without a message, also when its
    // object is gone first.
    frame.Clear();
    ASSERT_TRUE(search->Start(frame.Handle()));
    // Stop is static and returns with IsRunning already false.
    CZombieSearch::Stop();
    EXPECT_FALSE(CZombieSearch::IsRunning());
    // The object is destroyed before the message queue is pumped, and still no done message is
    // delivered.
    search.reset();
    frame.Pump();
    EXPECT_EQ(0u, frame.CountAll());

    // After a stop, a new search starts normally and reports exactly once.
    CZombieSearch again(fixture.Root());
    ASSERT_TRUE(again.Start(frame.Handle()));
    ASSERT_TRUE(frame.WaitForMessage(WM_CLEANER_DONE));
    EXPECT_EQ(1u, frame.Count(WM_CLEANER_DONE));
    EXPECT_EQ(1, again.GetCount());
}

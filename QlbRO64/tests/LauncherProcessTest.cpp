// The real launcher of this test program's bitness, run as its own process.
// Each run is held in a job object, so the test sees whether the launcher
// started anything (the job's process count) and can wait for the editor,
// which runs on after the launcher has ended.
#include "foundation/ScopedHandle.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

#ifdef _WIN64
// The launcher matches this test program's bitness; kOwnView is the registry view a process of
// that bitness sees by default and kOtherView the other one, so CViewKey's key exists in the
// launcher's view only.
const wchar_t kLauncher[] = L"QlbRO64.exe";
const REGSAM kOwnView = KEY_WOW64_64KEY;
const REGSAM kOtherView = KEY_WOW64_32KEY;
#else
const wchar_t kLauncher[] = L"QlbRO32.exe";
const REGSAM kOwnView = KEY_WOW64_32KEY;
const REGSAM kOtherView = KEY_WOW64_64KEY;
#endif

// The Regedit applet key under HKCU whose LastKey value the tests set beforehand and read back
// after each run.
const wchar_t kRegeditKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";

// Result of one RunLauncher call; its defaults (not finished, exit code 0xFFFFFFFF, no processes)
// stand whenever a step fails before they are filled in.
struct LauncherRun {
    bool finished = false; // the launcher and everything it started have ended
    DWORD exitCode = 0xFFFFFFFF;
    DWORD processes = 0; // the launcher itself plus what it started
};

// Starts the launcher suspended and puts it into a fresh job before it runs, so every process it
// starts is counted. It then waits up to 30 s for the launcher and up to 30 s more for the whole
// job to empty. A launcher that starts the editor and ends gives TotalProcesses 2; one that
// refuses its arguments gives 1.
LauncherRun RunLauncher(const std::wstring& arguments)
{
    LauncherRun run;
    std::wstring program = TestProgramFolder() + L"\\" + kLauncher;
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    // CreateProcessW may write into its command-line argument, so it gets a writable
    // NUL-terminated copy instead of c_str().
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');

    CScopedHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job)
        return run;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    // Kill-on-close: when the job handle closes at return, anything still running in the job is
    // ended, so a run that timed out leaves no editor behind.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    // Suspended, so no child can be started before the process joins the job and escape the count.
    if (!CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
            &startup, &info))
        return run;
    CScopedHandle process(info.hProcess);
    CScopedHandle thread(info.hThread);
    // A process that cannot join the job is ended; finished stays false and the test's assert
    // fails.
    if (!AssignProcessToJobObject(job.Get(), process.Get())) {
        TerminateProcess(process.Get(), 1);
        return run;
    }
    ResumeThread(thread.Get());
    // Only the launcher is waited for here; the exit code is its own, while an editor it started
    // may still run.
    if (WaitForSingleObject(process.Get(), 30000) != WAIT_OBJECT_0)
        return run;
    GetExitCodeProcess(process.Get(), &run.exitCode);

    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
    // Polls the job until no process in it is active. TotalProcesses counts every process ever
    // assigned to the job, including those already ended.
    run.finished = WaitFor(
        [&] {
            return QueryInformationJobObject(
                       job.Get(), JobObjectBasicAccountingInformation, &accounting, sizeof(accounting), nullptr)
                && accounting.ActiveProcesses == 0;
        },
        30000);
    // Taken from the last query, also when the wait timed out.
    run.processes = accounting.TotalProcesses;
    return run;
}

// The view flag makes the open look in the named registry view whatever this process's bitness.
bool KeyExists(const std::wstring& path, REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Reads the raw bytes and reinterprets them as UTF-16 units: an odd final byte is dropped and a
// byte-order mark stays as the first character, which the tests' find calls tolerate. A missing
// file gives an empty string.
std::wstring ReadUtf16File(const std::wstring& path)
{
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr)
        return std::wstring();
    std::string bytes;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.append(chunk, got);
    fclose(file);
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

// A key below HKLM\SOFTWARE\QuellbrookTests in one registry view only,
// removed from both views afterwards.
class CViewKey {
public:
    // The HKLM path swaps the scratch path's first component for "SOFTWARE":
    // "Software\QuellbrookTests\X" becomes "SOFTWARE\QuellbrookTests\X". The key is written only
    // through kOwnView; a failure here is silent and shows up in the test's KeyExists asserts.
    CViewKey()
    {
        std::wstring scratch = UniqueScratchKeyPath(L"Launcher Key"); // "Software\QuellbrookTests\..."
        m_path = L"SOFTWARE" + scratch.substr(scratch.find(L'\\'));
        HKEY key = nullptr;
        if (RegCreateKeyExW(
                HKEY_LOCAL_MACHINE, m_path.c_str(), 0, nullptr, 0, KEY_WRITE | kOwnView, nullptr, &key, nullptr)
            == ERROR_SUCCESS) {
            const wchar_t data[] = L"only in one view";
            // sizeof(data) counts the terminating NUL, so the stored REG_SZ ends with one.
            RegSetValueExW(key, L"Marker", 0, REG_SZ, reinterpret_cast<const BYTE*>(data), sizeof(data));
            RegCloseKey(key);
        }
    }
    ~CViewKey()
    {
        // Deletes in both views and ignores errors, since the key may already be gone after the
        // removal test.
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), kOwnView, 0);
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), kOtherView, 0);
    }
    const std::wstring& Path() const { return m_path; }
    // The form used on the launcher's command line and in the export file's section header.
    std::wstring FullPath() const { return L"HKEY_LOCAL_MACHINE\\" + m_path; }

private:
    std::wstring m_path;
};

// Keeps the prefix's LastKey value as it was before the test.
class CLastKeyGuard {
public:
    // Two queries: the first gets type and size, the second the bytes. m_had is set only when the
    // second succeeds, so a value that vanished in between counts as absent and is deleted on
    // restore.
    CLastKeyGuard()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kRegeditKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return;
        DWORD size = 0;
        if (RegQueryValueExW(key, L"LastKey", nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS) {
            m_data.resize(size);
            m_had = RegQueryValueExW(key, L"LastKey", nullptr, &m_type, m_data.data(), &size) == ERROR_SUCCESS;
            m_data.resize(size);
        }
        RegCloseKey(key);
    }
    // Puts back the exact type and bytes, or deletes the value when there was none; the key itself
    // is created here if needed and left in place.
    ~CLastKeyGuard()
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kRegeditKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
            != ERROR_SUCCESS)
            return;
        if (m_had)
            RegSetValueExW(key, L"LastKey", 0, m_type, m_data.data(), static_cast<DWORD>(m_data.size()));
        else
            RegDeleteValueW(key, L"LastKey");
        RegCloseKey(key);
    }

    // ASSERT_EQ in a void helper returns from Set only on failure; the calling test goes on. The
    // size counts the terminating NUL.
    static void Set(const std::wstring& value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(HKEY_CURRENT_USER, kRegeditKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
        RegSetValueExW(key, L"LastKey", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    // The stored value's type and bytes; type 0 when there is none.
    static void Read(DWORD& type, std::vector<BYTE>& data)
    {
        type = 0;
        data.clear();
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kRegeditKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return;
        DWORD size = 0;
        if (RegQueryValueExW(key, L"LastKey", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            data.resize(size);
            // The second query's result is not checked; data ends at the size it reports.
            RegQueryValueExW(key, L"LastKey", nullptr, &type, data.data(), &size);
            data.resize(size);
        }
        RegCloseKey(key);
    }

private:
    bool m_had = false;
    DWORD m_type = REG_SZ;
    std::vector<BYTE> m_data;
};

} // namespace

TEST(LauncherProcessTest, ExportsAndRemovesAKeyOfItsOwnView)
{
    CViewKey key;
    // Preconditions: the key is in the launcher's view and not in the other, so a passing test
    // shows the launcher works on its own view.
    ASSERT_TRUE(KeyExists(key.Path(), kOwnView));
    ASSERT_FALSE(KeyExists(key.Path(), kOtherView));
    CTempFolder folder;
    const std::wstring exportFile = folder.File(L"back up.reg");

    LauncherRun backup = RunLauncher(L"/b \"" + key.FullPath() + L"\" \"" + exportFile + L"\"");
    ASSERT_TRUE(backup.finished);
    EXPECT_EQ(0u, backup.exitCode);
    // Two processes: the launcher and the one it started.
    EXPECT_EQ(2u, backup.processes);
    std::wstring exported = ReadUtf16File(exportFile);
    EXPECT_NE(std::wstring::npos, exported.find(L"[" + key.FullPath() + L"]")) << exported;
    EXPECT_NE(std::wstring::npos, exported.find(L"\"Marker\"=\"only in one view\"")) << exported;

    // The cleaner's removal file: REGEDIT4, CR LF, the key in "[-" "]", no final line end.
    std::string removal = "REGEDIT4\r\n[-HKEY_LOCAL_MACHINE\\";
    // Each UTF-16 unit is cut to its low byte, which keeps the path intact only while it is ASCII.
    for (wchar_t c : key.Path())
        removal += static_cast<char>(c);
    removal += "]";
    ASSERT_TRUE(folder.WriteFile(L"remove.reg", removal));

    LauncherRun remove = RunLauncher(L"/r none \"" + folder.File(L"remove.reg") + L"\"");
    ASSERT_TRUE(remove.finished);
    EXPECT_EQ(0u, remove.exitCode);
    EXPECT_EQ(2u, remove.processes);
    EXPECT_TRUE(WaitFor([&] { return !KeyExists(key.Path(), kOwnView); }));
}

// Before each run LastKey is set to "before", so a launcher that writes nothing fails the
// comparison. The stored value must be REG_SZ and byte for byte the key with one terminating NUL:
// a 10-character key must give 22 bytes. Keys with blanks, parentheses and non-ASCII letters are
// covered.
TEST(LauncherProcessTest, OpenWritesLastKeyExactly)
{
    CLastKeyGuard guard;
    const wchar_t* keys[] = {
        L"HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Alpha",
        L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My App 2.0 (x64)",
        L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\M\u00fcller \u00c9dition",
    };
    for (const wchar_t* key : keys) {
        SCOPED_TRACE(key);
        CLastKeyGuard::Set(L"before");
        LauncherRun run = RunLauncher(std::wstring(L"/o \"") + key + L"\"");
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(0u, run.exitCode);
        EXPECT_EQ(2u, run.processes);

        DWORD type = 0;
        std::vector<BYTE> data;
        CLastKeyGuard::Read(type, data);
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
        std::wstring expected(key);
        ASSERT_EQ((expected.size() + 1) * sizeof(wchar_t), data.size());
        EXPECT_EQ(0, memcmp(expected.c_str(), data.data(), data.size()));
    }
}

// Every case must end with exit code 0, only the launcher itself in the job, LastKey unchanged and
// never.reg not created.
TEST(LauncherProcessTest, IncompleteOrUnsafeCommandLinesStartNothing)
{
    CLastKeyGuard guard;
    CTempFolder folder;
    const std::wstring file = L"\"" + folder.File(L"never.reg") + L"\"";
    // Cases: no or missing arguments, an unknown switch, a switch after the key, an unquoted key
    // with blanks (split into extra arguments), a trailing extra argument, and keys or files
    // holding a quote or a control character.
    const std::wstring cases[] = {
        L"",
        L"/o",
        L"/b HKEY_CURRENT_USER\\Software\\A",
        L"/r none",
        L"/x HKEY_CURRENT_USER\\Software\\A",
        L"HKEY_CURRENT_USER\\Software\\A /o",
        L"/o HKEY_CURRENT_USER\\Software\\My Big App",
        L"/b HKEY_CURRENT_USER\\Software\\A " + file + L" extra",
        // Key or file with a double quote or a control character.
        L"/o \"HKEY_CURRENT_USER\\Software\\A\\\"B\"",
        L"/o \"HKEY_CURRENT_USER\\Software\\A\tB\"",
        L"/b \"HKEY_CURRENT_USER\\Software\\A\\\" /x \\\"B\" " + file,
        L"/b HKEY_CURRENT_USER\\Software\\A \"" + folder.File(L"a\\\"b.reg") + L"\"",
        L"/r none \"" + folder.File(L"a\x01.reg") + L"\"",
    };
    for (const std::wstring& arguments : cases) {
        SCOPED_TRACE(arguments);
        CLastKeyGuard::Set(L"before");
        LauncherRun run = RunLauncher(arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(0u, run.exitCode);
        EXPECT_EQ(1u, run.processes);

        DWORD type = 0;
        std::vector<BYTE> data;
        CLastKeyGuard::Read(type, data);
        std::wstring value(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
        // Seven units, "before" plus its NUL, match the 14 bytes Set stored.
        EXPECT_EQ(std::wstring(L"before", 7), value);
    }
    // The backup cases name never.reg; its absence shows no export ran.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.File(L"never.reg").c_str()));
}

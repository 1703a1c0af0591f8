// Program commands: how a command text is taken apart (against real files),
// which error text and caption a failure shows, and the verb.
#include <gtest/gtest.h>

#include "TestFixtures.h"
#include "res/resource.h"
#include "shell/frame/ProgramCommand.h"

namespace {

// The current folder for one test: relative parts are looked up there.
class CScopedCurrentFolder {
public:
    // Saves the current folder and switches to the given one. The destructor switches back, so
    // each test's relative lookups happen in its own folder and later tests see the previous one.
    explicit CScopedCurrentFolder(const std::wstring& folder)
    {
        wchar_t old[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, old);
        m_old = old;
        SetCurrentDirectoryW(folder.c_str());
    }
    ~CScopedCurrentFolder() { SetCurrentDirectoryW(m_old.c_str()); }

private:
    // The folder restored on destruction.
    std::wstring m_old;
};

} // namespace

// Each row's expected file shows how a text is split. The blanks inside "My App" and "un inst.exe"
// are split correctly only if the code checks which prefix names an existing file. "dir.exe" is
// created as a folder so that a name ending in ".exe" can still fail as a non-file.
TEST(ProgramCommandTest, SplitsCommandTextsAgainstTheFilesThatExist)
{
    CTempFolder folder;
    const std::wstring f = folder.Path();
    ASSERT_TRUE(CreateDirectoryW((f + L"\\My App").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((f + L"\\Prog Files").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((f + L"\\dir.exe").c_str(), nullptr));
    ASSERT_TRUE(folder.WriteFile(L"My App\\un inst.exe", "x"));
    ASSERT_TRUE(folder.WriteFile(L"Prog Files\\app.exe", "x"));
    ASSERT_TRUE(folder.WriteFile(L"tool.exe", "x"));
    // Files of the system tools' names in the current folder are not run.
    ASSERT_TRUE(folder.WriteFile(L"msiexec.exe", "x"));
    // The file is named rundll32 with no extension. With it present, the row "rundll32.exe x"
    // still fails with ERROR_FILE_NOT_FOUND: that spelling is not taken as the system tool, and no
    // file of that name exists here.
    ASSERT_TRUE(folder.WriteFile(L"rundll32", "x"));
    // The current folder switches only after the files exist, and stays switched until the end of
    // the test. This is what lets "tool.exe /q x" resolve to f\tool.exe.
    CScopedCurrentFolder current(f);
    wchar_t system[MAX_PATH] = {};
    // The expected paths of the msiexec and rundll32 rows are built on this folder, so a zero
    // return would make those rows meaningless.
    ASSERT_NE(0u, GetSystemDirectoryW(system, MAX_PATH));
    const std::wstring s = system;

    const struct {
        std::wstring text;
        BOOL ok;
        std::wstring file;
        std::wstring parameters;
        DWORD error; // on failure
    } rows[] = {
        { L"\"" + f + L"\\My App\\un inst.exe\" /S", TRUE, f + L"\\My App\\un inst.exe", L"/S", 0 },
        { f + L"\\My App\\un inst.exe /S", TRUE, f + L"\\My App\\un inst.exe", L"/S", 0 },
        { f + L"\\tool.exe", TRUE, f + L"\\tool.exe", L"", 0 },
        { L"tool.exe /q x", TRUE, f + L"\\tool.exe", L"/q x", 0 },
        { f + L"\\Prog Files\\app.exe -a -b", TRUE, f + L"\\Prog Files\\app.exe", L"-a -b", 0 },
        // The system's tools by their first word, lower-cased, from the system folder.
        { L"MsiExec.exe /X{6C1A3D52-0E44-4E7B-9C1F-2B9A7E0D4F11}", TRUE, s + L"\\msiexec.exe",
            L"/X{6C1A3D52-0E44-4E7B-9C1F-2B9A7E0D4F11}", 0 },
        { L"RunDll32 shell32.dll,Control_RunDLL", TRUE, s + L"\\rundll32.exe", L"shell32.dll,Control_RunDLL", 0 },
        { L"msiexec.exe", TRUE, s + L"\\msiexec.exe", L"", 0 },
        { L"rundll32.exe x", FALSE, L"", L"", ERROR_FILE_NOT_FOUND },
        // A quoted file is not checked; one character after the quote is the blank.
        { L"\"" + f + L"\\missing.exe\"/S", TRUE, f + L"\\missing.exe", L"S", 0 },
        { L"\"" + f + L"\\missing.exe\"", TRUE, f + L"\\missing.exe", L"", 0 },
        { L"\"" + f + L"\\My App\\un inst.exe /S", FALSE, L"", L"", ERROR_INVALID_NAME },
        // Wildcards never name a file, a folder is no file.
        { f + L"\\My App\\*.exe /S", FALSE, L"", L"", ERROR_FILE_NOT_FOUND },
        { L"\"" + f + L"\\My App\\un ?nst.exe\" /S", FALSE, L"", L"", ERROR_INVALID_NAME },
        { f + L"\\dir.exe /x", FALSE, L"", L"", ERROR_FILE_NOT_FOUND },
        { f + L"\\missing.exe /x", FALSE, L"", L"", ERROR_FILE_NOT_FOUND },
    };
    // Each row runs against the same files and folder. Expected file and parameters are empty on
    // every failure row, so the outputs are cleared rather than left as they were.
    for (const auto& row : rows) {
        // The widening-to-narrow copy takes each wchar_t as one char. That is enough for the plain
        // ASCII paths of these rows.
        SCOPED_TRACE(testing::Message() << std::string(row.text.begin(), row.text.end()));
        // The outputs are preset to "old" so that a row only passes if SplitCommandLine writes
        // both of them, including on failure.
        std::wstring file = L"old";
        std::wstring parameters = L"old";
        // The error is cleared first so that the value read right after the call can only come
        // from SplitCommandLine.
        SetLastError(0);
        EXPECT_EQ(row.ok, SplitCommandLine(row.text, file, parameters));
        const DWORD error = GetLastError();
        EXPECT_EQ(row.file, file);
        EXPECT_EQ(row.parameters, parameters);
        if (!row.ok) {
            EXPECT_EQ(row.error, error);
        }
    }
}

// Each row pairs a mode and an error with a message text and a caption. An error with no text of
// its own falls back to the mode's FAILED text, as ERROR_PATH_NOT_FOUND does for uninstall and
// ERROR_INVALID_NAME does for readme. The caption depends on the mode alone.
TEST(ProgramCommandTest, ErrorTextsCaptionsAndVerb)
{
    const struct {
        int mode;
        DWORD error;
        UINT text;
        UINT caption;
    } rows[] = {
        { CMDMODE_UNINSTALL, ERROR_FILE_NOT_FOUND, IDS_UNINSTALL_NOT_FOUND, IDS_MODE_UNINSTALL },
        { CMDMODE_UNINSTALL, ERROR_ACCESS_DENIED, IDS_UNINSTALL_DENIED, IDS_MODE_UNINSTALL },
        { CMDMODE_UNINSTALL, ERROR_PATH_NOT_FOUND, IDS_UNINSTALL_FAILED, IDS_MODE_UNINSTALL },
        { CMDMODE_CHANGE, ERROR_FILE_NOT_FOUND, IDS_CHANGE_NOT_FOUND, IDS_MODE_CHANGE },
        { CMDMODE_REPAIR, ERROR_ACCESS_DENIED, IDS_REPAIR_DENIED, IDS_MODE_REPAIR },
        { CMDMODE_README, ERROR_FILE_NOT_FOUND, IDS_README_NOT_FOUND, IDS_MODE_README },
        { CMDMODE_README, ERROR_INVALID_NAME, IDS_README_FAILED, IDS_MODE_README },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mode << " " << row.error);
        EXPECT_EQ(row.text, CommandErrorTextId(row.mode, row.error));
        EXPECT_EQ(row.caption, CommandCaptionId(row.mode));
    }
    // CommandVerb gives "runas" only when its two strings match. Differing strings, or two empty
    // ones, give "open".
    EXPECT_STREQ(L"runas", CommandVerb(L"Windows Vista", L"Windows Vista"));
    EXPECT_STREQ(L"open", CommandVerb(L"Windows 7", L"Windows Vista"));
    EXPECT_STREQ(L"open", CommandVerb(L"", L""));
}

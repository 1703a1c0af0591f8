/*
 * Checks the launcher's rules without starting anything. The table runs each command line through
 * CCmdLineInfo and IsComplete. Other tests pin the editor's parameters, verb and quoting check,
 * and the last compares RegistryEditorPath with the folder that gives this build's registry view.
 */
#include "CmdLineInfo.h"
#include "QlbRO64App.h"
#include "RegistryEditor.h"

#include <gtest/gtest.h>

namespace {

// One row: the arguments and the expected validity, mode, key, file and completeness.
struct ParseCase {
    const wchar_t* arguments; // what follows the program name
    int valid;
    int mode;
    const wchar_t* key;
    const wchar_t* file;
    bool complete;
};

} // namespace

TEST(LauncherCommandLineTest, ParsesArgumentsByTheRules)
{
    // A flag must be one known letter, so "/oo" and "/x" leave no mode and the next argument
    // clears m_bValid. "/x" alone stays valid but incomplete. A key that is not first, as in
    // "HKEY_CURRENT_USER\\A /o", is invalid. An empty quoted key leaves the command incomplete.
    const ParseCase cases[] = {
        { L"/o HKEY_CURRENT_USER\\Software\\A", 1, MODE_OPEN, L"HKEY_CURRENT_USER\\Software\\A", L"", true },
        { L"/O HKEY_CURRENT_USER\\Software\\A", 1, MODE_OPEN, L"HKEY_CURRENT_USER\\Software\\A", L"", true },
        { L"-o HKEY_CURRENT_USER\\Software\\A", 1, MODE_OPEN, L"HKEY_CURRENT_USER\\Software\\A", L"", true },
        { L"/B \"HKEY_LOCAL_MACHINE\\SOFTWARE\\My App\" \"C:\\Back ups\\a.reg\"", 1, MODE_EXPORT,
            L"HKEY_LOCAL_MACHINE\\SOFTWARE\\My App", L"C:\\Back ups\\a.reg", true },
        { L"-R none \"C:\\x.reg\"", 1, MODE_IMPORT, L"none", L"C:\\x.reg", true },
        { L"/r none C:\\x.reg", 1, MODE_IMPORT, L"none", L"C:\\x.reg", true },
        // The open command ignores one more argument.
        { L"/o HKEY_CURRENT_USER\\A extra", 1, MODE_OPEN, L"HKEY_CURRENT_USER\\A", L"extra", true },
        // Unquoted blanks: one cuts the key, two make a fourth argument.
        { L"/o HKEY_LOCAL_MACHINE\\SOFTWARE\\My App", 1, MODE_OPEN, L"HKEY_LOCAL_MACHINE\\SOFTWARE\\My", L"App", true },
        { L"/o HKEY_LOCAL_MACHINE\\SOFTWARE\\My Big App", 0, MODE_OPEN, L"HKEY_LOCAL_MACHINE\\SOFTWARE\\My", L"Big",
            false },
        { L"", 1, MODE_NONE, L"", L"", false },
        { L"/o", 1, MODE_OPEN, L"", L"", false },
        { L"/o \"\"", 1, MODE_OPEN, L"", L"", false },
        { L"/b HKEY_CURRENT_USER\\A", 1, MODE_EXPORT, L"HKEY_CURRENT_USER\\A", L"", false },
        { L"/r none", 1, MODE_IMPORT, L"none", L"", false },
        { L"/b HKEY_CURRENT_USER\\A C:\\a.reg extra", 0, MODE_EXPORT, L"HKEY_CURRENT_USER\\A", L"C:\\a.reg", false },
        { L"HKEY_CURRENT_USER\\A /o", 0, MODE_NONE, L"", L"", false },
        { L"/x HKEY_CURRENT_USER\\A", 0, MODE_NONE, L"", L"", false },
        { L"/oo HKEY_CURRENT_USER\\A", 0, MODE_NONE, L"", L"", false },
        { L"/x", 1, MODE_NONE, L"", L"", false },
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Each case follows a quoted program path containing a blank, as a real process command
        // line does.
        std::wstring commandLine = std::wstring(L"\"C:\\Program Files\\Quellbrook\\qlbro32.exe\" ") + c.arguments;
        CCmdLineInfo info;
        info.Parse(commandLine.c_str());
        EXPECT_EQ(c.valid, info.m_bValid);
        EXPECT_EQ(c.mode, info.m_nMode);
        EXPECT_EQ(c.key, info.GetKey());
        EXPECT_EQ(c.file, info.GetFile());
        // The count must equal the arguments Split finds, so every argument reaches ParseParam,
        // even after the line has become invalid.
        EXPECT_EQ(static_cast<int>(kit::CommandLine::Split(commandLine.c_str()).size()), info.m_nCount);
        EXPECT_EQ(c.complete, CQlbRO64App::IsComplete(info));
    }
}

TEST(LauncherCommandLineTest, EditorParametersAndVerb)
{
    const std::wstring key = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My App";
    const std::wstring file = L"C:\\Users\\me\\Back ups\\My App.reg";
    // Open ignores both texts: the key reaches the editor through LastKey, not through its
    // parameters.
    EXPECT_EQ(L"/M", BuildEditorParameters(MODE_OPEN, key, file));
    EXPECT_EQ(L"/S /E \"C:\\Users\\me\\Back ups\\My App.reg\" "
              L"\"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My App\"",
        BuildEditorParameters(MODE_EXPORT, key, file));
    // The key given for import does not appear in its parameters.
    EXPECT_EQ(L"/M /S \"C:\\Users\\me\\Back ups\\My App.reg\"", BuildEditorParameters(MODE_IMPORT, L"none", file));

    // Major version 5 gets "open"; 6 and every later version tested get "runas".
    EXPECT_STREQ(L"open", ChooseEditorVerb(5));
    EXPECT_STREQ(L"runas", ChooseEditorVerb(6));
    EXPECT_STREQ(L"runas", ChooseEditorVerb(10));
}

TEST(LauncherCommandLineTest, TextsThatWouldBreakTheQuotingAreRefused)
{
    const struct {
        const wchar_t* text;
        bool safe;
    } cases[] = {
        { L"HKEY_CURRENT_USER\\Software\\My App 2.0 (x64)", true },
        { L"HKEY_CURRENT_USER\\Software\\M\u00fcller \u00c9dition", true },
        { L"C:\\Back ups\\a.reg", true },
        { L"", true },
        { L"HKEY_CURRENT_USER\\Software\\A\"B", false },
        { L"C:\\a.reg\" /x \"C:\\b.reg", false },
        { L"HKEY_CURRENT_USER\\Software\\A\tB", false },
        { L"HKEY_CURRENT_USER\\Software\\A\nB", false },
        { L"HKEY_CURRENT_USER\\Software\\A\x1f", false },
        { L"HKEY_CURRENT_USER\\Software\\A\x7f", false },
        { L"HKEY_CURRENT_USER\\Software\\A\x85", false },
    };
    // Non-ASCII letters and the empty text pass. A double quote, anything below 0x20 (tab,
    // newline, 0x1F), 0x7F and the 0x80-0x9F range (0x85) fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.safe, IsSafeEditorText(c.text));
    }
}

TEST(LauncherCommandLineTest, EditorOfThisBuildsView)
{
    wchar_t folder[MAX_PATH] = {};
#ifdef _WIN64
    // The 64-bit build expects the Windows folder's own copy.
    GetSystemWindowsDirectoryW(folder, MAX_PATH);
#else
    // The prefix is 64-bit: the 32-bit system folder exists.
    ASSERT_NE(0u, GetSystemWow64DirectoryW(folder, MAX_PATH));
#endif
    std::wstring expected = std::wstring(folder) + L"\\regedit.exe";
    std::wstring editor = RegistryEditorPath();
    EXPECT_EQ(0, lstrcmpiW(expected.c_str(), editor.c_str())) << editor.c_str();
    // The path must also name an existing file, not just match the expected text.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(editor.c_str()));
}

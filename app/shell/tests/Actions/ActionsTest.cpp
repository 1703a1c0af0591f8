// Program commands and the cleaner's launcher: started for real with a probe
// program that records its command line, and through the shell hook where
// only the call matters.
#include "ActionsFixture.h"

#include <algorithm>

#include "foundation/QlbDefs.h"
#include "foundation/StrFormat.h"
#include "foundation/SystemErrorText.h"
#include "kit/app/ResourceChain.h"
#include "shell/frame/CleanerLauncher.h"
#include "shell/frame/ProgramCommand.h"

namespace {

// Full registry path prefix of the uninstall entries, ending in a backslash so a key name can be
// appended.
const std::wstring kUninstallRoot = L"HKEY_LOCAL_MACHINE\\" + std::wstring(REG_KEY_UNINSTALL) + L"\\";

// The arguments of each start of a probe copy, in no particular order.
std::vector<std::vector<std::wstring>> ProbeStarts(const std::wstring& exe)
{
    std::vector<std::vector<std::wstring>> starts;
    const std::wstring folder = exe.substr(0, exe.rfind(L'\\'));
    WIN32_FIND_DATAW found = {};
    // Each start of a probe copy leaves a file named after the exe plus a dot, some text and
    // ".txt"; when none exist the result is empty.
    HANDLE search = FindFirstFileW((exe + L".*.txt").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return starts;
    do {
        std::string bytes;
        // An unreadable file is skipped; continue in a do-while still reaches FindNextFileW, so
        // the search goes on.
        if (!ReadFileBytes(folder + L"\\" + found.cFileName, bytes))
            continue;
        std::vector<std::wstring> lines;
        size_t begin = 0;
        // Only lines ending in a newline are taken; text after the last newline is dropped.
        for (size_t end = bytes.find('\n'); end != std::string::npos; end = bytes.find('\n', begin)) {
            lines.push_back(FromUtf8(bytes.substr(begin, end - begin)));
            begin = end + 1;
        }
        // The first line is the raw command line.
        if (!lines.empty())
            starts.emplace_back(lines.begin() + 1, lines.end());
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return starts;
}

std::wstring ProbeProgram() { return TestProgramFolder() + L"\\QlbCommandProbe.exe"; }

// Adds probe copies, checked cleaner rows and a view of the zombie list's names to the actions
// fixture.
class ProgramActionsTest : public ActionsTest {
protected:
    // The shell starts programs for real in this test.
    void RealShell() { kit::Hooks::SetShellExecute(kit::Hooks::ShellExecuteFunction()); }

    std::wstring CopyProbe(const std::wstring& relativePath)
    {
        const std::wstring path = m_folder.File(relativePath);
        // FALSE lets the copy overwrite an existing file; on failure the error code is printed
        // with the check.
        EXPECT_TRUE(CopyFileW(ProbeProgram().c_str(), path.c_str(), FALSE)) << GetLastError();
        return path;
    }

    void CheckRow(const std::wstring& name, bool in64BitView)
    {
        // The pane's row carries the full key path while the document's item holds only the key
        // name; the frame reads the pane's rows and removes from the document's list.
        m_upper->checked.push_back({ name, kUninstallRoot + name, in64BitView });
        m_doc->GetZombieList()->Add(new CZombieItem(name, L"", L"", name, in64BitView ? 1 : 0, 1));
    }

    std::vector<std::wstring> ZombieNames() const
    {
        std::vector<std::wstring> names;
        // Display names in list order, so tests can see which rows stayed.
        for (size_t i = 0; i < m_doc->GetZombieList()->GetCount(); ++i)
            names.push_back(m_doc->GetZombieList()->GetAt(i)->GetDisplayName());
        return names;
    }
};

} // namespace

TEST_F(ProgramActionsTest, ProgramCommandsReachTheProgramWithTheirParameters)
{
    // Both the folder and the file name contain blanks, to test the quoting of the command.
    ASSERT_TRUE(CreateDirectoryW(m_folder.File(L"My App").c_str(), nullptr));
    const std::wstring uninstaller = CopyProbe(L"My App\\un inst.exe");
    RealShell();

    // The quoted path keeps its blanks, and the probe must see /LOG=x y as one argument with its
    // quotes removed.
    EXPECT_TRUE(m_frame->RunProgramCommand(L"\"" + uninstaller + L"\" /S /LOG=\"x y\"", CMDMODE_UNINSTALL).m_bOk);
    // The probe runs as its own process, so its record file appears later and is waited for.
    ASSERT_TRUE(WaitFor([&] { return ProbeStarts(uninstaller).size() == 1; }));
    EXPECT_EQ((std::vector<std::wstring> { L"/S", L"/LOG=x y" }), ProbeStarts(uninstaller)[0]);

    // The Repair command takes the selected program's command; the list then keeps its neighbour.
    m_frame->OnPrograms();
    m_upper->actions = ACTION_REPAIR;
    m_upper->repair = uninstaller + L" /repair";
    m_upper->calls.clear();
    Command(ID_PROGRAM_REPAIR);
    // The first start is recorded too, so two files are expected, in no fixed order, hence the
    // search.
    ASSERT_TRUE(WaitFor([&] { return ProbeStarts(uninstaller).size() == 2; }));
    std::vector<std::vector<std::wstring>> starts = ProbeStarts(uninstaller);
    EXPECT_NE(starts.end(), std::find(starts.begin(), starts.end(), std::vector<std::wstring> { L"/repair" }));
    // calls was cleared before the command, so only the repair's own pane call is left.
    EXPECT_EQ(std::vector<std::wstring> { L"remember neighbour" }, m_upper->calls);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ProgramActionsTest, AMissingProgramShowsTheErrorOfItsMode)
{
    const struct {
        int mode;
        UINT text;
        UINT caption;
    } rows[] = {
        { CMDMODE_UNINSTALL, IDS_UNINSTALL_NOT_FOUND, IDS_MODE_UNINSTALL },
        { CMDMODE_CHANGE, IDS_CHANGE_NOT_FOUND, IDS_MODE_CHANGE },
        { CMDMODE_REPAIR, IDS_REPAIR_NOT_FOUND, IDS_MODE_REPAIR },
        { CMDMODE_README, IDS_README_NOT_FOUND, IDS_MODE_README },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        m_boxes.clear();
        // A path that does not exist, so no mode reaches the shell.
        const CQlbResult result = m_frame->RunProgramCommand(L"C:\\QbTestMissing\\Gone App\\un.exe /S", row.mode);
        EXPECT_FALSE(result.m_bOk);
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, result.m_nCode);
        // The result carries a technical text, while the box shows the mode's own resource
        // strings.
        EXPECT_NE(std::wstring::npos, result.GetText().find(L"Invalid path or arguments"));
        ASSERT_EQ(1u, m_boxes.size());
        EXPECT_EQ(kit::ResourceChain::String(row.text), m_boxes[0].text);
        EXPECT_EQ(kit::ResourceChain::String(row.caption), m_boxes[0].caption);
        EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), m_boxes[0].type);
    }
    // No missing path reached the shell hook.
    EXPECT_TRUE(m_starts.empty());

    // An empty command shows nothing; a start the shell refuses shows the mode's box.
    m_boxes.clear();
    EXPECT_FALSE(m_frame->RunProgramCommand(L"", CMDMODE_UNINSTALL).m_bOk);
    EXPECT_TRUE(m_boxes.empty());
    // The shell hook now fails with this code; msiexec.exe has no folder to check, so it does
    // reach the shell.
    m_shellError = ERROR_ACCESS_DENIED;
    const CQlbResult refused = m_frame->RunProgramCommand(L"msiexec.exe /x{GUID}", CMDMODE_CHANGE);
    EXPECT_NE(std::wstring::npos, refused.GetText().find(L"ShellExecute failed"));
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_EQ(kit::ResourceChain::String(IDS_CHANGE_DENIED), m_boxes[0].text);
    ASSERT_EQ(1u, m_starts.size());
    EXPECT_EQ(L"open", m_starts[0].verb); // Wine is no Vista
}

TEST_F(ProgramActionsTest, TheLauncherGetsQuotedKeysAndItsBuildByTheEntrysView)
{
    const std::wstring key = kUninstallRoot + L"Some App";
    const std::wstring folder = m_folder.Path();
    // A 64-bit view picks qlbro64.exe, otherwise qlbro32.exe, and removal passes "none" instead of
    // a key; the last three rows start nothing: a key with an embedded quote, a key outside the
    // uninstall root and a backup without a file.
    const struct {
        int mode;
        std::wstring key;
        std::wstring file;
        bool in64BitView;
        std::wstring program; // empty: nothing started
        std::wstring arguments;
    } rows[] = {
        { LAUNCH_OPEN, key, L"", false, folder + L"\\qlbro32.exe", L"/o \"" + key + L"\"" },
        { LAUNCH_OPEN, key, L"", true, folder + L"\\qlbro64.exe", L"/o \"" + key + L"\"" },
        { LAUNCH_BACKUP, key, L"C:\\My Files\\Some App.reg", false, folder + L"\\qlbro32.exe",
            L"/b \"" + key + L"\" \"C:\\My Files\\Some App.reg\"" },
        { LAUNCH_REMOVE, L"", folder + L"\\del0.reg", true, folder + L"\\qlbro64.exe",
            L"/r none \"" + folder + L"\\del0.reg\"" },
        { LAUNCH_OPEN, key + L"\" /x \"", L"", false, L"", L"" },
        { LAUNCH_BACKUP, L"HKEY_CURRENT_USER\\Software\\Other", L"C:\\b.reg", false, L"", L"" },
        { LAUNCH_BACKUP, key, L"", false, L"", L"" },
    };
    for (const auto& row : rows) {
        // Widening iterators into std::string narrows each character, which is enough for these
        // ASCII keys.
        SCOPED_TRACE(testing::Message() << row.mode << " " << std::string(row.key.begin(), row.key.end()));
        m_starts.clear();
        const CQlbResult result = m_frame->RunLauncher(row.key, row.file, row.in64BitView, row.mode);
        // The call succeeds exactly when a program is expected to start.
        EXPECT_EQ(!row.program.empty(), result.m_bOk != 0);
        ASSERT_EQ(row.program.empty() ? 0u : 1u, m_starts.size());
        if (!row.program.empty()) {
            EXPECT_EQ(L"open", m_starts[0].verb);
            EXPECT_EQ(row.program, m_starts[0].file);
            EXPECT_EQ(row.arguments, m_starts[0].parameters);
        }
    }

    // A real launcher sees the key with its blank as one argument.
    const std::wstring launcher = CopyProbe(L"qlbro64.exe");
    RealShell();
    // The key contains a blank ("Some App"), so only its quoting keeps it together.
    ASSERT_TRUE(m_frame->RunLauncher(key, L"", true, LAUNCH_OPEN).m_bOk);
    ASSERT_TRUE(WaitFor([&] { return ProbeStarts(launcher).size() == 1; }));
    EXPECT_EQ((std::vector<std::wstring> { L"/o", key }), ProbeStarts(launcher)[0]);
}

TEST_F(ProgramActionsTest, RemovingCheckedEntriesWritesOneFileAndStartsTheLauncherEach)
{
    // Switches to the cleaner so its commands act on the checked rows.
    m_frame->OnCleanerTab();
    CheckRow(L"App One", false);
    // The middle row lies in the 64-bit view and so needs the 64-bit launcher.
    CheckRow(L"App Two", true);
    CheckRow(L"App Three", false);
    // The same key in the other view, not checked: it stays.
    m_doc->GetZombieList()->Add(new CZombieItem(L"App Two (32)", L"", L"", L"App Two", 0, 1));
    Command(ID_CLEANER_REMOVE);

    const std::wstring folder = m_frame->GetRemovalFolder();
    // One launcher start per checked row, in row order.
    ASSERT_EQ(3u, m_starts.size());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::wstring file = RemovalFilePath(folder, i);
        const std::wstring name = m_upper->checked[static_cast<size_t>(i)].name;
        // The launcher lies one folder above the removal folder, since the fixture puts the
        // removal folder inside the launcher folder.
        EXPECT_EQ(folder.substr(0, folder.rfind(L'\\')) + (i == 1 ? L"\\qlbro64.exe" : L"\\qlbro32.exe"),
            m_starts[static_cast<size_t>(i)].file);
        EXPECT_EQ(L"/r none \"" + file + L"\"", m_starts[static_cast<size_t>(i)].parameters);
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(file, bytes));
        // Expected file content: a UTF-16 byte order mark, the header line and one bracketed
        // delete line with a leading minus, no trailing newline; compared as raw 2-byte
        // characters.
        const std::wstring script = L"\xFEFFWindows Registry Editor Version 5.00\r\n[-" + kUninstallRoot + name + L"]";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(script.data()), script.size() * sizeof(wchar_t)), bytes);
    }
    // Only the unchecked entry of the same key in the other view is left.
    EXPECT_EQ(std::vector<std::wstring> { L"App Two (32)" }, ZombieNames());
    EXPECT_EQ(std::vector<std::wstring> { L"refresh cleaner" }, m_upper->calls);
    EXPECT_TRUE(m_boxes.empty());

    // The quit step deletes them again.
    m_frame->DeleteRegistryFiles();
    // The first row's file is gone after the quit step.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(RemovalFilePath(folder, 0).c_str()));
}

TEST_F(ProgramActionsTest, RowsWhoseRemovalCannotStartStayAndOneBoxSaysSo)
{
    m_frame->OnCleanerTab();
    // A folder that cannot hold files: a file stands where it would be.
    ASSERT_TRUE(m_folder.WriteFile(L"blocked", "x"));
    m_frame->SetRemovalFolder(m_folder.File(L"blocked"));
    CheckRow(L"App One", false);
    CheckRow(L"App Two", false);
    Command(ID_CLEANER_REMOVE);
    // No file could be written, so no launcher was started.
    EXPECT_TRUE(m_starts.empty());
    EXPECT_EQ((std::vector<std::wstring> { L"App One", L"App Two" }), ZombieNames());
    ASSERT_EQ(1u, m_boxes.size());
    // The box text begins with the count of failed rows, here 2.
    EXPECT_EQ(0u, m_boxes[0].text.find(FormatW(L"%i of the selected entries", 2)));
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), m_boxes[0].type);

    // A launcher that does not start keeps its row too.
    m_frame->SetRemovalFolder(m_folder.File(L"removal"));
    m_boxes.clear();
    m_shellError = ERROR_FILE_NOT_FOUND;
    // Keeps only App One checked.
    m_upper->checked.resize(1);
    Command(ID_CLEANER_REMOVE);
    // The file was written and the start reached the hook, which then failed.
    EXPECT_EQ(1u, m_starts.size());
    EXPECT_EQ((std::vector<std::wstring> { L"App One", L"App Two" }), ZombieNames());
    EXPECT_EQ(1u, m_boxes.size());
}

TEST_F(ProgramActionsTest, ARefusedKeyStartsNothingAndWritesNothing)
{
    m_frame->OnCleanerTab();
    // The key carries a quote, a closing bracket and a line break that would add a second delete
    // line for another key to the file.
    const std::wstring evil = L"Evil\"]\r\n[-HKEY_CURRENT_USER\\Software";
    m_upper->checked.push_back({ L"Evil", kUninstallRoot + evil, false });
    m_doc->GetZombieList()->Add(new CZombieItem(L"Evil", L"", L"", evil, 0, 1));
    CheckRow(L"Good", false);
    Command(ID_CLEANER_REMOVE);
    // Only the good row went; the evil one wrote no file and stays.
    ASSERT_EQ(1u, m_starts.size());
    // Good is the second row, so it uses file index 1 while index 0 was never written.
    EXPECT_EQ(L"/r none \"" + RemovalFilePath(m_frame->GetRemovalFolder(), 1) + L"\"", m_starts[0].parameters);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(RemovalFilePath(m_frame->GetRemovalFolder(), 0).c_str()));
    EXPECT_EQ(std::vector<std::wstring> { L"Evil" }, ZombieNames());
    // One box for the refused row.
    EXPECT_EQ(1u, m_boxes.size());

    // Opening it starts nothing either; the box says why in words and has no caption of its own.
    m_starts.clear();
    m_boxes.clear();
    // Leaves only the refused row checked.
    m_upper->checked.resize(1);
    Command(ID_CLEANER_OPEN_REGEDIT);
    EXPECT_TRUE(m_starts.empty());
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_EQ(kit::ResourceChain::Format(IDS_CLEANER_KEY_REFUSED, (kUninstallRoot + evil).c_str()), m_boxes[0].text);
    // This box uses the application's title as its caption.
    EXPECT_EQ(kit::Hooks::AppTitle(), m_boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), m_boxes[0].type);
}

// A launcher that is not beside the program (the 32-bit one of a 64-bit build
// copied alone, say) is named in every action's box, with the system's reason
// and no source line; the shell shows no box of its own first.
TEST_F(ProgramActionsTest, AMissingLauncherIsNamedWithTheSystemsReason)
{
    m_frame->OnCleanerTab();
    RealShell();
    // No launcher was copied into the folder, so the real shell cannot find it.
    const std::wstring launcher = m_folder.Path() + L"\\qlbro32.exe";
    const std::wstring reason = kit::ResourceChain::Format(IDS_CLEANER_LAUNCH_FAILED, launcher.c_str(),
        SystemErrorText(ERROR_FILE_NOT_FOUND).c_str(), static_cast<unsigned>(ERROR_FILE_NOT_FOUND));
    // The user text holds no source file name.
    EXPECT_EQ(std::wstring::npos, reason.find(L"MainFrm"));

    std::wstring userText;
    // userText receives the text a box would show.
    const CQlbResult result = m_frame->RunLauncher(kUninstallRoot + L"App One", L"", false, LAUNCH_OPEN, &userText);
    EXPECT_FALSE(result.m_bOk);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, result.m_nCode);
    EXPECT_EQ(reason, userText);

    CheckRow(L"App One", false);
    Command(ID_CLEANER_OPEN_REGEDIT);
    Command(ID_CLEANER_REMOVE);
    ASSERT_EQ(2u, m_boxes.size());
    EXPECT_EQ(reason, m_boxes[0].text);
    // The remove box wraps the same reason with the count of failed rows, 1.
    EXPECT_EQ(kit::ResourceChain::Format(IDS_CLEANER_REMOVE_FAILED, 1, reason.c_str()), m_boxes[1].text);
    for (const auto& box : m_boxes)
        EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), box.type);
    // The row whose removal failed stays in the list.
    EXPECT_EQ(std::vector<std::wstring> { L"App One" }, ZombieNames());
}

// The cleaner's actions from the real program, for an orphaned uninstall
// entry of each registry view: open in the registry editor, back up, remove.
// The launcher of the entry's view does the work. Where this machine cannot
// run 32-bit code, the 32-bit view's launcher cannot start: the program then
// says in words which launcher could not be run and why, and keeps the entry.
#include "ListViewDriver.h"
#include "ProgramTest.h"
#include "Screenshot.h"
#include "TestFixtures.h"
#include "WindowDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cwctype>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/StrFormat.h"
#include "res/resource.h"

namespace {

const int kCleanerTab = 3;
const int kCleanerPage = 3;
const wchar_t kRegeditApplet[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";
// The launcher's own process ends at once; the registry editor it starts may take a while under Wine.
const DWORD kLauncherWorkMs = 30000;

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

bool Contains(const std::wstring& text, const std::wstring& part)
{
    return Lower(text).find(Lower(part)) != std::wstring::npos;
}

// An orphaned entry of the machine hive in one registry view: its uninstaller is gone.
class CScopedOrphan {
public:
    CScopedOrphan(const wchar_t* keyName, REGSAM view)
        : m_path(std::wstring(REG_KEY_UNINSTALL) + L"\\" + keyName)
        , m_view(view)
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(
                HKEY_LOCAL_MACHINE, m_path.c_str(), 0, nullptr, 0, KEY_WRITE | m_view, nullptr, &key, nullptr)
            != ERROR_SUCCESS)
            return;
        const std::wstring name = std::wstring(L"Orphan ") + keyName;
        const std::wstring command = L"C:\\QbE2eMissing\\gone.exe /uninstall";
        m_created = Set(key, L"DisplayName", name) && Set(key, L"UninstallString", command);
        RegCloseKey(key);
    }
    ~CScopedOrphan() { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), m_view, 0); }
    bool Created() const { return m_created; }
    bool Exists() const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, KEY_READ | m_view, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    // As the cleaner shows and hands it on.
    std::wstring FullPath() const { return L"HKEY_LOCAL_MACHINE\\" + m_path; }

private:
    static bool Set(HKEY key, const wchar_t* name, const std::wstring& text)
    {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)))
            == ERROR_SUCCESS;
    }
    std::wstring m_path;
    REGSAM m_view;
    bool m_created = false;
};

// Whether a launcher beside the program can run here: started without
// arguments it does nothing and ends with 0.
bool LauncherRunsHere(const std::wstring& path)
{
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(
            path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    DWORD exitCode = 1;
    const bool ended = WaitForSingleObject(process.hProcess, kLauncherWorkMs) == WAIT_OBJECT_0
        && GetExitCodeProcess(process.hProcess, &exitCode);
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended && exitCode == 0;
}

// A message box shows its icon in a static control of its own.
BOOL CALLBACK FindShownIcon(HWND child, LPARAM found)
{
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Static") == 0 && IsWindowVisible(child)
        && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

bool ShowsAnIcon(HWND box)
{
    bool found = false;
    EnumChildWindows(box, FindShownIcon, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The text of a UTF-16 file with its byte-order mark, as the registry editor exports.
std::wstring ReadUtf16File(const std::wstring& path)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes) || bytes.size() < 2)
        return std::wstring();
    std::wstring text(bytes.size() / 2, L'\0');
    memcpy(&text[0], bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

class CleanerTest : public e2e::CProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_orphan64.Created());
        ASSERT_TRUE(m_orphan32.Created());
        // No scheduled scan in the way.
        ASSERT_NO_FATAL_FAILURE(CProgramTest::SetUp());
        ASSERT_EQ(ERROR_SUCCESS, m_updateActive.SetDword(0));
        ASSERT_EQ(ERROR_SUCCESS, m_lastKey.Delete());
    }

    void TearDown() override
    {
        if (m_app.IsRunning()) {
            PostMessageW(m_frame, WM_QUIT_APP, 1, 0);
            DWORD code = 0;
            m_app.WaitExit(e2e::kWindowWaitMs, code);
        }
        CProgramTest::TearDown();
    }

    // Starts the program and runs the cleaner's search from its tab.
    void StartAndSearch()
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(SelectTab(kCleanerTab));
        HWND splitter = e2e::FindChild(m_frame, nullptr, ID_FIRST_PANE);
        HWND upper = splitter != nullptr ? e2e::FindChild(splitter, nullptr, ID_FIRST_PANE) : nullptr;
        HWND view = upper != nullptr ? e2e::FindChild(upper, nullptr, ID_FIRST_PANE + kCleanerPage) : nullptr;
        m_list = view != nullptr ? e2e::FindChild(view, WC_LISTVIEWW) : nullptr;
        ASSERT_NE(nullptr, m_list) << e2e::Tree(m_frame).c_str();

        ASSERT_TRUE(e2e::Cmd(m_frame, ID_CLEANER_SEARCH));
        HWND done = e2e::FindMessageBox(m_app.Id(), 60000);
        ASSERT_NE(nullptr, done);
        EXPECT_TRUE(Contains(e2e::Text(GetDlgItem(done, e2e::kMessageBoxTextId)), L"completed successfully"));
        ASSERT_TRUE(e2e::Click(done, IDOK));
        ASSERT_TRUE(e2e::WaitGone(done));
        ASSERT_TRUE(WaitFor([&] { return Row(m_orphan64) >= 0 && Row(m_orphan32) >= 0; }));
    }

    // The cleaner's row of the entry, by the key path it shows; -1 when none.
    int Row(const CScopedOrphan& orphan) const
    {
        const int rows = e2e::ListRowCount(m_list);
        const int columns = e2e::ListColumnCount(m_list);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                if (Lower(e2e::ListItemText(m_list, row, column)) == Lower(orphan.FullPath()))
                    return row;
        return -1;
    }

    // The row of the entry that shows that registry view; -1 when none.
    int Row(const CScopedOrphan& orphan, const wchar_t* view) const
    {
        const int rows = e2e::ListRowCount(m_list);
        const int columns = e2e::ListColumnCount(m_list);
        for (int row = 0; row < rows; ++row) {
            bool path = false;
            bool shownView = false;
            for (int column = 0; column < columns; ++column) {
                const std::wstring text = e2e::ListItemText(m_list, row, column);
                path = path || Lower(text) == Lower(orphan.FullPath());
                shownView = shownView || text == view;
            }
            if (path && shownView)
                return row;
        }
        return -1;
    }

    void Select(const CScopedOrphan& orphan)
    {
        const int row = Row(orphan);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(e2e::SelectListRow(m_list, row));
    }

    // The box of a launcher that could not be run: it names the launcher and
    // the system's reason in words, with an error icon, and no source line.
    void ExpectLauncherBox(const std::wstring& launcher, const std::wstring& artefact)
    {
        HWND box = e2e::FindMessageBox(m_app.Id());
        ASSERT_NE(nullptr, box);
        const std::wstring text = e2e::Text(GetDlgItem(box, e2e::kMessageBoxTextId));
        EXPECT_TRUE(Contains(text, L"could not be started because its launcher ")) << ToUtf8(text);
        EXPECT_TRUE(Contains(text, TestProgramFolder() + L"\\" + launcher)) << ToUtf8(text);
        EXPECT_TRUE(Contains(text, L"(error ")) << ToUtf8(text);
        EXPECT_FALSE(Contains(text, L"MainFrm")) << ToUtf8(text);
        EXPECT_TRUE(ShowsAnIcon(box));
        EXPECT_TRUE(e2e::Screenshot(box, e2e::ArtefactFolder() + L"\\" + artefact));
        ASSERT_TRUE(e2e::Click(box, IDOK));
        ASSERT_TRUE(e2e::WaitGone(box));
    }

    // Backs up the selected entry into path through the save dialog.
    void BackUpTo(const std::wstring& path)
    {
        ASSERT_TRUE(e2e::Cmd(m_frame, ID_CLEANER_BACKUP));
        HWND dialog = nullptr;
        HWND edit = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] {
                for (HWND top : e2e::TopWindows(m_app.Id(), L"#32770")) {
                    HWND field = e2e::FindChild(top, L"Edit");
                    if (IsWindowVisible(top) && field != nullptr && GetDlgItem(top, IDOK) != nullptr) {
                        dialog = top;
                        edit = field;
                        return true;
                    }
                }
                return false;
            },
            e2e::kWindowWaitMs))
            << "no save dialog";
        ASSERT_TRUE(e2e::SetWindowTextOf(edit, path));
        ASSERT_TRUE(e2e::Click(dialog, IDOK));
        ASSERT_TRUE(e2e::WaitGone(dialog));
    }

    CScopedOrphan m_orphan64 { L"QbE2eCleaner64", KEY_WOW64_64KEY };
    CScopedOrphan m_orphan32 { L"QbE2eCleaner32", KEY_WOW64_32KEY };
    e2e::CScopedRegistryValue m_updateActive { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_UPDATEACTIVE };
    e2e::CScopedRegistryValue m_lastKey { HKEY_CURRENT_USER, kRegeditApplet, L"LastKey" };
    CTempFolder m_folder;
    HWND m_list = nullptr;
};

} // namespace

TEST_F(CleanerTest, EachViewsEntryIsOpenedBackedUpAndRemovedByItsOwnLauncher)
{
    StartAndSearch();
    const struct {
        const char* view;
        const CScopedOrphan& orphan;
        const wchar_t* launcher;
        const wchar_t* artefact; // the start of its screenshots' names
    } rows[] = {
        { "64-bit view", m_orphan64, L"qlbro64.exe", L"cleaner-64-bit-view-" },
        { "32-bit view", m_orphan32, L"qlbro32.exe", L"cleaner-32-bit-view-" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.view);
        // Where 32-bit code cannot run (or a launcher is missing), the
        // program must say so; elsewhere the launcher does its work.
        const bool runs = LauncherRunsHere(TestProgramFolder() + L"\\" + row.launcher);
        const std::wstring artefact = row.artefact;
        std::printf("[          ] %s: %ls %s here\n", row.view, row.launcher, runs ? "runs" : "cannot run");

        Select(row.orphan);
        ASSERT_TRUE(e2e::Cmd(m_frame, ID_CLEANER_OPEN_REGEDIT));
        if (runs) {
            std::wstring lastKey;
            EXPECT_TRUE(WaitFor(
                [&] { return m_lastKey.ReadString(lastKey) && lastKey == row.orphan.FullPath(); }, kLauncherWorkMs))
                << ToUtf8(lastKey);
        } else {
            ExpectLauncherBox(row.launcher, artefact + L"open.png");
        }

        const std::wstring backup = m_folder.File(std::wstring(L"backup ") + row.launcher + L".reg");
        BackUpTo(backup);
        if (runs) {
            EXPECT_TRUE(WaitFor(
                [&] { return Contains(ReadUtf16File(backup), L"[" + row.orphan.FullPath() + L"]"); }, kLauncherWorkMs))
                << ToUtf8(ReadUtf16File(backup));
        } else {
            ExpectLauncherBox(row.launcher, artefact + L"backup.png");
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(backup.c_str()));
        }

        ASSERT_TRUE(e2e::Cmd(m_frame, ID_CLEANER_REMOVE));
        if (runs) {
            EXPECT_TRUE(WaitFor([&] { return !row.orphan.Exists(); }, kLauncherWorkMs));
            EXPECT_TRUE(WaitFor([&] { return Row(row.orphan) < 0; }));
        } else {
            HWND box = e2e::FindMessageBox(m_app.Id());
            ASSERT_NE(nullptr, box);
            const std::wstring text = e2e::Text(GetDlgItem(box, e2e::kMessageBoxTextId));
            EXPECT_TRUE(Contains(text, L"1 of the selected entries could not be removed")) << ToUtf8(text);
            EXPECT_TRUE(Contains(text, TestProgramFolder() + L"\\" + row.launcher)) << ToUtf8(text);
            EXPECT_FALSE(Contains(text, L"MainFrm")) << ToUtf8(text);
            EXPECT_TRUE(ShowsAnIcon(box));
            EXPECT_TRUE(e2e::Screenshot(box, e2e::ArtefactFolder() + L"\\" + artefact + L"remove.png"));
            ASSERT_TRUE(e2e::Click(box, IDOK));
            ASSERT_TRUE(e2e::WaitGone(box));
            EXPECT_TRUE(row.orphan.Exists());
            EXPECT_GE(Row(row.orphan), 0);
        }
    }
}

// The same key in both views of the machine hive is two keys: a row for each,
// which says its view, and removing one leaves the other, also at the next search.
TEST_F(CleanerTest, TheSameKeyInBothViewsIsARowPerViewRemovedAlone)
{
    CScopedOrphan both64 { L"QbE2eCleanerBoth", KEY_WOW64_64KEY };
    CScopedOrphan both32 { L"QbE2eCleanerBoth", KEY_WOW64_32KEY };
    ASSERT_TRUE(both64.Created());
    ASSERT_TRUE(both32.Created());
    StartAndSearch();
    ASSERT_TRUE(WaitFor([&] { return Row(both64, L"64-bit") >= 0 && Row(both32, L"32-bit") >= 0; }));
    EXPECT_TRUE(e2e::Screenshot(m_frame, e2e::ArtefactFolder() + L"\\cleaner-both-views.png"));
    if (!LauncherRunsHere(TestProgramFolder() + L"\\qlbro64.exe"))
        GTEST_SKIP() << "the 64-bit view's launcher cannot run here";

    ASSERT_TRUE(e2e::SelectListRow(m_list, Row(both64, L"64-bit")));
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_CLEANER_REMOVE));
    EXPECT_TRUE(WaitFor([&] { return !both64.Exists(); }, kLauncherWorkMs));
    EXPECT_TRUE(WaitFor([&] { return Row(both64, L"64-bit") < 0; }));
    EXPECT_TRUE(both32.Exists());
    EXPECT_GE(Row(both32, L"32-bit"), 0);

    // The next search lists the 32-bit view's key only.
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_CLEANER_SEARCH));
    HWND done = e2e::FindMessageBox(m_app.Id(), 60000);
    ASSERT_NE(nullptr, done);
    ASSERT_TRUE(e2e::Click(done, IDOK));
    ASSERT_TRUE(e2e::WaitGone(done));
    EXPECT_TRUE(WaitFor([&] { return Row(both32, L"32-bit") >= 0; }));
    EXPECT_LT(Row(both64, L"64-bit"), 0);
}

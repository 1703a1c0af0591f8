// The customise sheet of the real program: 35001 opens it with its three
// pages; a key given to Uninstall and Export put on the quick access toolbar
// through it are there after a restart, and the key runs its command. The
// pages are left as screenshots.
#include "ListViewDriver.h"
#include "ProgramTest.h"
#include "Screenshot.h"
#include "TestFixtures.h"
#include "WindowDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "res/resource.h"

#include <algorithm>

namespace {

const wchar_t kQuickAccessClass[] = L"QbQuickAccess";
const wchar_t kProbeName[] = L"E2E Customize Probe";
const int kListId = 100;

// An uninstall entry of the prefix's user whose uninstall command leaves a file behind.
class CScopedProbeEntry {
public:
    explicit CScopedProbeEntry(const std::wstring& marker)
        : m_marker(marker)
    {
        DeleteFileW(m_marker.c_str());
        CRegKey key;
        if (key.Create(HKEY_CURRENT_USER, Path()) != ERROR_SUCCESS)
            return;
        key.SetString(L"DisplayName", kProbeName);
        key.SetString(L"DisplayVersion", L"1.0");
        key.SetString(L"Publisher", L"E2E Maker");
        key.SetString(
            L"UninstallString", L"\"C:\\windows\\system32\\cmd.exe\" /c echo uninstalled> \"" + m_marker + L"\"");
        m_made = true;
    }
    ~CScopedProbeEntry()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, Path().c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, Path().c_str());
        DeleteFileW(m_marker.c_str());
    }
    CScopedProbeEntry(const CScopedProbeEntry&) = delete;
    CScopedProbeEntry& operator=(const CScopedProbeEntry&) = delete;
    bool Made() const { return m_made; }

private:
    static std::wstring Path() { return std::wstring(REG_KEY_UNINSTALL) + L"\\QlbE2eCustomizeProbe"; }
    std::wstring m_marker;
    bool m_made = false;
};

std::wstring TempFile(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

// The data of a list box's rows (command ids on the customise pages).
std::vector<UINT> RowData(HWND list)
{
    std::vector<UINT> data;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row)
        data.push_back(static_cast<UINT>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)));
    return data;
}

// Chooses a row of a page's list box or combo box and tells the page, as a user's choice would.
bool ChooseRow(HWND page, int id, int row, bool combo = false)
{
    HWND box = GetDlgItem(page, id);
    SendMessageW(box, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    return PostMessageW(
        page, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

bool ChooseCommand(HWND page, int id, UINT command)
{
    const std::vector<UINT> rows = RowData(GetDlgItem(page, id));
    const auto found = std::find(rows.begin(), rows.end(), command);
    return found != rows.end() && ChooseRow(page, id, static_cast<int>(found - rows.begin()));
}

// A screenshot of a window of the program once it has painted what it shows
// now (the repaint it asks for is done before the call returns).
bool ScreenshotNow(HWND window, const std::wstring& path)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
    return e2e::Screenshot(window, path);
}

class CustomizeTest : public e2e::CProgramTest {
protected:
    void SetUp() override
    {
        // No notice or silent start in the way; no toolbar or keys of an earlier run.
        ASSERT_NO_FATAL_FAILURE(CProgramTest::SetUp());
        ASSERT_EQ(ERROR_SUCCESS, m_trayHide.SetDword(1));
        ASSERT_EQ(ERROR_SUCCESS, m_toolbar.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_keys.Delete());
    }

    // The toolbar's button of a command; null when it has none.
    HWND ToolbarButton(UINT command) const
    {
        HWND strip = e2e::FindChild(m_frame, kQuickAccessClass);
        return strip != nullptr && IsWindowVisible(strip) ? e2e::FindChild(strip, nullptr, static_cast<int>(command))
                                                          : nullptr;
    }

    HWND ShowPage(HWND sheet, int index, int pageId)
    {
        PostMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
        HWND page = e2e::FindDialog(m_app.Id(), pageId);
        // A page is made hidden and shown once the sheet has switched to it.
        if (page != nullptr)
            WaitFor([&] { return IsWindowVisible(page) != FALSE; });
        return page;
    }

    e2e::CScopedRegistryValue m_trayHide { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_TRAYHIDE };
    e2e::CScopedRegistryValue m_toolbar { HKEY_CURRENT_USER, e2e::kProfileSection, L"QuickAccessToolbar" };
    e2e::CScopedRegistryValue m_keys { HKEY_CURRENT_USER, e2e::kProfileSection, L"UserKeys" };
};

} // namespace

TEST_F(CustomizeTest, AKeyAndAToolbarCommandChosenInTheSheetWorkAfterARestart)
{
    const std::wstring marker = TempFile(L"qlb-e2e-uninstalled.txt");
    CScopedProbeEntry probe(marker);
    ASSERT_TRUE(probe.Made());
    const std::wstring artefacts = e2e::ArtefactFolder();
    Start();
    EXPECT_EQ(nullptr, ToolbarButton(ID_EXPORT)); // empty at first

    // 35001: the sheet with its three pages, at the first.
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_CUSTOMIZE));
    HWND page = e2e::FindDialog(m_app.Id(), IDD_CUSTOMIZE_COMMANDS);
    ASSERT_NE(nullptr, page);
    HWND sheet = GetParent(page);
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    EXPECT_EQ(3, SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));

    // Commands: Export (Tasks) onto the toolbar.
    ASSERT_TRUE(ChooseRow(page, IDC_CU_CATEGORIES, 1));
    ASSERT_TRUE(WaitFor([&] { return RowData(GetDlgItem(page, IDC_CU_COMMANDS)).size() == 14; }));
    ASSERT_TRUE(ChooseCommand(page, IDC_CU_COMMANDS, ID_EXPORT));
    ASSERT_TRUE(WaitFor([&] { return e2e::Text(GetDlgItem(page, IDC_CU_DESCRIPTION)).find(L"Exports") == 0; }));
    EXPECT_TRUE(ScreenshotNow(sheet, artefacts + L"\\customize-commands.png"));
    ASSERT_TRUE(e2e::Click(page, IDC_CU_ADD));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(GetDlgItem(page, IDC_CU_ADD)); }));

    // Keyboard: F8 for Uninstall (Tasks).
    page = ShowPage(sheet, 1, IDD_CUSTOMIZE_KEYBOARD);
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(ChooseRow(page, IDC_KB_CATEGORY, 1, true));
    ASSERT_TRUE(WaitFor([&] { return RowData(GetDlgItem(page, IDC_KB_COMMANDS)).size() == 14; }));
    ASSERT_TRUE(ChooseCommand(page, IDC_KB_COMMANDS, ID_PROGRAM_UNINSTALL));
    HWND newKey = GetDlgItem(page, IDC_KB_NEW_KEY);
    SendMessageW(newKey, HKM_SETHOTKEY, MAKEWORD(VK_F8, 0), 0);
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_KB_NEW_KEY, EN_CHANGE), reinterpret_cast<LPARAM>(newKey));
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(page, IDC_KB_ASSIGN)) != FALSE; }));
    ASSERT_TRUE(e2e::Click(page, IDC_KB_ASSIGN));
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(GetDlgItem(page, IDC_KB_KEYS), LB_GETCOUNT, 0, 0) == 1; }));
    EXPECT_TRUE(ScreenshotNow(sheet, artefacts + L"\\customize-keyboard.png"));

    // Quick Access Toolbar: Export is there.
    page = ShowPage(sheet, 2, IDD_CUSTOMIZE_QUICK_ACCESS);
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(WaitFor([&] { return RowData(GetDlgItem(page, IDC_QA_LIST)) == std::vector<UINT> { ID_EXPORT }; }));
    EXPECT_TRUE(ScreenshotNow(sheet, artefacts + L"\\customize-quick-access.png"));
    ASSERT_TRUE(e2e::PressSheetButton(sheet, PSBTN_OK));
    ASSERT_TRUE(e2e::WaitGone(sheet));
    EXPECT_TRUE(WaitFor([&] { return ToolbarButton(ID_EXPORT) != nullptr; }));
    QuitAtOnce();

    // The next start: Export on the toolbar, and F8 uninstalls the selected program.
    Start();
    ASSERT_TRUE(WaitFor([&] { return ToolbarButton(ID_EXPORT) != nullptr; })) << e2e::Tree(m_frame).c_str();
    EXPECT_EQ(L"Export", e2e::Text(ToolbarButton(ID_EXPORT)));
    EXPECT_TRUE(ScreenshotNow(m_frame, artefacts + L"\\customize-toolbar-after-restart.png"));
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_VIEW_PROGRAMS));
    HWND list = nullptr;
    int probeRow = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            list = e2e::FindChild(m_frame, WC_LISTVIEWW, kListId);
            if (list == nullptr || !IsWindowVisible(list))
                return false;
            for (int column = 0; column < e2e::ListColumnCount(list) && probeRow < 0; ++column) {
                const std::vector<std::wstring> texts = e2e::ListColumnTexts(list, column);
                const auto found = std::find(texts.begin(), texts.end(), kProbeName);
                if (found != texts.end())
                    probeRow = static_cast<int>(found - texts.begin());
            }
            return probeRow >= 0;
        },
        e2e::kWindowWaitMs))
        << e2e::Tree(m_frame).c_str();
    ASSERT_TRUE(e2e::SelectListRow(list, probeRow));
    // The ribbon's Uninstall button tells when the command can run.
    ASSERT_TRUE(WaitFor([&] {
        HWND uninstall = e2e::FindChild(m_frame, nullptr, ID_PROGRAM_UNINSTALL);
        return uninstall != nullptr && IsWindowEnabled(uninstall);
    }));
    ASSERT_TRUE(PostMessageW(list, WM_KEYDOWN, VK_F8, 0));
    ASSERT_TRUE(PostMessageW(list, WM_KEYUP, VK_F8, 0xC0000000));
    std::string written;
    EXPECT_TRUE(WaitFor(
        [&] { return ReadFileBytes(marker, written) && written.find("uninstalled") == 0; }, e2e::kWindowWaitMs));
    QuitAtOnce();

    std::wstring saved;
    EXPECT_TRUE(m_toolbar.ReadString(saved));
    EXPECT_EQ(L"32786", saved);
    EXPECT_TRUE(m_keys.ReadString(saved));
    EXPECT_EQ(L"32808,0,119", saved);
}

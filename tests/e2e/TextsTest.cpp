// The real program's texts as a user sees them: the ribbon's tooltips whole
// (title, every line of the description, nothing empty above the title), the
// Columns commands on the program list's columns, the history's columns
// inside its list, the keyboard page's note whole, the backstage's commands
// once each, and the program list's header drawn after page switches and a
// maximise. Screenshots of each stay in e2e-artefacts for people to look at.
#include "ProgramTest.h"
#include "ScopedUninstallEntries.h"
#include "Screenshot.h"
#include "TestFixtures.h"
#include "UserInput.h"
#include "WindowDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "res/resource.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const wchar_t kBackstageClass[] = L"QbBackstage";
const int kListId = 100;
const int kTabStart = 0;
const int kTabPrograms = 1;
const int kTabImport = 2;
const int kTabHelp = 4;

// The rows of a picture that hold text: runs of rows with a pixel far from
// the background (the top-left pixel), as [first, last] pairs from the top.
std::vector<std::pair<int, int>> TextBands(const std::vector<DWORD>& pixels, int width, int height, int inset)
{
    std::vector<std::pair<int, int>> bands;
    if (pixels.empty() || width <= 2 * inset)
        return bands;
    const DWORD background = pixels[static_cast<size_t>(inset) * width + inset];
    const auto isText = [&](DWORD pixel) {
        int difference = 0;
        for (int shift : { 0, 8, 16 })
            difference
                += abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF));
        return difference > 150;
    };
    for (int y = inset; y < height - inset; ++y) {
        bool text = false;
        for (int x = inset; x < width - inset && !text; ++x)
            text = isText(pixels[static_cast<size_t>(y) * width + x]);
        if (!text)
            continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.push_back({ y, y });
    }
    return bands;
}

// History entries of the test, removed again.
class CScopedHistory {
public:
    CScopedHistory()
    {
        for (int i = 0; i < 30; ++i) {
            const std::wstring program = L"E2E history program " + std::to_wstring(i);
            CRegKey key;
            if (key.Create(
                    HKEY_CURRENT_USER, std::wstring(REG_KEY_HISTORY) + L"\\" + program + L"\\1.0." + std::to_wstring(i))
                != ERROR_SUCCESS)
                continue;
            key.SetString(L"InstallDate", i % 3 == 0 ? L"" : L"20091231");
            m_programs.push_back(program);
        }
    }
    ~CScopedHistory()
    {
        for (const std::wstring& program : m_programs) {
            const std::wstring path = std::wstring(REG_KEY_HISTORY) + L"\\" + program;
            RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
            RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
        }
    }
    CScopedHistory(const CScopedHistory&) = delete;
    CScopedHistory& operator=(const CScopedHistory&) = delete;
    size_t Count() const { return m_programs.size(); }

private:
    std::vector<std::wstring> m_programs;
};

// Names of programs, enough for a list longer than its page.
std::vector<std::wstring> ManyPrograms()
{
    std::vector<std::wstring> names;
    for (int i = 0; i < 60; ++i)
        names.push_back(L"E2E Texts program " + std::to_wstring(i));
    return names;
}

class TextsTest : public e2e::CProgramTest {
protected:
    void SetUp() override
    {
        // The first start's window, no notice when it goes to the tray.
        ASSERT_NO_FATAL_FAILURE(CProgramTest::SetUp());
        ASSERT_EQ(ERROR_SUCCESS, m_trayHide.SetDword(1));
        ASSERT_EQ(ERROR_SUCCESS, m_mainFrame.Delete());
    }

    // The visible window of that class and id inside root; null when none.
    static HWND Visible(HWND root, const wchar_t* className, int id)
    {
        HWND found = nullptr;
        WaitFor([&] {
            found = e2e::FindChild(root, className, id);
            return found != nullptr && IsWindowVisible(found);
        });
        return found != nullptr && IsWindowVisible(found) ? found : nullptr;
    }

    // The program's shown tooltip window, after the mouse rested on a control.
    HWND HoverForTooltip(HWND control)
    {
        EXPECT_TRUE(e2e::MovePointerTo(POINT { 0, 0 }));
        PostMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
        WaitFor([&] { return ShownTooltip() == nullptr; }, 3000);
        const RECT rect = e2e::ScreenRect(control);
        const POINT centre { (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 };
        EXPECT_TRUE(e2e::MovePointerTo(centre));
        PostMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(centre.x - rect.left, centre.y - rect.top));
        HWND tip = nullptr;
        WaitFor([&] {
            tip = ShownTooltip();
            return tip != nullptr;
        });
        return tip;
    }

    HWND ShownTooltip() const
    {
        for (HWND window : e2e::TopWindows(m_app.Id(), TOOLTIPS_CLASSW)) {
            if (IsWindowVisible(window))
                return window;
        }
        return nullptr;
    }

    e2e::CScopedRegistryValue m_trayHide { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_TRAYHIDE };
    e2e::CScopedRegistryValue m_mainFrame { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_MAINFRAME };
};

} // namespace

// Each tip: the title on its first rows (no empty band above it), then each
// line of the description, the last one whole above the tip's bottom edge.
TEST_F(TextsTest, RibbonTooltipsShowTheirTitleAndEveryLine)
{
    Start();
    const struct {
        const wchar_t* name;
        int tab;
        UINT id;
        size_t textLines; // the title and the description's lines at the tip's width
    } cases[] = {
        { L"search-for-updates", kTabStart, ID_SEARCH_UPDATES, 3 },
        { L"columns", kTabPrograms, ID_COLUMNS, 2 },
        { L"about", kTabHelp, ID_APP_ABOUT, 1 },
    };
    SetWindowPos(m_frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    for (const auto& c : cases) {
        const std::wstring name = c.name;
        SCOPED_TRACE(testing::Message() << std::string(name.begin(), name.end()));
        SelectTab(c.tab);
        HWND control = Visible(m_ribbon, nullptr, static_cast<int>(c.id));
        ASSERT_NE(nullptr, control) << e2e::Tree(m_ribbon).c_str();
        HWND tip = HoverForTooltip(control);
        ASSERT_NE(nullptr, tip);
        RECT rect = e2e::ScreenRect(tip);
        const std::vector<DWORD> pixels = StillPixels(rect);
        EXPECT_TRUE(e2e::Screenshot(tip, e2e::ArtefactFolder() + L"\\texts-tooltip-" + name + L".png"));
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        const std::vector<std::pair<int, int>> bands = TextBands(pixels, width, height, 2);
        ASSERT_FALSE(bands.empty());
        EXPECT_EQ(c.textLines, bands.size());
        EXPECT_LE(bands.front().first, 8) << "rows without text above the title";
        EXPECT_LE(bands.back().second, height - 3) << "the last line reaches the edge";
        SetCursorPos(0, 0);
        PostMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    }
    QuitAtOnce();
}

// The Columns command of the last column (Average rating) hides and shows
// the column as the others do; the drop-down stays as a screenshot.
TEST_F(TextsTest, TheColumnsCommandsReachTheLastColumn)
{
    Start();
    SelectTab(kTabPrograms);
    HWND list = Visible(m_frame, WC_LISTVIEWW, kListId);
    ASSERT_NE(nullptr, list) << e2e::Tree(m_frame).c_str();
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(nullptr, header);
    const LRESULT shown = SendMessageW(header, HDM_GETITEMCOUNT, 0, 0);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(e2e::Cmd(m_frame, ID_COLUMN_LAST));
        EXPECT_TRUE(WaitFor([&] {
            return SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) == shown + (round == 0 ? -1 : 0);
        })) << round;
    }
    HWND columns = Visible(m_ribbon, nullptr, ID_COLUMNS);
    ASSERT_NE(nullptr, columns);
    ASSERT_TRUE(PostMessageW(columns, BM_CLICK, 0, 0));
    HWND menu = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        for (HWND window : e2e::TopWindows(m_app.Id(), L"#32768"))
            if (IsWindowVisible(window))
                menu = window;
        return menu != nullptr;
    }));
    if (menu != nullptr) {
        StillPixels(e2e::ScreenRect(menu));
        EXPECT_TRUE(e2e::Screenshot(nullptr, e2e::ArtefactFolder() + L"\\texts-columns-menu.png"));
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }));
    }
    QuitAtOnce();
}

// At the dialog's own size the columns lie inside the list beside its
// vertical scroll bar: no horizontal one.
TEST_F(TextsTest, TheHistorysColumnsFitItsList)
{
    CScopedHistory history;
    ASSERT_EQ(30u, history.Count());
    Start();
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_HISTORY));
    HWND dialog = e2e::FindDialog(m_app.Id(), IDD_HISTORY);
    ASSERT_NE(nullptr, dialog);
    HWND list = GetDlgItem(dialog, IDC_HISTORY_LIST);
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) >= 30; }));
    RECT client {};
    GetClientRect(list, &client);
    LRESULT total = 0;
    for (int column = 0; column < 3; ++column)
        total += SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0);
    EXPECT_LE(total, client.right);
    EXPECT_EQ(0, GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL);
    StillPixels(e2e::ScreenRect(dialog));
    EXPECT_TRUE(e2e::Screenshot(dialog, e2e::ArtefactFolder() + L"\\texts-history.png"));
    ASSERT_TRUE(e2e::Click(dialog, IDOK));
    EXPECT_TRUE(e2e::WaitGone(dialog));
    QuitAtOnce();
}

// Ctrl+Alt+Q on the keyboard page: the AltGr note, left as a screenshot.
TEST_F(TextsTest, TheKeyboardPageShowsTheAltGrNote)
{
    Start();
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_CUSTOMIZE));
    HWND page = e2e::FindDialog(m_app.Id(), IDD_CUSTOMIZE_COMMANDS);
    ASSERT_NE(nullptr, page);
    HWND sheet = GetParent(page);
    PostMessageW(sheet, PSM_SETCURSEL, 1, 0);
    page = e2e::FindDialog(m_app.Id(), IDD_CUSTOMIZE_KEYBOARD);
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(page) != FALSE; }));
    HWND newKey = GetDlgItem(page, IDC_KB_NEW_KEY);
    SendMessageW(newKey, HKM_SETHOTKEY, MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT), 0);
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_KB_NEW_KEY, EN_CHANGE), reinterpret_cast<LPARAM>(newKey));
    HWND note = GetDlgItem(page, IDC_KB_ASSIGNED);
    ASSERT_TRUE(WaitFor([&] { return e2e::Text(note).find(L"AltGr") != std::wstring::npos; }));
    StillPixels(e2e::ScreenRect(sheet));
    EXPECT_TRUE(e2e::Screenshot(sheet, e2e::ArtefactFolder() + L"\\texts-customize-keyboard-altgr.png"));
    ASSERT_TRUE(e2e::PressSheetButton(sheet, PSBTN_CANCEL));
    EXPECT_TRUE(e2e::WaitGone(sheet));
    QuitAtOnce();
}

// The backstage lists each of its commands once.
TEST_F(TextsTest, TheBackstageListsEachCommandOnce)
{
    Start();
    HWND system = Visible(m_ribbon, nullptr, ID_RIBBON_SYSTEM_BUTTON);
    ASSERT_NE(nullptr, system);
    ASSERT_TRUE(PostMessageW(system, BM_CLICK, 0, 0));
    HWND backstage = Visible(m_frame, kBackstageClass, -1);
    ASSERT_NE(nullptr, backstage);
    for (UINT id : { ID_SETTINGS, ID_APP_EXIT, ID_EXIT }) {
        int buttons = 0;
        for (HWND child = GetWindow(backstage, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            buttons += GetDlgCtrlID(child) == static_cast<int>(id) && IsWindowVisible(child) ? 1 : 0;
        EXPECT_EQ(1, buttons) << id;
    }
    StillPixels(e2e::ScreenRect(m_frame));
    EXPECT_TRUE(e2e::Screenshot(m_frame, e2e::ArtefactFolder() + L"\\texts-backstage.png"));
    PostMessageW(backstage, WM_KEYDOWN, VK_ESCAPE, 0);
    QuitAtOnce();
}

// Programs, Import, Programs again and a maximise, also with a rescan that
// refills the list while the Import page hides it: the program list's header
// shows what a full repaint shows (it stayed an empty band once).
TEST_F(TextsTest, TheProgramListsHeaderIsDrawnAfterPageSwitchesAndAMaximise)
{
    e2e::CScopedUninstallEntries programs(L"QlbE2eTexts", ManyPrograms());
    ASSERT_EQ(60u, programs.Count());
    Start();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        SelectTab(kTabPrograms);
        SelectTab(kTabImport);
        if (round >= 2) {
            ASSERT_TRUE(e2e::Cmd(m_frame, ID_REFRESH));
            if (round == 3)
                Sleep(3000);
        }
        SelectTab(kTabPrograms);
        ASSERT_TRUE(PostMessageW(m_frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0));
        ASSERT_TRUE(WaitFor([&] { return IsZoomed(m_frame) != FALSE; }));
        HWND list = Visible(m_frame, WC_LISTVIEWW, kListId);
        ASSERT_NE(nullptr, list);
        HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        ASSERT_NE(nullptr, header);
        const RECT rect = e2e::ScreenRect(header);
        const std::vector<DWORD> shown = StillPixels(rect);
        EXPECT_TRUE(e2e::Screenshot(
            m_frame, e2e::ArtefactFolder() + L"\\texts-header-after-maximise-" + std::to_wstring(round) + L".png"));
        ASSERT_TRUE(RedrawWindow(m_frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME));
        const std::vector<DWORD> repainted = StillPixels(rect);
        ASSERT_EQ(shown.size(), repainted.size());
        size_t changed = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            changed += shown[i] != repainted[i] ? 1 : 0;
        EXPECT_EQ(0u, changed) << "pixels of the header changed by a full repaint";
        ASSERT_TRUE(PostMessageW(m_frame, WM_SYSCOMMAND, SC_RESTORE, 0));
        ASSERT_TRUE(WaitFor([&] { return IsZoomed(m_frame) == FALSE; }));
    }
    QuitAtOnce();
}

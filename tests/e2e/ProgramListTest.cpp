// The list of installed programs, read from outside: it shows exactly the
// programs the scan found, sorts by a column after a click on its header, and
// shows only the programs matching the search text. Run against the real
// program and against the list in a frame of its own (E2eListFrame).
#include "AppProcess.h"
#include "ListViewDriver.h"
#include "ScopedRegistryValue.h"
#include "ProgramTest.h"
#include "ScopedUninstallEntries.h"
#include "Screenshot.h"
#include "TestFixtures.h"
#include "WindowDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "res/resource.h"

#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

struct SHost {
    const wchar_t* program;
    const wchar_t* frameClass;
    const char* name;
};
const SHost kHosts[] = {
    { L"Quellbrook.exe", L"QuellbrookFrame", "Quellbrook" },
    { L"E2eListFrame.exe", L"QlbListTestFrame", "ListFrame" },
};
const int kListId = 100;
const std::vector<std::wstring> kNames
    = { L"E2E List Delta", L"E2E List Alpha", L"E2E List Echo", L"E2E List Charlie", L"E2E List Bravo" };
const size_t kNameCount = kNames.size();

// The place of the column whose cells hold these texts; -1 when none does.
int ColumnHolding(HWND list, const std::wstring& text)
{
    for (int column = 0; column < e2e::ListColumnCount(list); ++column) {
        std::vector<std::wstring> texts = e2e::ListColumnTexts(list, column);
        if (std::find(texts.begin(), texts.end(), text) != texts.end())
            return column;
    }
    return -1;
}

// The fixture's names in the order the list shows them.
std::vector<std::wstring> FixtureOrder(HWND list, int column)
{
    std::vector<std::wstring> order;
    for (const std::wstring& text : e2e::ListColumnTexts(list, column)) {
        if (text.rfind(L"E2E List ", 0) == 0)
            order.push_back(text);
    }
    return order;
}

class ProgramListTest : public testing::TestWithParam<SHost> { };

} // namespace

TEST_P(ProgramListTest, ShowsTheScannedProgramsSortsByAHeaderAndFiltersBySearchText)
{
    e2e::CScopedUninstallEntries entries(L"QlbE2eList", kNames);
    ASSERT_EQ(kNameCount, entries.Count());
    e2e::CScopedRegistryValue noWelcome { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_NOWELCOME };
    e2e::CScopedRegistryValue language { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_LANGUAGEDLL };
    ASSERT_EQ(ERROR_SUCCESS, noWelcome.SetDword(1));
    language.Delete(); // the built-in English texts
    e2e::CAppProcess app;
    ASSERT_TRUE(app.Launch(TestProgramFolder() + L"\\" + GetParam().program)) << app.Error();
    HWND frame = e2e::WaitTop(app.Id(), GetParam().frameClass);
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(frame) != FALSE; }));
    // The program starts on its start page: the list is on the Programs page.
    // (The list's own frame shows nothing else and has no such command.)
    if (std::wstring(GetParam().program) == L"Quellbrook.exe") {
        ASSERT_TRUE(e2e::Cmd(frame, ID_VIEW_PROGRAMS));
    }
    HWND list = nullptr;
    EXPECT_TRUE(WaitFor(
        [&] {
            list = e2e::FindChild(frame, WC_LISTVIEWW, kListId);
            return list && IsWindowVisible(list) && e2e::ListRowCount(list) > 0;
        },
        e2e::kWindowWaitMs));
    ASSERT_NE(nullptr, list) << e2e::Tree(frame).c_str();

    // Exactly the scanned programs: as many rows as the status bar counts, the fixture's among them.
    HWND status = e2e::FindChild(frame, STATUSCLASSNAMEW, ID_VIEW_STATUS_BAR);
    ASSERT_NE(nullptr, status);
    int installed = -1;
    WaitFor([&] {
        const std::wstring text = e2e::Text(status);
        const size_t colon = text.rfind(L':');
        installed = colon == std::wstring::npos ? -1 : _wtoi(text.c_str() + colon + 1);
        return installed == e2e::ListRowCount(list);
    });
    EXPECT_EQ(installed, e2e::ListRowCount(list)) << e2e::Text(status).c_str();
    EXPECT_GE(installed, static_cast<int>(kNameCount));
    const int nameColumn = ColumnHolding(list, L"E2E List Alpha");
    ASSERT_GE(nameColumn, 0);
    EXPECT_EQ(kNameCount, FixtureOrder(list, nameColumn).size());
    const int versionColumn = ColumnHolding(list, L"1.4");
    EXPECT_GE(versionColumn, 0);

    // A click on the name header sorts by name; a second one turns it round.
    const std::vector<std::wstring> ascending
        = { L"E2E List Alpha", L"E2E List Bravo", L"E2E List Charlie", L"E2E List Delta", L"E2E List Echo" };
    const std::vector<std::wstring> descending(ascending.rbegin(), ascending.rend());
    ASSERT_TRUE(e2e::ClickListHeader(list, nameColumn));
    EXPECT_TRUE(WaitFor([&] { return FixtureOrder(list, nameColumn) == ascending; }));
    ASSERT_TRUE(e2e::ClickListHeader(list, nameColumn));
    EXPECT_TRUE(WaitFor([&] { return FixtureOrder(list, nameColumn) == descending; }));

    // The search box filters the rows.
    HWND search = e2e::FindChild(frame, L"Edit", IDC_SEARCH_BOX);
    ASSERT_NE(nullptr, search) << e2e::Tree(frame).c_str();
    ASSERT_TRUE(e2e::SetWindowTextOf(search, L"e2e list"));
    EXPECT_TRUE(WaitFor([&] { return e2e::ListRowCount(list) == static_cast<int>(kNameCount); }));
    EXPECT_EQ(descending, FixtureOrder(list, nameColumn));
    const std::string name = GetParam().name;
    EXPECT_TRUE(e2e::Screenshot(
        frame, e2e::ArtefactFolder() + L"\\program-list-" + std::wstring(name.begin(), name.end()) + L".png"));
    ASSERT_TRUE(e2e::SetWindowTextOf(search, L""));
    EXPECT_TRUE(WaitFor([&] { return e2e::ListRowCount(list) == installed; }));
}

INSTANTIATE_TEST_SUITE_P(Hosts, ProgramListTest, testing::ValuesIn(kHosts),
    [](const testing::TestParamInfo<SHost>& info) { return std::string(info.param.name); });

namespace {

const wchar_t kKettle[] = L"E2E Hidden Kettle";

class ProgramListSelectionTest : public e2e::CProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CProgramTest::SetUp());
        // The first start's layout: no saved columns.
        const std::wstring columns = std::wstring(REG_KEY_SETTINGS) + L"\\" + SET_COLUMNS_KEY;
        RegDeleteTreeW(HKEY_CURRENT_USER, columns.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, columns.c_str());
        ASSERT_EQ(ERROR_SUCCESS, m_filter.Delete());
    }

    bool UninstallEnabled() const
    {
        HWND button = e2e::VisibleChild(m_frame, ID_PROGRAM_UNINSTALL);
        return button != nullptr && IsWindowEnabled(button);
    }

    // The name of the selected row; empty when no row is selected.
    std::wstring SelectedName(HWND list, int nameColumn) const
    {
        const int row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        return row < 0 ? std::wstring() : e2e::ListItemText(list, row, nameColumn);
    }

    e2e::CScopedRegistryValue m_filter { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_FILTER };
};

} // namespace

// A row that the search text or the display filter hides is no selection:
// the program's commands are disabled, and they and the row's selection come
// back when the row shows again.
TEST_F(ProgramListSelectionTest, TheCommandsOfARowTheFilterHidesAreDisabledUntilItShowsAgain)
{
    e2e::CScopedUninstallEntries entries(L"QlbE2eHidden", { kKettle, L"E2E Hidden Teapot", L"E2E Hidden Mug" });
    ASSERT_EQ(3u, entries.Count());
    Start();
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_VIEW_PROGRAMS));
    HWND list = nullptr;
    int nameColumn = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            list = e2e::FindChild(m_frame, WC_LISTVIEWW, kListId);
            nameColumn = list != nullptr && IsWindowVisible(list) ? ColumnHolding(list, kKettle) : -1;
            return nameColumn >= 0;
        },
        e2e::kWindowWaitMs))
        << e2e::Tree(m_frame).c_str();
    const std::vector<std::wstring> names = e2e::ListColumnTexts(list, nameColumn);
    const int kettle = static_cast<int>(std::find(names.begin(), names.end(), kKettle) - names.begin());
    ASSERT_TRUE(e2e::SelectListRow(list, kettle));
    ASSERT_TRUE(WaitFor([&] { return UninstallEnabled(); }));
    // For people to look at: the columns of a first start, the selected row.
    StillPixels(e2e::ScreenRect(m_frame));
    EXPECT_TRUE(e2e::Screenshot(m_frame, e2e::ArtefactFolder() + L"\\program-list-selected.png"));

    HWND search = e2e::FindChild(m_frame, L"Edit", IDC_SEARCH_BOX);
    ASSERT_NE(nullptr, search);
    const struct {
        const char* name;
        std::function<bool()> hide;
        std::function<bool()> show;
    } rows[] = {
        { "search text", [&] { return e2e::SetWindowTextOf(search, L"Teapot"); },
            [&] { return e2e::SetWindowTextOf(search, L""); } },
        { "display filter", [&] { return e2e::Cmd(m_frame, ID_FILTER_UNKNOWN); },
            [&] { return e2e::Cmd(m_frame, ID_FILTER_UNKNOWN); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.hide());
        EXPECT_TRUE(WaitFor([&] { return ColumnHolding(list, kKettle) < 0 && !UninstallEnabled(); }));
        EXPECT_EQ(L"", SelectedName(list, nameColumn));
        ASSERT_TRUE(row.show());
        EXPECT_TRUE(WaitFor([&] { return SelectedName(list, nameColumn) == kKettle && UninstallEnabled(); }))
            << SelectedName(list, nameColumn).c_str();
    }
    QuitAtOnce();
}

namespace {

// Where installers write uninstall entries: the 64-bit view, the 32-bit view
// (32-bit programs) and the user's hive (per-user installs).
struct SEntryLocation {
    HKEY root;
    REGSAM view;
    const wchar_t* name;
};
const SEntryLocation kEntryLocations[] = {
    { HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"E2E Watch Wide" },
    { HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"E2E Watch Narrow" },
    { HKEY_CURRENT_USER, KEY_WOW64_32KEY, L"E2E Watch User" },
};

// The entries a test writes while the program runs, removed again.
class CWrittenEntries {
public:
    ~CWrittenEntries()
    {
        for (const SEntryLocation& location : m_written)
            RegDeleteKeyExW(location.root, Path(location).c_str(), location.view, 0);
    }
    bool Write(const SEntryLocation& location)
    {
        CRegKey key;
        if (key.Create(location.root, Path(location), KEY_ALL_ACCESS | location.view) != ERROR_SUCCESS)
            return false;
        m_written.push_back(location);
        return key.SetString(L"DisplayName", location.name) == ERROR_SUCCESS
            && key.SetString(L"UninstallString", L"C:\\windows\\system32\\notepad.exe") == ERROR_SUCCESS;
    }

private:
    static std::wstring Path(const SEntryLocation& location)
    {
        std::wstring name = location.name;
        name.erase(std::remove(name.begin(), name.end(), L' '), name.end());
        return std::wstring(REG_KEY_UNINSTALL) + L"\\Qlb" + name;
    }
    std::vector<SEntryLocation> m_written;
};

} // namespace

// An install while the program runs shows in the list without Refresh,
// wherever its installer writes the entry.
TEST(ProgramListWatchTest, EntriesWrittenWhileItRunsShowWithoutRefresh)
{
    e2e::CScopedRegistryValue noWelcome { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_NOWELCOME };
    e2e::CScopedRegistryValue language { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_LANGUAGEDLL };
    ASSERT_EQ(ERROR_SUCCESS, noWelcome.SetDword(1));
    language.Delete();
    CWrittenEntries entries;
    const SEntryLocation kBefore = { HKEY_CURRENT_USER, KEY_WOW64_32KEY, L"E2E Watch Before" };
    ASSERT_TRUE(entries.Write(kBefore));
    e2e::CAppProcess app;
    ASSERT_TRUE(app.Launch(TestProgramFolder() + L"\\Quellbrook.exe")) << app.Error();
    HWND frame = e2e::WaitTop(app.Id(), L"QuellbrookFrame");
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(frame) != FALSE; }));
    ASSERT_TRUE(e2e::Cmd(frame, ID_VIEW_PROGRAMS));
    // The start-up scan has listed the entry written before the start: what
    // shows after this, a rescan showed.
    HWND list = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            list = e2e::FindChild(frame, WC_LISTVIEWW, kListId);
            return list && IsWindowVisible(list) && ColumnHolding(list, kBefore.name) >= 0;
        },
        e2e::kWindowWaitMs))
        << e2e::Tree(frame).c_str();

    for (const SEntryLocation& location : kEntryLocations) {
        SCOPED_TRACE(std::wstring(location.name).c_str());
        ASSERT_TRUE(entries.Write(location));
        // The watcher lets an installer's changes settle for 5 s, then the list is scanned again.
        EXPECT_TRUE(WaitFor([&] { return ColumnHolding(list, location.name) >= 0; }, 20000));
    }
    EXPECT_TRUE(e2e::Screenshot(frame, e2e::ArtefactFolder() + L"\\program-list-watched.png"));
}

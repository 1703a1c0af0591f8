// The install history: rows from the store, dates that are real calendar
// dates only, the version ordering value, and the dialog's list in a window.
#include "views/history/HistoryRecord.h"
#include "views/history/HistorySource.h"
#include "views/history/QlbHistoryDlg.h"

#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "views/DateText.h"

#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <map>

namespace {

// This is the text shown where a version or date is missing or not a real date.
std::wstring UnknownText() { return kit::ResourceChain::String(IDS_UNKNOWN); }

// Builds the expected ordering value: ((major * 256 + minor) * 65536 + build) * 100000 + revision.
// For example, Key(2, 10, 0) = 522 * 65536 * 100000 = 3420979200000. Revisions stay below 100000
// so they never reach the build digits.
double Key(unsigned major, unsigned minor, unsigned build, unsigned revision = 0)
{
    return static_cast<double>((major * 256 + minor) * 65536u + build) * 100000.0 + revision;
}

// A history where one key can be made unreadable.
class CFakeHistorySource : public IHistorySource {
public:
    // Lists the programs in the map's key order.
    bool Programs(std::vector<std::wstring>& names) override
    {
        names.clear();
        for (const auto& program : m_programs)
            names.push_back(program.first);
        return true;
    }
    bool Versions(const std::wstring& program, std::vector<std::wstring>& names) override
    {
        // operator[] inserts an empty version list for an unknown program.
        names = m_programs[program];
        return true;
    }
    bool InstallDate(const std::wstring& program, const std::wstring& version, std::wstring&) override
    {
        // The read fails only for the one "program\version" pair named in m_locked.
        return program + L"\\" + version != m_locked;
    }
    std::map<std::wstring, std::vector<std::wstring>> m_programs;
    std::wstring m_locked;
};

// Writes InstallDate as a string under REG_KEY_HISTORY\program\version in HKEY_CURRENT_USER,
// creating the keys as needed.
void WriteHistory(const std::wstring& program, const std::wstring& version, const std::wstring& date)
{
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS,
        key.Create(HKEY_CURRENT_USER, std::wstring(REG_KEY_HISTORY) + L"\\" + program + L"\\" + version));
    key.SetString(L"InstallDate", date);
}

std::wstring ItemText(HWND list, int row, int column)
{
    wchar_t buffer[256] = {};
    LVITEMW item {};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 256;
    // Text longer than the 256-character buffer comes back cut short.
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

} // namespace

TEST(HistoryTest, RowsShowNameVersionAndRealDates)
{
    struct SCase {
        const wchar_t* name;
        const wchar_t* version;
        const wchar_t* date;
        std::wstring shownName;
        std::wstring shownVersion;
        std::wstring shownDate;
        double dateValue;
    };
    // The shown name gets a capital first letter, and only real calendar dates are formatted with
    // %x. The numeric value keeps the digits even when the date shows as unknown (20091315,
    // 20090231). Text without digits gives 0, and a date before 1900 shows as unknown.
    const SCase cases[] = {
        { L"alpha editor", L"9.1", L"20090315", L"Alpha editor", L"9.1", FormatCalendarDate(2009, 3, 15, L"%x"),
            20090315 },
        { L"zeta", L"", L"", L"Zeta", UnknownText(), UnknownText(), 0 },
        { L"month", L"1.0", L"20091315", L"Month", L"1.0", UnknownText(), 20091315 },
        { L"february", L"1.0", L"20090231", L"February", L"1.0", UnknownText(), 20090231 },
        { L"leap", L"1.0", L"20080229", L"Leap", L"1.0", FormatCalendarDate(2008, 2, 29, L"%x"), 20080229 },
        { L"old", L"1.0", L"18991231", L"Old", L"1.0", UnknownText(), 18991231 },
        { L"dots", L"1.0", L"..", L"Dots", L"1.0", UnknownText(), 0 },
        { L"short", L"1.0", L"2009", L"Short", L"1.0", UnknownText(), 2009 },
        { L"x", L"1.0", L"7", L"X", L"1.0", UnknownText(), 7 },
    };
    // Checks that the %x format gives text at all, so matches against an empty expected date
    // cannot pass by chance.
    ASSERT_NE(L"", FormatCalendarDate(2009, 3, 15, L"%x"));
    for (const SCase& row : cases) {
        SCOPED_TRACE(testing::Message() << row.date);
        CRecordHistoryGroup record(row.name, row.version, row.date);
        ASSERT_EQ(3u, record.CellCount());
        EXPECT_EQ(row.shownName, record.Cell(0)->text);
        EXPECT_TRUE(record.Cell(0)->bold);
        EXPECT_EQ(row.shownVersion, record.Cell(1)->text);
        EXPECT_EQ(row.shownDate, record.Cell(2)->text);
        EXPECT_EQ(row.dateValue, record.Cell(2)->value);
    }
    // An empty program name gives a record with no cells.
    EXPECT_EQ(0u, CRecordHistoryGroup(L"", L"1.0", L"20090315").CellCount());
}

TEST(HistoryTest, VersionKeyOrdersVersions)
{
    struct SCase {
        std::wstring version;
        double key;
    };
    // A leading "v" is skipped, so "v2.10" equals "2.10". In "1.300.70000" the minor is capped at
    // 255 and the build keeps its low 16 bits (4464). A revision of 100000 or more is dropped, and
    // text with no number gives 0.
    const SCase cases[] = {
        { UnknownText(), 0 },
        { L"v2.10", Key(2, 10, 0) },
        { L"2.10", Key(2, 10, 0) },
        { L"9.9", Key(9, 9, 0) },
        { L"10.0", Key(10, 0, 0) },
        { L"2012", Key(255, 0, 0) }, // no full stop: major counts as 255
        { L"1.300.70000", Key(1, 255, 70000 & 0xFFFF) },
        { L"2012.1", static_cast<double>(2012u - 0x10000000u) * 100000.0 },
        { L"1.2.3.4", Key(1, 2, 3, 4) },
        { L"1.2.3.99999", Key(1, 2, 3, 99999) },
        { L"1.2.3.100000", Key(1, 2, 3) },
        { L"1.2.3.0", Key(1, 2, 3) },
        { L"abc", 0 },
        { L"", 0 },
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(testing::Message() << std::string(row.version.begin(), row.version.end()));
        EXPECT_EQ(row.key, CRecordHistoryGroup::GetVersionKey(row.version));
    }
    // 9.9 orders before 10.0, the reverse of their text order.
    EXPECT_LT(CRecordHistoryGroup::GetVersionKey(L"9.9"), CRecordHistoryGroup::GetVersionKey(L"10.0"));
}

TEST(HistoryTest, EntriesComeProgramByProgramAndOneLockedKeyHidesAll)
{
    CScopedRegistryOverride hkcu;
    CRegistryHistorySource registry;
    // With no history key there are no entries.
    EXPECT_TRUE(LoadHistoryEntries(registry).empty()); // no history key
    WriteHistory(L"beta", L"2.0", L"20100101");
    WriteHistory(L"alpha", L"1.0", L"20090101");
    // A version with an empty date is still an entry, with an empty date.
    WriteHistory(L"alpha", L"1.1", L"");
    std::vector<SHistoryEntry> entries = LoadHistoryEntries(registry);
    // Entries come program by program in name order, so alpha's come first although beta was
    // written first.
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(L"alpha", entries[0].program);
    EXPECT_EQ(L"1.0", entries[0].version);
    EXPECT_EQ(L"20090101", entries[0].date);
    EXPECT_EQ(L"", entries[1].date);
    EXPECT_EQ(L"beta", entries[2].program);

    CFakeHistorySource fake;
    fake.m_programs[L"alpha"] = { L"1.0", L"1.1" };
    fake.m_programs[L"beta"] = { L"2.0" };
    EXPECT_EQ(3u, LoadHistoryEntries(fake).size());
    // One unreadable date empties the whole result instead of skipping that entry.
    fake.m_locked = L"beta\\2.0";
    EXPECT_TRUE(LoadHistoryEntries(fake).empty());
}

TEST(HistoryTest, DialogListsTheHistorySortedByProgramThenByVersion)
{
    CScopedRegistryOverride hkcu;
    WriteHistory(L"zeta tool", L"10.0", L"20120101");
    WriteHistory(L"alpha editor", L"9.1", L"20090315");
    WriteHistory(L"alpha editor", L"v2.10", L"");
    WriteHistory(L"midway", L"9.9", L"20110101");
    CQlbHistoryDlg dialog;
    ASSERT_TRUE(dialog.CreateModeless(nullptr));
    HWND list = GetDlgItem(dialog.Hwnd(), IDC_HISTORY_LIST);
    ASSERT_NE(nullptr, list);
    // The rows start sorted by program name, with both alpha editor versions first.
    ASSERT_EQ(4, ListView_GetItemCount(list));
    EXPECT_EQ(L"Alpha editor", ItemText(list, 0, 0));
    EXPECT_EQ(L"Alpha editor", ItemText(list, 1, 0));
    EXPECT_EQ(L"Midway", ItemText(list, 2, 0));
    EXPECT_EQ(L"Zeta tool", ItemText(list, 3, 0));
    EXPECT_EQ(FormatCalendarDate(2009, 3, 15, L"%x"), ItemText(list, 0, 2));

    // A click on the version header sorts by the versions' order, not their text.
    NMLISTVIEW click {};
    click.hdr.hwndFrom = list;
    click.hdr.idFrom = IDC_HISTORY_LIST;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = 1;
    // Sends the header-click notification to the dialog, as the list would.
    SendMessageW(dialog.Hwnd(), WM_NOTIFY, IDC_HISTORY_LIST, reinterpret_cast<LPARAM>(&click));
    std::vector<std::wstring> versions;
    for (int row = 0; row < 4; ++row)
        versions.push_back(ItemText(list, row, 1));
    // Text order would put "10.0" and "v2.10" at opposite ends. The version key puts 2.10 first
    // and 10.0 last.
    EXPECT_EQ((std::vector<std::wstring> { L"v2.10", L"9.1", L"9.9", L"10.0" }), versions);
    EXPECT_EQ(kit::ResourceChain::String(IDS_HISTORY_TITLE), dialog.GetItemText(IDC_HISTORY_TITLE));
    // The texts over the banner are drawn without a background of their own.
    HDC dc = GetDC(dialog.Hwnd());
    for (int id : { IDC_HISTORY_TITLE, IDC_HISTORY_INFO }) {
        const LRESULT brush = SendMessageW(
            dialog.Hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog.Item(id)));
        EXPECT_EQ(reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)), brush) << id;
        EXPECT_EQ(TRANSPARENT, GetBkMode(dc));
        // Resetting to OPAQUE means the next check sees the mode set for that control, not one
        // left over from the last.
        SetBkMode(dc, OPAQUE);
    }
    ReleaseDC(dialog.Hwnd(), dc);
}

// At the dialog's own size the columns fit the list beside its vertical
// scroll bar, and the widest texts of the version and date columns show whole.
TEST(HistoryTest, ColumnsFitTheListAtTheDefaultSize)
{
    CScopedRegistryOverride hkcu;
    // Forty rows are more than the list shows at once. Odd i get a date and even i get none, so
    // the date column holds both a date and the unknown text.
    for (int i = 0; i < 40; ++i)
        WriteHistory(L"program " + std::to_wstring(i), L"1.0." + std::to_wstring(i), i % 2 ? L"20091231" : L"");
    CQlbHistoryDlg dialog;
    ASSERT_TRUE(dialog.CreateModeless(nullptr));
    HWND list = GetDlgItem(dialog.Hwnd(), IDC_HISTORY_LIST);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(40, ListView_GetItemCount(list));
    EXPECT_NE(0, GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL); // the list is longer than it is high
    RECT client {};
    GetClientRect(list, &client);
    int total = 0;
    for (int column = 0; column < 3; ++column)
        total += ListView_GetColumnWidth(list, column);
    // The client width already leaves out the vertical scroll bar, so the columns must fit beside
    // it.
    EXPECT_LE(total, client.right);
    EXPECT_EQ(0, GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL);
    for (int column : { 1, 2 }) {
        // By name order, row 0 is "program 0" with no date and row 1 is "program 1" with a date,
        // so both kinds of date text are measured.
        for (int row = 0; row < 2; ++row) {
            const std::wstring text = ItemText(list, row, column);
            EXPECT_LT(ListView_GetStringWidth(list, text.c_str()), ListView_GetColumnWidth(list, column))
                << testing::PrintToString(text);
        }
    }
}

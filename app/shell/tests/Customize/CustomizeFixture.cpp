/*
 * Drives the customise sheet from a second thread by window messages, and builds the fixture's
 * host from the program's menu and accelerators. The driver's control methods act on the page it
 * found last. After each selection or hot-key change it sends the page the WM_COMMAND notification
 * a user's action would raise, because setting a control by message raises none. RunSheet starts
 * the driver before the modal sheet blocks the test thread, and joins it once the sheet has
 * closed.
 */
#include "CustomizeFixture.h"

#include "WindowDriver.h"
#include "kit/app/ResourceChain.h"
#include "kit/app/Thread.h"
#include "kit/controls/Menu.h"
#include "res/resource.h"

#include <commctrl.h>
#include <prsht.h>

namespace {

// ShowPage and RunSheet index this by page number, so its order must match the page indices they
// are given.
const int kPageIds[] = { IDD_CUSTOMIZE_COMMANDS, IDD_CUSTOMIZE_KEYBOARD, IDD_CUSTOMIZE_QUICK_ACCESS };
// This is the longest wait for a page to appear, and also for the driver thread to end.
const DWORD kWaitMs = 15000;

} // namespace

bool SCustomizeDriver::ShowPage(int index)
{
    // The page window may only be created when it is selected, so FindDialog then waits for the
    // dialog with that page's template id.
    SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    page = e2e::FindDialog(GetCurrentProcessId(), kPageIds[index], kWaitMs);
    return page != nullptr;
}

void SCustomizeDriver::Click(int id) const { SendMessageW(Item(id), BM_CLICK, 0, 0); }

bool SCustomizeDriver::Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }

std::wstring SCustomizeDriver::Text(int id) const
{
    wchar_t text[256] = {};
    // Texts longer than 255 characters come back cut off.
    SendMessageW(Item(id), WM_GETTEXT, ARRAYSIZE(text), reinterpret_cast<LPARAM>(text));
    return text;
}

void SCustomizeDriver::ChooseRow(int listId, int row) const
{
    SendMessageW(Item(listId), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // LB_SETCURSEL does not notify the parent, so the page's LBN_SELCHANGE handler is called
    // explicitly.
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(listId)));
}

void SCustomizeDriver::ChooseCombo(int comboId, int row) const
{
    SendMessageW(Item(comboId), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(comboId)));
}

// The first row whose item data equals the command is chosen.
bool SCustomizeDriver::ChooseCommand(int listId, UINT command) const
{
    const std::vector<UINT> rows = RowData(listId);
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row] == command) {
            ChooseRow(listId, static_cast<int>(row));
            return true;
        }
    }
    return false;
}

std::vector<UINT> SCustomizeDriver::RowData(int listId) const
{
    std::vector<UINT> data;
    const LRESULT count = SendMessageW(Item(listId), LB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row)
        data.push_back(static_cast<UINT>(SendMessageW(Item(listId), LB_GETITEMDATA, static_cast<WPARAM>(row), 0)));
    return data;
}

std::vector<std::wstring> SCustomizeDriver::RowTexts(int listId) const
{
    std::vector<std::wstring> texts;
    const LRESULT count = SendMessageW(Item(listId), LB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        wchar_t text[256] = {};
        SendMessageW(Item(listId), LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

std::vector<std::wstring> SCustomizeDriver::ComboTexts(int comboId) const
{
    std::vector<std::wstring> texts;
    const LRESULT count = SendMessageW(Item(comboId), CB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        wchar_t text[256] = {};
        SendMessageW(Item(comboId), CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

void SCustomizeDriver::PressKey(const kit::ShortcutKey& key) const
{
    const HWND box = Item(IDC_KB_NEW_KEY);
    // HKM_SETHOTKEY sets the box silently. EN_CHANGE is sent as the box would send it after a key
    // was typed.
    SendMessageW(box, HKM_SETHOTKEY, key.ToHotKey(), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_KB_NEW_KEY, EN_CHANGE), reinterpret_cast<LPARAM>(box));
}

// Posted, not sent: the driver returns at once, and the press is handled by the sheet's own
// message loop on the test thread.
void SCustomizeDriver::Press(int button) const { PostMessageW(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

void CustomizeSheetTest::SetUp()
{
    // The program's menu and accelerators, as the frame hands them over.
    kit::Menu menu;
    ASSERT_TRUE(menu.Load(IDR_MAINFRAME));
    m_host.m_categories = kit::CategoriesOfMenu(menu.Handle());
    const HACCEL accelerators = kit::ResourceChain::Accelerators(IDR_MAINFRAME);
    ASSERT_NE(nullptr, accelerators);
    // With a null buffer the call returns the number of entries. The second call then fills a
    // vector of exactly that size.
    std::vector<ACCEL> builtIn(static_cast<size_t>(CopyAcceleratorTableW(accelerators, nullptr, 0)));
    CopyAcceleratorTableW(accelerators, builtIn.data(), static_cast<int>(builtIn.size()));
    const std::set<UINT> commands = kit::CommandsOf(m_host.m_categories);
    m_host.m_toolbar = kit::QuickAccessList(commands);
    m_host.m_keys = kit::KeyMap(builtIn, commands);
    // Each call pushes one entry into both vectors, so their sizes count the hand-overs.
    m_host.m_apply = [this](const kit::QuickAccessList& toolbar, const kit::KeyMap& keys) {
        m_appliedToolbars.push_back(toolbar);
        m_appliedKeys.push_back(keys);
    };
}

INT_PTR CustomizeSheetTest::RunSheet(int startPage, const std::function<bool(SCustomizeDriver&)>& drive)
{
    m_driveFailed = false;
    kit::Thread driver;
    // If the page never appears or drive returns false, Cancel is pressed when the sheet is known.
    // This ends the modal sheet instead of leaving the test thread blocked.
    const bool started = driver.Start([&]() -> unsigned {
        SCustomizeDriver d;
        d.page = e2e::FindDialog(GetCurrentProcessId(), kPageIds[startPage], kWaitMs);
        // The page is a child of the property sheet, so its parent is the sheet that receives PSM_
        // messages.
        d.sheet = d.page != nullptr ? GetParent(d.page) : nullptr;
        if (d.page == nullptr || !drive(d)) {
            m_driveFailed = true;
            if (d.sheet != nullptr)
                d.Press(PSBTN_CANCEL);
        }
        return 0;
    });
    EXPECT_TRUE(started);
    // Blocks until the driver presses OK or Cancel. The driver must therefore already be running.
    const INT_PTR result = ShowCustomizeSheet(nullptr, m_host, startPage);
    EXPECT_TRUE(driver.Join(kWaitMs));
    return result;
}

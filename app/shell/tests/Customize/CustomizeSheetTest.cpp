// The customise sheet's three pages over the program's menu and keys: the
// command groups, a command put on the toolbar, keys assigned, moved,
// refused, removed and reset, the toolbar ordered and emptied, and what OK
// and Cancel hand back.
#include "CustomizeFixture.h"

#include "res/resource.h"

#include <prsht.h>

namespace {

// Ctrl+Shift+U is free in the built-in map. Ctrl+C is one of the program's own keys that cannot be
// changed. F8 is a function key allowed without a modifier.
const kit::ShortcutKey kCtrlShiftU { FCONTROL | FSHIFT, 'U' };
const kit::ShortcutKey kCtrlC { FCONTROL, 'C' };
const kit::ShortcutKey kF8 { 0, VK_F8 };

// The keyboard page's note and Assign button after a key was pressed.
struct SKeyNote {
    std::wstring note;
    bool assign;
    // Equality and printing let EXPECT_EQ compare whole vectors of notes and show them when they
    // differ.
    bool operator==(const SKeyNote& other) const { return note == other.note && assign == other.assign; }
};

std::ostream& operator<<(std::ostream& out, const SKeyNote& note)
{
    return out << testing::PrintToString(note.note) << (note.assign ? " assign" : " no assign");
}

} // namespace

TEST_F(CustomizeSheetTest, TheCommandsPageGroupsTheMenusCommandsAndPutsOneOnTheToolbar)
{
    std::vector<std::wstring> categories;
    std::vector<UINT> tasks;
    std::vector<UINT> view;
    std::wstring caption;
    std::wstring description;
    bool addBefore = false;
    bool addAfter = true;
    std::vector<UINT> toolbarPage;
    const INT_PTR result = RunSheet(CUSTOMIZE_PAGE_COMMANDS, [&](SCustomizeDriver& d) {
        categories = d.RowTexts(IDC_CU_CATEGORIES);
        // The command list is refilled on each group change, so View's rows are read before Tasks
        // is chosen.
        d.ChooseRow(IDC_CU_CATEGORIES, 2);
        view = d.RowData(IDC_CU_COMMANDS);
        d.ChooseRow(IDC_CU_CATEGORIES, 1);
        tasks = d.RowData(IDC_CU_COMMANDS);
        if (!d.ChooseCommand(IDC_CU_COMMANDS, ID_EXPORT))
            return false;
        // Row 1 of the Tasks group is Export, as the expected tasks list shows. at() fails loudly
        // if the list is shorter.
        caption = d.RowTexts(IDC_CU_COMMANDS).at(1);
        description = d.Text(IDC_CU_DESCRIPTION);
        addBefore = d.Enabled(IDC_CU_ADD);
        d.Click(IDC_CU_ADD);
        // Add turns off once the chosen command is on the toolbar.
        addAfter = d.Enabled(IDC_CU_ADD);
        if (!d.ShowPage(CUSTOMIZE_PAGE_QUICK_ACCESS))
            return false;
        toolbarPage = d.RowData(IDC_QA_LIST);
        // A single OK gives one hand-over. The keys are untouched, so no user key is handed back.
        d.Press(PSBTN_OK);
        return true;
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_FALSE(m_driveFailed);
    EXPECT_EQ((std::vector<std::wstring> { L"File", L"Tasks", L"View", L"Help" }), categories);
    EXPECT_EQ((std::vector<UINT> { ID_IMPORT, ID_EXPORT, ID_PROGRAM_UNINSTALL, ID_PROGRAM_CHANGE, ID_PROGRAM_REPAIR,
                  ID_PROGRAM_INFO, ID_PROGRAM_NEWS, ID_PROGRAM_DOWNLOAD, ID_PROGRAM_DIRECT_DOWNLOAD,
                  ID_PROGRAM_PURCHASE, ID_SEARCH_UPDATES, ID_STOP, ID_HISTORY, ID_REFRESH_NEWS }),
        tasks);
    // The display filter's sub-menu belongs to the View group; the status bar is there too.
    EXPECT_EQ((std::vector<UINT> { ID_VIEW_START_PAGE, ID_VIEW_PROGRAMS, ID_REFRESH, ID_FILTER_CURRENT,
                  ID_FILTER_OUTDATED, ID_FILTER_UNKNOWN, ID_FILTER_IGNORED, ID_FILTER_UNKNOWN_VERSION, ID_FILTER_SYSTEM,
                  ID_FILTER_NOT_INSTALLED, ID_LARGE_FONT, ID_VIEW_STATUS_BAR }),
        view);
    EXPECT_EQ(L"Export", caption);
    EXPECT_EQ(L"Exports all or a part of the program in a file.", description);
    EXPECT_TRUE(addBefore);
    EXPECT_FALSE(addAfter); // it is on the toolbar now
    EXPECT_EQ((std::vector<UINT> { ID_EXPORT }), toolbarPage);
    ASSERT_EQ(1u, m_appliedToolbars.size());
    EXPECT_EQ((std::vector<UINT> { ID_EXPORT }), m_appliedToolbars[0].Commands());
    EXPECT_TRUE(m_appliedKeys[0].UserKeys().empty());
}

TEST_F(CustomizeSheetTest, TheKeyboardPageAssignsMovesRefusesRemovesAndResetsKeys)
{
    std::vector<SKeyNote> notes;
    std::vector<std::vector<std::wstring>> keyLists;
    bool resetAfter = true;
    const INT_PTR result = RunSheet(CUSTOMIZE_PAGE_KEYBOARD, [&](SCustomizeDriver& d) {
        // note records the page's text and Assign state after each key press. keys records the
        // list of keys the chosen command holds.
        const auto note = [&] { notes.push_back({ d.Text(IDC_KB_ASSIGNED), d.Enabled(IDC_KB_ASSIGN) }); };
        const auto keys = [&] { keyLists.push_back(d.RowTexts(IDC_KB_KEYS)); };
        // Combo row 1 is the group that holds Uninstall and Export. Otherwise ChooseCommand fails
        // and the run counts as failed.
        d.ChooseCombo(IDC_KB_CATEGORY, 1);
        if (!d.ChooseCommand(IDC_KB_COMMANDS, ID_PROGRAM_UNINSTALL))
            return false;
        d.PressKey(kCtrlShiftU);
        note(); // free
        d.Click(IDC_KB_ASSIGN);
        note(); // now Uninstall's
        keys();
        d.PressKey(kCtrlC);
        note(); // the program's own
        // A plain letter without Ctrl or Alt is refused.
        d.PressKey({ 0, 'U' });
        note(); // not allowed
        // Ctrl+Alt is refused as well, because it acts as AltGr.
        d.PressKey({ FCONTROL | FALT, 'Q' });
        note(); // AltGr types characters
        if (!d.ChooseCommand(IDC_KB_COMMANDS, ID_EXPORT))
            return false;
        // The key is still Uninstall's, but Assign stays on: assigning it moves the key to Export,
        // and Uninstall is left with none.
        d.PressKey(kCtrlShiftU);
        note(); // Uninstall's, may move
        d.Click(IDC_KB_ASSIGN);
        keys(); // Export's
        d.ChooseCommand(IDC_KB_COMMANDS, ID_PROGRAM_UNINSTALL);
        keys(); // Uninstall's: none left
        d.PressKey(kF8);
        d.Click(IDC_KB_ASSIGN);
        keys();
        // F8 is the only row, so row 0 removes it and the list goes empty.
        d.ChooseRow(IDC_KB_KEYS, 0);
        d.Click(IDC_KB_REMOVE);
        keys();
        // Reset drops every user key, Export's moved key included. Reset then turns itself off.
        d.Click(IDC_KB_RESET);
        resetAfter = d.Enabled(IDC_KB_RESET);
        d.ChooseCommand(IDC_KB_COMMANDS, ID_EXPORT);
        keys(); // the reset took Export's too
        d.ChooseCommand(IDC_KB_COMMANDS, ID_PROGRAM_UNINSTALL);
        // One user key is assigned again before OK. The saved form of the map handed back holds
        // only that key.
        d.PressKey(kCtrlShiftU);
        d.Click(IDC_KB_ASSIGN);
        d.Press(PSBTN_OK);
        return true;
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_FALSE(m_driveFailed);
    const std::vector<SKeyNote> expectedNotes = {
        { L"Currently unassigned", true },
        { L"Currently assigned to: Uninstall", false },
        { L"Currently assigned to: Copy (cannot be changed)", false },
        { L"Use Ctrl or Alt with this key, or a function key.", false },
        { L"Ctrl+Alt is AltGr on many keyboards and types characters: use Ctrl or Alt alone.", false },
        { L"Currently assigned to: Uninstall", true },
    };
    EXPECT_EQ(expectedNotes, notes);
    const std::vector<std::vector<std::wstring>> expectedKeys = {
        { kCtrlShiftU.Name() },
        { kCtrlShiftU.Name() },
        {},
        { kF8.Name() },
        {},
        {},
    };
    EXPECT_EQ(expectedKeys, keyLists);
    EXPECT_FALSE(resetAfter);
    ASSERT_EQ(1u, m_appliedKeys.size());
    EXPECT_EQ(L"32808,12,85", m_appliedKeys[0].Save());
    // The toolbar was not touched, and SetUp starts it empty.
    EXPECT_TRUE(m_appliedToolbars[0].Commands().empty());
}

TEST_F(CustomizeSheetTest, TheToolbarPageOrdersRemovesAndResetsAndCancelHandsNothingBack)
{
    for (UINT command : { ID_EXPORT, ID_PROGRAM_UNINSTALL, ID_VIEW_STATUS_BAR })
        ASSERT_TRUE(m_host.m_toolbar.Add(command));
    struct SButtons {
        bool up, down, remove, reset;
        bool operator==(const SButtons& other) const
        {
            return up == other.up && down == other.down && remove == other.remove && reset == other.reset;
        }
    };
    std::vector<std::vector<UINT>> lists;
    std::vector<SButtons> buttons;
    const auto look = [&](SCustomizeDriver& d) {
        lists.push_back(d.RowData(IDC_QA_LIST));
        buttons.push_back(
            { d.Enabled(IDC_QA_UP), d.Enabled(IDC_QA_DOWN), d.Enabled(IDC_QA_REMOVE), d.Enabled(IDC_QA_RESET) });
    };
    INT_PTR result = RunSheet(CUSTOMIZE_PAGE_QUICK_ACCESS, [&](SCustomizeDriver& d) {
        // The first row starts selected, so Up is off and Down is on.
        look(d); // the first selected
        d.ChooseCommand(IDC_QA_LIST, ID_VIEW_STATUS_BAR);
        d.Click(IDC_QA_UP);
        look(d);
        d.Click(IDC_QA_UP);
        // Two moves up bring the status bar command to the top, where Up turns off again.
        look(d); // at the top now
        d.Click(IDC_QA_REMOVE);
        // The removed top row's place is taken by Export, which becomes selected at the top.
        look(d); // the next one takes its place
        d.Click(IDC_QA_RESET);
        // Reset empties the toolbar back to SetUp's empty list, so every button turns off.
        look(d);
        d.Press(PSBTN_CANCEL);
        return true;
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_FALSE(m_driveFailed);
    const std::vector<std::vector<UINT>> expectedLists = {
        { ID_EXPORT, ID_PROGRAM_UNINSTALL, ID_VIEW_STATUS_BAR },
        { ID_EXPORT, ID_VIEW_STATUS_BAR, ID_PROGRAM_UNINSTALL },
        { ID_VIEW_STATUS_BAR, ID_EXPORT, ID_PROGRAM_UNINSTALL },
        { ID_EXPORT, ID_PROGRAM_UNINSTALL },
        {},
    };
    EXPECT_EQ(expectedLists, lists);
    const std::vector<SButtons> expectedButtons = {
        { false, true, true, true },
        { true, true, true, true },
        { false, true, true, true },
        { false, true, true, true },
        { false, false, false, false },
    };
    EXPECT_TRUE(expectedButtons == buttons);
    // Cancel hands back nothing. m_host.m_toolbar therefore keeps its three commands for the
    // second run.
    EXPECT_TRUE(m_appliedToolbars.empty()); // cancelled

    // The same change with OK is handed back once.
    result = RunSheet(CUSTOMIZE_PAGE_QUICK_ACCESS, [&](SCustomizeDriver& d) {
        d.ChooseCommand(IDC_QA_LIST, ID_EXPORT);
        // Moving Export down from the top swaps it with Uninstall.
        d.Click(IDC_QA_DOWN);
        d.Press(PSBTN_OK);
        return true;
    });
    EXPECT_EQ(IDOK, result);
    ASSERT_EQ(1u, m_appliedToolbars.size());
    EXPECT_EQ(
        (std::vector<UINT> { ID_PROGRAM_UNINSTALL, ID_EXPORT, ID_VIEW_STATUS_BAR }), m_appliedToolbars[0].Commands());
}

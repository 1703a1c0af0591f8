/*
 * The Commands page lists the categories of the shared CCustomizeState in one list box and that
 * category's commands in a CCommandList. ShowCategory refills the commands and selects the first
 * one. ShowCommand then shows its description and enables Add only for a command that can still go
 * on the toolbar. AddSelected changes the state's toolbar, marks the state changed and marks the
 * page modified. Owner-drawn rows are painted by the command list.
 */
#include "shell/customize/CustomizeCommandsPage.h"

#include "res/resource.h"
#include "shell/customize/CustomizeState.h"

CCustomizeCommandsPage::CCustomizeCommandsPage(CCustomizeState& state)
    : PropertyPage(IDD_CUSTOMIZE_COMMANDS)
    , m_state(state)
{
}

BOOL CCustomizeCommandsPage::OnInitDialog()
{
    const HWND categories = Item(IDC_CU_CATEGORIES);
    for (const kit::CommandCategory& category : m_state.Categories())
        SendMessageW(categories, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(category.name.c_str()));
    // Attach must come before ShowCategory, because filling the list needs both the list and the
    // state.
    m_commands.Attach(Item(IDC_CU_COMMANDS), m_state);
    // Selects category 0 so that it matches the commands ShowCategory(0) puts in the list.
    SendMessageW(categories, LB_SETCURSEL, 0, 0);
    ShowCategory(0);
    return TRUE;
}

bool CCustomizeCommandsPage::OnSetActive()
{
    // The toolbar page may have taken the command off again.
    ShowCommand();
    return true;
}

bool CCustomizeCommandsPage::OnApply()
{
    m_state.Apply();
    return true;
}

void CCustomizeCommandsPage::ShowCategory(int index)
{
    const std::vector<UINT> commands = m_state.CategoryCommands(index);
    m_commands.SetCommands(commands);
    // For an empty category nothing is selected, so ShowCommand clears the description and
    // disables Add.
    if (!commands.empty())
        m_commands.Select(commands.front());
    ShowCommand();
}

void CCustomizeCommandsPage::ShowCommand()
{
    const UINT command = m_commands.Selected();
    SetItemText(IDC_CU_DESCRIPTION, command != 0 ? m_state.Description(command) : std::wstring());
    const kit::QuickAccessList& toolbar = m_state.Toolbar();
    // Add is enabled only for a selected command that the toolbar knows and does not already hold.
    EnableItem(IDC_CU_ADD, command != 0 && toolbar.IsKnownCommand(command) && !toolbar.Contains(command));
}

void CCustomizeCommandsPage::AddSelected()
{
    // When Add returns false, the page stays as it is and is not marked modified.
    if (!m_state.Toolbar().Add(m_commands.Selected()))
        return;
    m_state.MarkChanged();
    SetModified(true);
    ShowCommand();
}

bool CCustomizeCommandsPage::OnCommand(UINT id, UINT code, HWND control)
{
    switch (id) {
    case IDC_CU_CATEGORIES:
        if (code == LBN_SELCHANGE)
            ShowCategory(static_cast<int>(SendMessageW(control, LB_GETCURSEL, 0, 0)));
        return true;
    case IDC_CU_COMMANDS:
        if (code == LBN_SELCHANGE)
            ShowCommand();
        else if (code == LBN_DBLCLK)
            AddSelected();
        return true;
    case IDC_CU_ADD:
        if (code == BN_CLICKED)
            AddSelected();
        return true;
    default:
        return PropertyPage::OnCommand(id, code, control);
    }
}

LRESULT CCustomizeCommandsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only rows of the command list are painted here; any other WM_DRAWITEM goes on to the base
    // class.
    if (message == WM_DRAWITEM && m_commands.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)))
        return TRUE;
    return PropertyPage::WindowProc(message, wParam, lParam);
}

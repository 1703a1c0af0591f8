/*
 * The Quick Access page lists the state's toolbar commands in order in a CCommandList. It moves,
 * removes and resets them through the toolbar's own methods. After each change ShowToolbar
 * rebuilds the list from the toolbar, keeps the wanted command selected when it is still there,
 * and re-derives the buttons. Any change marks both the state and the page.
 */
#include "shell/customize/CustomizeQuickAccessPage.h"

#include "res/resource.h"
#include "shell/customize/CustomizeState.h"

#include <algorithm>

CCustomizeQuickAccessPage::CCustomizeQuickAccessPage(CCustomizeState& state)
    : PropertyPage(IDD_CUSTOMIZE_QUICK_ACCESS)
    , m_state(state)
{
}

BOOL CCustomizeQuickAccessPage::OnInitDialog()
{
    m_list.Attach(Item(IDC_QA_LIST), m_state);
    // An id of 0 is never selected, so the first command is selected instead, when there is one.
    ShowToolbar(0);
    return TRUE;
}

bool CCustomizeQuickAccessPage::OnSetActive()
{
    // The Commands page may have added to the toolbar.
    ShowToolbar(m_list.Selected());
    return true;
}

bool CCustomizeQuickAccessPage::OnApply()
{
    m_state.Apply();
    return true;
}

void CCustomizeQuickAccessPage::ShowToolbar(UINT select)
{
    const std::vector<UINT>& commands = m_state.Toolbar().Commands();
    m_list.SetCommands(commands);
    // Falls back to the first command, or to 0 with an empty toolbar, which clears the selection.
    if (std::find(commands.begin(), commands.end(), select) == commands.end())
        select = commands.empty() ? 0 : commands.front();
    m_list.Select(select);
    UpdateButtons();
}

void CCustomizeQuickAccessPage::UpdateButtons()
{
    const int index = m_list.SelectedIndex();
    const int count = m_list.Count();
    EnableItem(IDC_QA_UP, index > 0);
    // With 3 rows, Down works for rows 0 and 1: for row 2, 2 + 1 < 3 is false.
    EnableItem(IDC_QA_DOWN, index >= 0 && index + 1 < count);
    EnableItem(IDC_QA_REMOVE, index >= 0);
    EnableItem(IDC_QA_RESET, count > 0);
}

void CCustomizeQuickAccessPage::Changed()
{
    m_state.MarkChanged();
    SetModified(true);
}

void CCustomizeQuickAccessPage::Move(int delta)
{
    const UINT command = m_list.Selected();
    // When Move changes nothing, the page is not marked modified, but the list is still rebuilt
    // with the same command selected.
    if (m_state.Toolbar().Move(command, delta))
        Changed();
    ShowToolbar(command);
}

void CCustomizeQuickAccessPage::RemoveSelected()
{
    // The row is read before the removal, while the command is still listed.
    const int index = m_list.SelectedIndex();
    if (!m_state.Toolbar().Remove(m_list.Selected()))
        return;
    Changed();
    // The next command takes the removed one's place in the selection.
    const std::vector<UINT>& commands = m_state.Toolbar().Commands();
    UINT next = 0;
    if (!commands.empty())
        next = commands[std::min(static_cast<size_t>(index), commands.size() - 1)];
    ShowToolbar(next);
}

void CCustomizeQuickAccessPage::Reset()
{
    if (m_state.Toolbar().Commands().empty())
        return;
    m_state.Toolbar().Reset();
    Changed();
    // Selects the reset toolbar's first command.
    ShowToolbar(0);
}

bool CCustomizeQuickAccessPage::OnCommand(UINT id, UINT code, HWND control)
{
    // Buttons pass anything but a click to the base class; the list is handled for any
    // notification.
    if (code != BN_CLICKED && id != IDC_QA_LIST)
        return PropertyPage::OnCommand(id, code, control);
    switch (id) {
    case IDC_QA_LIST:
        if (code == LBN_SELCHANGE)
            UpdateButtons();
        return true;
    case IDC_QA_UP:
        Move(-1);
        return true;
    case IDC_QA_DOWN:
        Move(1);
        return true;
    case IDC_QA_REMOVE:
        RemoveSelected();
        return true;
    case IDC_QA_RESET:
        Reset();
        return true;
    default:
        return PropertyPage::OnCommand(id, code, control);
    }
}

LRESULT CCustomizeQuickAccessPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only rows of this page's list are painted here; any other WM_DRAWITEM goes on to the base
    // class.
    if (message == WM_DRAWITEM && m_list.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)))
        return TRUE;
    return PropertyPage::WindowProc(message, wParam, lParam);
}

/*
 * The Keyboard page shows the state's categories in a combo box and their commands in a
 * CCommandList. ShowCommand lists the selected command's keys, and keeps them in m_shownKeys in
 * the same order. ShowNewKey reads the hot-key box and explains what that key would mean.
 * UpdateButtons derives Assign, Remove and Reset from the same state. Each change goes to the
 * shared KeyMap and then re-runs ShowCommand, so every list, note and button is rebuilt from the
 * state.
 */
#include "shell/customize/CustomizeKeyboardPage.h"

#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "shell/customize/CustomizeState.h"

#include <commctrl.h>

CCustomizeKeyboardPage::CCustomizeKeyboardPage(CCustomizeState& state)
    : PropertyPage(IDD_CUSTOMIZE_KEYBOARD)
    , m_state(state)
{
}

BOOL CCustomizeKeyboardPage::OnInitDialog()
{
    const HWND categories = Item(IDC_KB_CATEGORY);
    for (const kit::CommandCategory& category : m_state.Categories())
        SendMessageW(categories, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(category.name.c_str()));
    // Both the categories and the commands use the same CCustomizeState.
    m_commands.Attach(Item(IDC_KB_COMMANDS), m_state);
    SendMessageW(categories, CB_SETCURSEL, 0, 0);
    ShowCategory(0);
    return TRUE;
}

bool CCustomizeKeyboardPage::OnApply()
{
    m_state.Apply();
    return true;
}

void CCustomizeKeyboardPage::ShowCategory(int index)
{
    const std::vector<UINT> commands = m_state.CategoryCommands(index);
    m_commands.SetCommands(commands);
    if (!commands.empty())
        m_commands.Select(commands.front());
    ShowCommand();
}

void CCustomizeKeyboardPage::ShowCommand()
{
    const UINT command = m_commands.Selected();
    SetItemText(IDC_KB_DESCRIPTION, command != 0 ? m_state.Description(command) : std::wstring());
    const HWND keys = Item(IDC_KB_KEYS);
    // The keys list is emptied and refilled, which also drops its selection.
    SendMessageW(keys, LB_RESETCONTENT, 0, 0);
    // With no command selected there are no keys, and m_shownKeys is empty too.
    m_shownKeys = command != 0 ? m_state.Keys().KeysOf(command) : std::vector<kit::ShortcutKey>();
    for (const kit::ShortcutKey& key : m_shownKeys)
        SendMessageW(keys, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.Name().c_str()));
    // ShowNewKey ends in UpdateButtons, so Remove is disabled again now that no key row is
    // selected.
    ShowNewKey();
}

kit::ShortcutKey CCustomizeKeyboardPage::NewKey() const
{
    // HKM_GETHOTKEY puts the virtual key in the low byte and the modifiers in the next one;
    // FromHotKey turns that word into a ShortcutKey.
    return kit::ShortcutKey::FromHotKey(static_cast<WORD>(SendMessageW(Item(IDC_KB_NEW_KEY), HKM_GETHOTKEY, 0, 0)));
}

void CCustomizeKeyboardPage::ShowNewKey()
{
    const kit::ShortcutKey key = NewKey();
    const kit::KeyMap& map = m_state.Keys();
    std::wstring note;
    // A key of 0 means the hot-key box is empty: the note stays blank.
    if (key.key != 0) {
        const UINT owner = map.CommandOf(key);
        // The order decides the note: a built-in key is named with its command before the AltGr,
        // allowed and assigned checks run.
        if (map.IsBuiltIn(key))
            note = kit::ResourceChain::Format(IDS_KEY_BUILT_IN, m_state.Caption(owner).c_str());
        else if (kit::KeyMap::IsAltGr(key))
            note = kit::ResourceChain::String(IDS_KEY_ALTGR);
        else if (!kit::KeyMap::IsAllowed(key))
            note = kit::ResourceChain::String(IDS_KEY_NOT_ALLOWED);
        else if (owner != 0)
            note = kit::ResourceChain::Format(IDS_KEY_ASSIGNED_TO, m_state.Caption(owner).c_str());
        else
            note = kit::ResourceChain::String(IDS_KEY_UNASSIGNED);
    }
    SetItemText(IDC_KB_ASSIGNED, note);
    UpdateButtons();
}

void CCustomizeKeyboardPage::UpdateButtons()
{
    const UINT command = m_commands.Selected();
    const kit::ShortcutKey key = NewKey();
    const kit::KeyMap& map = m_state.Keys();
    // Assign needs a known command and an allowed key that is not built in and not already this
    // command's own.
    EnableItem(IDC_KB_ASSIGN,
        command != 0 && map.IsKnownCommand(command) && kit::KeyMap::IsAllowed(key) && !map.IsBuiltIn(key)
            && map.CommandOf(key) != command);
    // Remove needs a selected row in the keys list.
    EnableItem(IDC_KB_REMOVE, SendMessageW(Item(IDC_KB_KEYS), LB_GETCURSEL, 0, 0) >= 0);
    // Reset is enabled only while the user has keys of their own.
    EnableItem(IDC_KB_RESET, !map.UserKeys().empty());
}

void CCustomizeKeyboardPage::Changed()
{
    m_state.MarkChanged();
    SetModified(true);
}

void CCustomizeKeyboardPage::Assign()
{
    const kit::KeyMap::AssignResult result = m_state.Keys().Assign(m_commands.Selected(), NewKey());
    // Any other result leaves the page unmodified, but the lists are still rebuilt.
    if (result == kit::KeyMap::AssignResult::Assigned || result == kit::KeyMap::AssignResult::Moved)
        Changed();
    ShowCommand();
}

void CCustomizeKeyboardPage::RemoveSelectedKey()
{
    const LRESULT row = SendMessageW(Item(IDC_KB_KEYS), LB_GETCURSEL, 0, 0);
    // Guards against a row that m_shownKeys does not hold.
    if (row < 0 || static_cast<size_t>(row) >= m_shownKeys.size())
        return;
    if (m_state.Keys().Remove(m_shownKeys[static_cast<size_t>(row)]))
        Changed();
    ShowCommand();
}

void CCustomizeKeyboardPage::ResetAll()
{
    // With no user keys there is nothing to reset, and the page is not marked modified.
    if (m_state.Keys().UserKeys().empty())
        return;
    m_state.Keys().Reset();
    Changed();
    ShowCommand();
}

bool CCustomizeKeyboardPage::OnCommand(UINT id, UINT code, HWND control)
{
    switch (id) {
    case IDC_KB_CATEGORY:
        if (code == CBN_SELCHANGE)
            ShowCategory(static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0)));
        return true;
    case IDC_KB_COMMANDS:
        if (code == LBN_SELCHANGE)
            ShowCommand();
        return true;
    case IDC_KB_KEYS:
        if (code == LBN_SELCHANGE)
            UpdateButtons();
        return true;
    case IDC_KB_NEW_KEY:
        // Each change in the pressed key re-evaluates the note and the buttons.
        if (code == EN_CHANGE)
            ShowNewKey();
        return true;
    case IDC_KB_ASSIGN:
        if (code == BN_CLICKED)
            Assign();
        return true;
    case IDC_KB_REMOVE:
        if (code == BN_CLICKED)
            RemoveSelectedKey();
        return true;
    case IDC_KB_RESET:
        if (code == BN_CLICKED)
            ResetAll();
        return true;
    default:
        return PropertyPage::OnCommand(id, code, control);
    }
}

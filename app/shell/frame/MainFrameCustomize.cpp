// The user's customisation of the window: the quick access toolbar beside
// the ribbon's system button, the user's shortcut keys beside the built-in
// accelerators, and the customise sheet that edits both. Both are kept in the
// application profile's section of the window state and applied at the next
// start; the ribbon itself is always built from its table.
#include "shell/frame/MainFrame.h"

#include "foundation/Log.h"
#include "kit/app/Profile.h"
#include "kit/frame/CommandCategories.h"
#include "res/resource.h"
#include "shell/customize/CustomizeSheet.h"
#include "shell/frame/RibbonLayout.h"

namespace {

const wchar_t kLog[] = L"MainFrame";

// The commands a toolbar button or a user's key may run: those of the frame's
// menu and the ribbon's buttons.
std::set<UINT> CustomizableCommands(HMENU menu)
{
    std::set<UINT> commands = kit::CommandsOf(kit::CategoriesOfMenu(menu));
    const kit::RibbonTable table = MainRibbonTable();
    for (const kit::RibbonTab& tab : table.tabs)
        for (const kit::RibbonGroup& group : tab.groups)
            for (const kit::RibbonItem& item : group.items)
                if (item.kind == kit::RibbonItemKind::Button)
                    commands.insert(item.id);
    return commands;
}

void LogDropped(const std::vector<std::wstring>& dropped)
{
    for (const std::wstring& line : dropped)
        GetAppLog().Write(LOG_WAR, kLog, L"%s", line.c_str());
}

} // namespace

const wchar_t CMainFrame::kQuickAccessEntry[] = L"QuickAccessToolbar";
const wchar_t CMainFrame::kUserKeysEntry[] = L"UserKeys";

void CMainFrame::LoadCustomization()
{
    const std::set<UINT> commands = CustomizableCommands(m_MainMenu.Handle());
    kit::QuickAccessList toolbar(commands);
    kit::KeyMap keys(BuiltInAccelerators(), commands);
    const kit::Profile profile;
    std::wstring saved;
    if (profile.ReadString(kProfileSection, kQuickAccessEntry, saved) == ERROR_SUCCESS)
        LogDropped(toolbar.Load(saved));
    saved.clear();
    if (profile.ReadString(kProfileSection, kUserKeysEntry, saved) == ERROR_SUCCESS)
        LogDropped(keys.Load(saved));
    m_QuickAccess = toolbar;
    m_Keys = keys;
    m_Ribbon.GetQuickAccess().SetCommands(m_QuickAccess.Commands());
    if (!m_Keys.UserKeys().empty() && !SetAcceleratorTable(m_Keys.Table()))
        GetAppLog().Write(LOG_ERR, kLog, L"the table of the user's keys could not be made (%u)", GetLastError());
}

void CMainFrame::ApplyCustomization(const kit::QuickAccessList& toolbar, const kit::KeyMap& keys)
{
    m_QuickAccess = toolbar;
    m_Keys = keys;
    if (m_Ribbon.IsWindow()) {
        m_Ribbon.GetQuickAccess().SetCommands(m_QuickAccess.Commands());
        UpdateCommandUI();
    }
    // No user's key: the built-in table again.
    if (!SetAcceleratorTable(m_Keys.UserKeys().empty() ? std::vector<ACCEL>() : m_Keys.Table()))
        GetAppLog().Write(LOG_ERR, kLog, L"the table of the user's keys could not be made (%u)", GetLastError());
    if (!SaveCustomization())
        GetAppLog().Write(LOG_ERR, kLog, L"the quick access toolbar and the user's keys could not be saved");
}

BOOL CMainFrame::SaveCustomization() const
{
    const kit::Profile profile;
    const bool toolbar = profile.WriteString(kProfileSection, kQuickAccessEntry, m_QuickAccess.Save()) == ERROR_SUCCESS;
    const bool keys = profile.WriteString(kProfileSection, kUserKeysEntry, m_Keys.Save()) == ERROR_SUCCESS;
    return toolbar && keys ? TRUE : FALSE;
}

void CMainFrame::OnCustomize(int page)
{
    SCustomizeSheetHost host;
    host.m_categories = kit::CategoriesOfMenu(m_MainMenu.Handle());
    host.m_images = &m_CommandImages;
    host.m_toolbar = m_QuickAccess;
    host.m_keys = m_Keys;
    host.m_apply
        = [this](const kit::QuickAccessList& toolbar, const kit::KeyMap& keys) { ApplyCustomization(toolbar, keys); };
    if (ShowCustomizeSheet(Hwnd(), host, page) < 0)
        GetAppLog().Write(LOG_ERR, kLog, L"the customise sheet could not be made");
}

bool CMainFrame::OnCustomizeCommand(UINT id)
{
    switch (id) {
    case ID_CUSTOMIZE:
        OnCustomize(CUSTOMIZE_PAGE_COMMANDS);
        return true;
    case ID_CUSTOMIZE_QAT:
        OnCustomize(CUSTOMIZE_PAGE_QUICK_ACCESS);
        return true;
    default:
        return false;
    }
}

void CMainFrame::OnQuickAccessAdd(UINT command)
{
    kit::QuickAccessList toolbar = m_QuickAccess;
    if (toolbar.Add(command))
        ApplyCustomization(toolbar, m_Keys);
}

void CMainFrame::OnQuickAccessRemove(UINT command)
{
    kit::QuickAccessList toolbar = m_QuickAccess;
    if (toolbar.Remove(command))
        ApplyCustomization(toolbar, m_Keys);
}

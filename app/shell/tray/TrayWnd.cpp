/*
 * Connects the tray icon to the host and the settings store. Init creates the hidden dialog and
 * the icon once, and on every call it reapplies the stored TrayIcon choice. ApplyIcon derives the
 * icon picture from the update flag and its visibility from the shown and removed flags, so each
 * state change ends by calling it. Menu states, commands and icon callbacks pass through
 * OnUpdateCommand, OnCommand and OnTrayNotify. WindowProc routes forwarded callbacks,
 * second-instance notices, menu initialisation and taskbar re-creation.
 */
#include "shell/tray/TrayWnd.h"

#include <vector>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/SettingsStore.h"
#include "kit/app/ResourceChain.h"
#include "kit/controls/Menu.h"
#include "res/resource.h"
#include "shell/frame/CommandState.h"
#include "shell/tray/TrayHost.h"
#include "shell/tray/TrayTooltip.h"

namespace {

// Each busy frame is shown for 100 ms.
const UINT kAnimationIntervalMs = 100;

// The busy icons use consecutive resource ids from IDI_BUSY_FIRST to IDI_BUSY_LAST inclusive.
std::vector<UINT> BusyIcons()
{
    std::vector<UINT> ids;
    for (UINT id = IDI_BUSY_FIRST; id <= IDI_BUSY_LAST; ++id)
        ids.push_back(id);
    return ids;
}

// Balloon notifications (shown, hidden, timed out, clicked): nothing to do.
bool IsBalloonEvent(UINT event) { return event >= NIN_BALLOONSHOW && event <= NIN_BALLOONUSERCLICK; }

} // namespace

// The registered message id is 0 if registration fails; WindowProc checks for this before
// comparing against it.
CTrayWnd::CTrayWnd(ITrayHost* host)
    : kit::Dialog(IDD_TRAY)
    , m_pHost(host)
    , m_nTaskbarCreated(RegisterWindowMessageW(L"TaskbarCreated"))
{
}

CTrayWnd::~CTrayWnd() = default;

BOOL CTrayWnd::Init()
{
    // Init runs again when the taskbar is re-created, so an existing dialog and an existing icon
    // are kept rather than created a second time.
    if (!IsWindow() && !CreateModeless(nullptr))
        return FALSE;
    if (!m_Icon.IsWindow()) {
        if (!m_Icon.Create(Hwnd()))
            return FALSE;
        m_Icon.SetIcon(IDI_QUELLBROOK);
        if (m_Menu.Load(IDR_TRAY_MENU))
            m_Icon.SetMenu(m_Menu.SubMenu(0), ID_TRAY_OPEN);
        m_Icon.onNotify = [this](UINT event) { return OnTrayNotify(event); };
        std::vector<UINT> frames = BusyIcons();
        m_Icon.SetAnimationIcons(frames.data(), static_cast<int>(frames.size()));
    }
    // The icon is shown only when the stored value is exactly 1; the default applies when the
    // value is missing, and any other value (such as 2) hides the icon.
    DWORD shown = kDefaultTrayIcon;
    CQlbSettingsStore().ReadDword(SET_TRAYICON, shown);
    ShowTrayIcon(shown == 1, TRUE);
    m_bInitialised = true;
    return TRUE;
}

void CTrayWnd::ApplyIcon()
{
    // The picture is chosen again on every call, which puts the static icon back after an
    // animation.
    m_Icon.SetIcon(m_bUpdatesAvailable ? IDI_TRAY_UPDATES : IDI_QUELLBROOK);
    // Once the icon is removed, it stays hidden whatever the shown flag says.
    m_Icon.Show(m_bIconShown && !m_bRemoved);
}

void CTrayWnd::ShowTrayIcon(BOOL show, BOOL save)
{
    if (save)
        CQlbSettingsStore().WriteDword(SET_TRAYICON, show ? 1 : 0);
    m_bIconShown = show != FALSE;
    ApplyIcon();
}

void CTrayWnd::RemoveIcon()
{
    // Nothing shown here clears this flag, so neither ShowTrayIcon nor StartAnimation can bring
    // the icon back afterwards.
    m_bRemoved = true;
    m_Icon.StopAnimation();
    ApplyIcon();
}

void CTrayWnd::SetStatus(int installed, int updates, BOOL searching)
{
    // Any positive update count switches the icon to the updates picture.
    m_bUpdatesAvailable = updates > 0;
    ApplyIcon();
    STrayTooltip tooltip = DecideTrayTooltip(installed, updates, searching != FALSE);
    std::wstring format = kit::ResourceChain::MakeStrResource(tooltip.stringId);
    // The numbers go only into a translation with the English text's conversions.
    if (tooltip.argCount > 0)
        format = kit::ResourceChain::CheckedFormat(tooltip.stringId);
    m_Icon.SetTooltip(FormatTrayTooltip(tooltip, format));
}

void CTrayWnd::StartAnimation()
{
    // No animation runs before Init or after RemoveIcon.
    if (m_bInitialised && !m_bRemoved)
        m_Icon.StartAnimation(kAnimationIntervalMs);
}

void CTrayWnd::StopAnimation()
{
    if (!m_bInitialised)
        return;
    // After the animation stops, ApplyIcon restores the icon that matches the update state.
    m_Icon.StopAnimation();
    ApplyIcon();
}

void CTrayWnd::ShowBalloon(UINT textId, UINT titleId, DWORD iconFlags)
{
    std::wstring text = kit::ResourceChain::MakeStrResource(textId);
    // A title id of 0 falls back to the application's title string.
    std::wstring title = kit::ResourceChain::MakeStrResource(titleId != 0 ? titleId : IDS_APP_TITLE);
    ShowBalloon(text, title.c_str(), iconFlags);
}

void CTrayWnd::ShowBalloon(const std::wstring& text, const wchar_t* title, DWORD iconFlags)
{
    std::wstring caption = title != nullptr ? title : kit::ResourceChain::MakeStrResource(IDS_APP_TITLE);
    m_Icon.ShowBalloon(text, caption, iconFlags);
}

void CTrayWnd::HideToTray(HWND mainWindow, UINT showCommand)
{
    // The maximised state is remembered so that RestoreFromTray can bring the window back
    // maximised; any other show command counts as not maximised.
    m_bWasMaximised = showCommand == SW_SHOWMAXIMIZED;
    if (m_pHost != nullptr)
        m_pHost->SetHiddenInTray(true);
    kit::TrayIcon::HideToTray(mainWindow);
}

void CTrayWnd::RestoreFromTray(HWND mainWindow)
{
    kit::TrayIcon::RestoreFromTray(mainWindow, m_bWasMaximised);
    // The taskbar shows the caption again.
    int length = GetWindowTextLengthW(mainWindow);
    // The buffer holds length + 1 characters to leave room for the terminator and is then trimmed;
    // for example, a caption of 8 characters uses a 9-character buffer resized to 8.
    std::wstring title(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(mainWindow, &title[0], length + 1);
    title.resize(static_cast<size_t>(length));
    SetWindowTextW(mainWindow, title.c_str());
    // The host's hidden flag is cleared, and its views are refreshed only once the window is back.
    if (m_pHost != nullptr) {
        m_pHost->SetHiddenInTray(false);
        m_pHost->RefreshProgramViews();
    }
}

void CTrayWnd::ImportHandedFile()
{
    // Without a main window the Import value is not read, so it stays in the settings.
    if (m_pHost == nullptr || m_pHost->GetMainWindow() == nullptr)
        return;
    CQlbSettingsStore store;
    std::wstring path;
    if (!store.ReadString(SET_IMPORT, path))
        return;
    // The value is deleted before the file is opened and whatever the result, so the next second
    // start cannot import the same file again.
    store.DeleteValue(SET_IMPORT);
    m_pHost->OpenProgramListFile(path);
}

void CTrayWnd::OnOpen()
{
    HWND main = m_pHost != nullptr ? m_pHost->GetMainWindow() : nullptr;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    // Nothing happens when there is no main window or its placement cannot be read.
    if (main == nullptr || !GetWindowPlacement(main, &placement))
        return;
    // A window the user sees goes into the tray; a hidden or a minimised one comes back.
    if (IsWindowVisible(main) && !IsIconic(main))
        HideToTray(main, SW_SHOWNORMAL);
    else
        RestoreFromTray(main);
}

void CTrayWnd::OnToggleTrayIcon() { ShowTrayIcon(!m_bIconShown, TRUE); }

void CTrayWnd::OnExit()
{
    HWND main = m_pHost != nullptr ? m_pHost->GetMainWindow() : nullptr;
    // Exiting only posts WM_QUIT_APP to the main window; without a main window the command does
    // nothing.
    if (main != nullptr)
        PostMessageW(main, WM_QUIT_APP, 0, 0);
}

bool CTrayWnd::OnTrayNotify(UINT event)
{
    // A right-button release shows the tray menu, with its states answered by OnUpdateCommand.
    // Balloon events are also reported as handled, and every other event returns false and is left
    // to the icon.
    if (event == WM_RBUTTONUP) {
        CQlbTrayIcon::ShowTrayMenu(Hwnd(), [this](kit::CmdState& state) { OnUpdateCommand(state); });
        return true;
    }
    return IsBalloonEvent(event);
}

bool CTrayWnd::OnUpdateCommand(kit::CmdState& state) const
{
    // Only the three tray commands are answered; for any other id this returns false and leaves
    // the state untouched.
    if (state.id != ID_TRAY_OPEN && state.id != ID_TRAY_SHOW_ICON && state.id != ID_TRAY_EXIT)
        return false;
    SCommandContext context;
    context.hiddenInTray = m_pHost != nullptr && m_pHost->IsHiddenInTray();
    HWND main = m_pHost != nullptr ? m_pHost->GetMainWindow() : nullptr;
    context.mainMinimised = main != nullptr && IsIconic(main);
    context.trayIconShown = m_bIconShown;
    // The enabled and checked states come from DecideCommandState, based on the hidden, minimised
    // and icon-shown context.
    SCommandState decided = DecideCommandState(state.id, context);
    state.Enable(decided.enabled);
    state.SetCheck(decided.checked);
    state.answered = true;
    return true;
}

bool CTrayWnd::OnCommand(UINT id, UINT code, HWND control)
{
    // The states only shape the menu: a double click on the icon opens or
    // hides the window whatever the menu would offer.
    switch (id) {
    case ID_TRAY_OPEN:
        OnOpen();
        return true;
    case ID_TRAY_SHOW_ICON:
        OnToggleTrayIcon();
        return true;
    case ID_TRAY_EXIT:
        OnExit();
        return true;
    default:
        // Ids other than the three tray commands go to the dialog's own handling.
        return kit::Dialog::OnCommand(id, code, control);
    }
}

LRESULT CTrayWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kit::TrayIcon::kCallbackMessage) {
        // A forwarded callback is sent on only when the icon's window exists; it is still reported
        // as handled with 0.
        if (m_Icon.IsWindow())
            m_Icon.Send(message, wParam, lParam);
        return 0;
    }
    // The handed file is imported first and the window is then restored; without a main window the
    // notice is dropped.
    if (message == WM_SECOND_INSTANCE) {
        HWND main = m_pHost != nullptr ? m_pHost->GetMainWindow() : nullptr;
        if (main != nullptr) {
            ImportHandedFile();
            RestoreFromTray(main);
        }
        return 0;
    }
    if (message == WM_INITMENUPOPUP) {
        // wParam carries the menu being opened, and its items get the tray command states before
        // it is shown.
        kit::Menu::ApplyCommandStates(
            reinterpret_cast<HMENU>(wParam), [this](kit::CmdState& state) { OnUpdateCommand(state); });
        return 0;
    }
    // The check for a nonzero id stops a failed registration from turning message 0 into a taskbar
    // notice. Init runs only when the icon has no window yet, because an existing icon re-adds
    // itself.
    if (message == m_nTaskbarCreated && m_nTaskbarCreated != 0) {
        if (!m_Icon.IsWindow())
            Init();
        return 0;
    }
    return kit::Dialog::WindowProc(message, wParam, lParam);
}
